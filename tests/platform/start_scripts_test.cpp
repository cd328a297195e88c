// ./scripts/run and ./scripts/test as an ordinary user, through sudo and as
// root with no other user to be. The repository's two scripts and their shared
// part run in a copy of the repository whose set-up, build and program are
// stand-ins; id, runuser, chown and ctest are stand-ins on PATH. Each stand-in
// logs who ran it and with which display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/StandInScript.h"

namespace {

using testsupport::WriteScript;

struct Caller {
    QString uid;        // what `id -u` says
    QString sudoUser;   // SUDO_USER; empty: not set
};

// Runs `script` ("run" or "test") as `caller`, with or without an old ./build;
// returns the stand-ins' log, one line per call, and the exit code last.
QStringList RunScript(const QString& script, const Caller& caller, bool buildExists) {
    QTemporaryDir dir;
    const QString repo = dir.filePath(QStringLiteral("repo"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(repo + QStringLiteral("/scripts"));
    QDir().mkpath(bin);
    for (const char* name : {"run", "test", "as-sudo-caller.sh"}) {
        const QString from = QStringLiteral(QORVELA_SOURCE_DIR "/scripts/") + QLatin1String(name);
        EXPECT_TRUE(QFile::copy(from, repo + QStringLiteral("/scripts/") + QLatin1String(name))) << name;
    }
    const QByteArray who = "uid=$(id -u) user=${USER:-} DISPLAY=${DISPLAY:-} XAUTHORITY=${XAUTHORITY:-}";
    const QByteArray log = ">> \"$QORVELA_FAKE_DIR/log\"\n";
    WriteScript(repo + QStringLiteral("/scripts/setup"), "echo \"setup " + who + "\" " + log);
    WriteScript(repo + QStringLiteral("/scripts/build"),
                "echo \"build " + who + "\" " + log +
                    "mkdir -p build/mainwindow\n"
                    "printf '#!/usr/bin/env bash\\necho \"program " + who + "\" " + log + "' > build/mainwindow/qorvela\n"
                    "chmod +x build/mainwindow/qorvela\n");
    if (buildExists) QDir().mkpath(repo + QStringLiteral("/build"));
    // Known users: alice (1000) and root; any other name is unknown.
    WriteScript(bin + QStringLiteral("/id"),
                "if [ \"$#\" = 1 ] && [ \"$1\" = -u ]; then echo \"$QORVELA_FAKE_UID\"; exit 0; fi\n"
                "if [ \"$#\" = 2 ] && [ \"$1\" = -u ]; then\n"
                "  case \"$2\" in alice) echo 1000;; root) echo 0;; *) echo \"id: '$2': no such user\" >&2; exit 1;; esac\n"
                "  exit 0\n"
                "fi\n"
                "exec /usr/bin/id \"$@\"\n");
    // runuser -u USER -- COMMAND...: COMMAND as that user, the rest of the
    // environment kept, as the real one does.
    WriteScript(bin + QStringLiteral("/runuser"),
                "echo \"runuser $*\" " + log +
                    "[ \"$1\" = -u ] && [ \"$3\" = -- ] || exit 99\n"
                    "user=$2; shift 3\n"
                    "export QORVELA_FAKE_UID=$(id -u \"$user\") USER=$user HOME=/home/$user\n"
                    "exec \"$@\"\n");
    WriteScript(bin + QStringLiteral("/chown"), "echo \"chown $* by $(id -u)\" " + log);
    WriteScript(bin + QStringLiteral("/ctest"), "echo \"ctest " + who + " in $(basename \"$PWD\")\" " + log);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("QORVELA_FAKE_DIR"), dir.path());
    env.insert(QStringLiteral("QORVELA_FAKE_UID"), caller.uid);
    env.insert(QStringLiteral("USER"), caller.uid == QLatin1String("0") ? QStringLiteral("root") : QStringLiteral("alice"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/home/alice/.Xauthority"));
    env.remove(QStringLiteral("SUDO_USER"));
    if (!caller.sudoUser.isEmpty()) env.insert(QStringLiteral("SUDO_USER"), caller.sudoUser);
    env.insert(QStringLiteral("CI"), QStringLiteral("true"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral("bash"), {repo + QStringLiteral("/scripts/") + script});
    QStringList lines;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        lines << QStringLiteral("<timed out>");
        return lines;
    }
    QFile f(dir.filePath(QStringLiteral("log")));
    if (f.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines << QStringLiteral("exit %1").arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2);
    return lines;
}

const QString kAlice = QStringLiteral("uid=1000 user=alice DISPLAY=:7 XAUTHORITY=/home/alice/.Xauthority");
const QString kRoot = QStringLiteral("uid=0 user=root DISPLAY=:7 XAUTHORITY=/home/alice/.Xauthority");

TEST(StartScripts, RunAndTestGoOnAsTheUserWhoCalledSudo) {
    const struct {
        const char* what;
        Caller caller;
        bool buildExists;
        QStringList run, test;   // the logs expected of each script
    } cases[] = {
        {"an ordinary user", {"1000", ""}, true,
         {"build " + kAlice, "program " + kAlice, "exit 0"},
         {"build " + kAlice, "ctest " + kAlice + " in build", "exit 0"}},
        {"sudo from alice, with an old build", {"0", "alice"}, true,
         {"setup " + kRoot, "chown -R alice: build by 0", "runuser -u alice -- ./scripts/run", "build " + kAlice,
          "program " + kAlice, "exit 0"},
         {"setup " + kRoot, "chown -R alice: build by 0", "runuser -u alice -- ./scripts/test", "build " + kAlice,
          "ctest " + kAlice + " in build", "exit 0"}},
        {"sudo from alice, no build yet", {"0", "alice"}, false,
         {"setup " + kRoot, "runuser -u alice -- ./scripts/run", "build " + kAlice, "program " + kAlice, "exit 0"},
         {"setup " + kRoot, "runuser -u alice -- ./scripts/test", "build " + kAlice, "ctest " + kAlice + " in build",
          "exit 0"}},
        {"root, no other user (CI, containers)", {"0", ""}, true,
         {"build " + kRoot, "program " + kRoot, "exit 0"},
         {"build " + kRoot, "ctest " + kRoot + " in build", "exit 0"}},
        {"sudo from root", {"0", "root"}, true,
         {"build " + kRoot, "program " + kRoot, "exit 0"},
         {"build " + kRoot, "ctest " + kRoot + " in build", "exit 0"}},
        {"a user this machine does not know", {"0", "ghost"}, true,
         {"build " + kRoot, "program " + kRoot, "exit 0"},
         {"build " + kRoot, "ctest " + kRoot + " in build", "exit 0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunScript(QStringLiteral("run"), c.caller, c.buildExists), c.run) << c.what << " (run)";
        EXPECT_EQ(RunScript(QStringLiteral("test"), c.caller, c.buildExists), c.test) << c.what << " (test)";
    }
}

}  // namespace
