// The set-up script waits for another package manager run's lock instead of
// failing at once, gives up after its bound, and fails at once on anything
// else. apt-get, dpkg-query and sudo are stand-ins on PATH that log their
// calls.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/StandInScript.h"

namespace {

using testsupport::WriteScript;

struct SetupRun {
    int exitCode = -1;
    QStringList calls;  // one line per apt-get call: its arguments
};

// `updateLocks` and `installLocks`: how many calls of each find the lock held;
// `otherError`: "install" fails for another reason.
SetupRun RunSetup(int updateLocks, int installLocks, bool otherError, const QString& waitSeconds) {
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    WriteScript(bin + QStringLiteral("/dpkg-query"), "exit 1\n");  // nothing installed
    WriteScript(bin + QStringLiteral("/sudo"), "exec \"$@\"\n");
    WriteScript(bin + QStringLiteral("/apt-get"),
                QByteArray("log=\"$QORVELA_FAKE_DIR/calls\"\n"
                           "echo \"$*\" >> \"$log\"\n"
                           "n=$(grep -c -- \" $3\\b\" \"$log\")\n"
                           "if [ \"$3\" = update ] && [ \"$n\" -le ") +
                    QByteArray::number(updateLocks) +
                    " ]; then echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 99 "
                    "(apt-get)' >&2; exit 100; fi\n"
                    "if [ \"$3\" = install ] && [ \"$n\" -le " +
                    QByteArray::number(installLocks) +
                    " ]; then echo 'E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is "
                    "another process using it?' >&2; exit 100; fi\n" +
                    (otherError ? "if [ \"$3\" = install ]; then echo 'E: Unable to locate package x' >&2; exit 100; fi\n"
                                : "") +
                    "exit 0\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("QORVELA_FAKE_DIR"), dir.path());
    env.insert(QStringLiteral("QORVELA_APT_LOCK_WAIT"), waitSeconds);
    env.insert(QStringLiteral("QORVELA_APT_LOCK_RETRY"), QStringLiteral("0.2"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(QORVELA_SOURCE_DIR "/scripts/setup")});
    SetupRun run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    QFile calls(dir.filePath(QStringLiteral("calls")));
    if (calls.open(QIODevice::ReadOnly))
        run.calls = QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

int Count(const QStringList& calls, const char* command) {
    int n = 0;
    for (const QString& c : calls)
        if (c.split(QLatin1Char(' ')).value(2) == QLatin1String(command)) ++n;
    return n;
}

TEST(SetupScript, WaitsWhileAnotherRunHoldsALock) {
    const SetupRun run = RunSetup(/*updateLocks=*/2, /*installLocks=*/1, false, QStringLiteral("60"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Count(run.calls, "update"), 3);
    EXPECT_EQ(Count(run.calls, "install"), 2);
    // apt-get itself is told to wait for the dpkg lock, within what is left.
    for (const QString& c : run.calls) EXPECT_TRUE(c.startsWith(QStringLiteral("-o DPkg::Lock::Timeout="))) << c.toStdString();
    EXPECT_TRUE(run.calls.last().contains(QStringLiteral("cmake"))) << run.calls.join('\n').toStdString();
}

TEST(SetupScript, GivesUpOnAHeldLockAfterItsBound) {
    const SetupRun run = RunSetup(/*updateLocks=*/1000000, 0, false, QStringLiteral("4"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1) << "still waiting long after its bound";
    EXPECT_GE(Count(run.calls, "update"), 2);
    EXPECT_EQ(Count(run.calls, "install"), 0);
}

TEST(SetupScript, AnyOtherFailureEndsItAtOnce) {
    const SetupRun run = RunSetup(0, 0, /*otherError=*/true, QStringLiteral("60"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(Count(run.calls, "install"), 1);
}

}  // namespace
