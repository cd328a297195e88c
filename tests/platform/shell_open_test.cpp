// Handing a file to the desktop's opener from a process whose locale is not
// UTF-8: the opener still gets a UTF-8 locale, so a name outside ASCII (the
// help file's) can be read.
#include <clocale>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/System.h"

namespace {

TEST(ShellOpen, FileWithAChineseNameReachesTheOpenerInAUtf8Locale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seen = dir.path() + "/seen";
    // A stand-in for the desktop's opener that notes what it was given.
    const QString opener = dir.path() + "/xdg-open";
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$LC_ALL\" \"$1\" > \"" + seen.toUtf8() + ".tmp\"\nmv \"" +
                seen.toUtf8() + ".tmp\" \"" + seen.toUtf8() + "\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }
    const QString help = dir.path() + QStringLiteral("/Qorvela3.0使用说明.chm");
    {
        QFile f(help);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");

    const bool started = platform::ShellOpen(help);

    std::setlocale(LC_CTYPE, ctype.c_str());
    qputenv("PATH", path);
    ASSERT_TRUE(started);
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(seen) && clock.elapsed() < 10000) QThread::msleep(20);
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the opener was not started";
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("C.UTF-8"));
    EXPECT_EQ(lines[1], help);
}

}  // namespace
