// System facts and services, DoEvents, fonts.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/DoEvents.h"
#include "platform/System.h"

using namespace platform;

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnv {
public:
    LocaleEnv(const char* lcAll, const char* lcMessages, const char* lang) {
        Set("LC_ALL", lcAll);
        Set("LC_MESSAGES", lcMessages);
        Set("LANG", lang);
    }
    ~LocaleEnv() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    void Set(const char* name, const char* value) {
        saved_.emplace_back(name, qgetenv(name));
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace

TEST(LocaleIds, KnownNamesGiveTheWindowsIdentifiers) {
    struct Case {
        const char* name;
        int id;
    } cases[] = {
        {"zh_TW.UTF-8", 0x0404}, {"zh_TW.Big5", 0x0404}, {"zh_CN.GB2312", 0x0804}, {"zh_CN.UTF-8", 0x0804},
        {"zh_HK.UTF-8", 0x0C04}, {"zh_SG", 0x1004},       {"en_US.UTF-8", 0x0409},  {"en_GB", 0x0809},
        {"ja_JP.eucJP", 0x0411}, {"ko_KR.UTF-8", 0x0412}, {"de_DE@euro", 0x0407},   {"fr_FR", 0x040C},
        {"en-GB", 0x0809},       {"zh_Hant_TW", 0x0404},  {"zh", 0x0804},           {"C", 0x0409},
        {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},     {"xx_YY", 0},             {"", 0},
        {"de_XX", 0x0407},   // unknown country: the language's main one
    };
    for (const Case& c : cases) EXPECT_EQ(LocaleIdOf(c.name), c.id) << c.name;
}

TEST(LocaleIds, DefaultFollowsTheProcessLocaleVariablesInOrder) {
    {
        LocaleEnv env("zh_TW.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8");
        EXPECT_EQ(DefaultLocaleId(), 0x0404);
    }
    {
        LocaleEnv env(nullptr, "zh_HK.UTF-8", "zh_CN.UTF-8");
        EXPECT_EQ(DefaultLocaleId(), 0x0C04);
    }
    {
        LocaleEnv env("", nullptr, "zh_CN.GBK");
        EXPECT_EQ(DefaultLocaleId(), 0x0804);
    }
    {
        LocaleEnv env("C", nullptr, "zh_TW.UTF-8");
        EXPECT_EQ(DefaultLocaleId(), 0x0409);
    }
    {
        LocaleEnv env("klingon", nullptr, nullptr);
        EXPECT_EQ(DefaultLocaleId(), 0x0409);
    }
}

TEST(SystemFacts, ProgramFolderComputerNameScreen) {
    const QString folder = ProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_EQ(folder, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/");
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(ComputerName(), QString::fromLocal8Bit(host));
    EXPECT_FALSE(ComputerName().isEmpty());
    EXPECT_EQ(Screen::TwipsPerPixelX(), 15);
    EXPECT_GT(Screen::Width(), 0);
    EXPECT_EQ(Screen::Width() % 15, 0);
}

TEST(ShellOpenTest, AddressesStayAddressesAndPathsBecomeFileUrls) {
    std::vector<QUrl> opened;
    SetShellOpenHook([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(ShellOpen("http://example.com/a?b=1"));
    // A path with characters a command interpreter would act on is just a path.
    EXPECT_TRUE(ShellOpen("/tmp/x y;rm -rf $HOME`id`.chm"));
    EXPECT_TRUE(ShellOpen("mailto:someone@example.com"));
    EXPECT_TRUE(ShellOpen(QString::fromUtf16(u"Qorvela3.0使用说明.chm")));
    EXPECT_FALSE(ShellOpen("   "));
    SetShellOpenHook(nullptr);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].scheme(), "http");
    EXPECT_EQ(opened[0].toString(), "http://example.com/a?b=1");
    EXPECT_TRUE(opened[1].isLocalFile());
    EXPECT_EQ(opened[1].toLocalFile(), "/tmp/x y;rm -rf $HOME`id`.chm");
    EXPECT_EQ(opened[2].scheme(), "mailto");
    EXPECT_TRUE(opened[3].isLocalFile());
    EXPECT_EQ(opened[3].toLocalFile(), QDir::current().absoluteFilePath(QString::fromUtf16(u"Qorvela3.0使用说明.chm")));
}

TEST(DrivesTest, MountRootsWithoutPseudoFileSystems) {
    const QStringList drives = Drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.front(), "/");
    for (const QString& d : drives) {
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
        EXPECT_FALSE(d.startsWith("/proc") || d.startsWith("/sys") || d == "/dev") << d.toStdString();
        EXPECT_EQ(drives.count(d), 1);
    }
    EXPECT_EQ(DriveOf("/proc/self"), "/");
    EXPECT_TRUE(drives.contains(DriveOf(QDir::tempPath())));
}

TEST(CurrentFolder, ChDirAndCurDir) {
    const QString saved = CurDir();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(ChDir(dir.path()));
    EXPECT_EQ(CurDir(), QDir::cleanPath(dir.path()));
    EXPECT_FALSE(ChDir(dir.filePath("none")));
    EXPECT_EQ(CurDir(), QDir::cleanPath(dir.path()));
    EXPECT_TRUE(ChDrive(DriveOf(dir.path())));   // same drive: the folder stays
    EXPECT_EQ(CurDir(), QDir::cleanPath(dir.path()));
    ChDir(saved);
}

TEST(DoEventsTest, ThrottledCallsCostLittleAndForcedCallsRun) {
    DoEventsNow();
    const long long before = DoEventsRuns();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2'000'000; ++i) DoEvents();
    const qint64 elapsed = clock.elapsed();
    const long long runs = DoEventsRuns() - before;
    // At most one real run per interval (plus the one that may be due at once).
    EXPECT_LE(runs, elapsed / kDoEventsIntervalMs + 1);
    EXPECT_LT(runs, 2'000'000 / 100);

    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    DoEventsNow();
    EXPECT_TRUE(ran);

    // Once the interval has passed, the throttled call runs events too.
    ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QThread::msleep(kDoEventsIntervalMs + 2);
    DoEvents();
    EXPECT_TRUE(ran);
}

// A burst of calls lets the throttle look at the clock only now and then.
// Once the event loop has waited for work the burst is over: a single late
// call must run pending events, not spend a count left over from the burst.
TEST(DoEventsTest, AfterABurstAndAnIdleLoopALateCallRunsEvents) {
    for (int round = 0; round < 3; ++round) {
        DoEventsNow();
        for (int i = 0; i < 1'000'000; ++i) DoEvents();
        QEventLoop idle;
        QTimer::singleShot(2, &idle, &QEventLoop::quit);
        idle.exec();  // waits: the loop blocks at least once

        bool ran = false;
        QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
        QThread::msleep(kDoEventsIntervalMs + 2);
        DoEvents();
        EXPECT_TRUE(ran) << "round " << round;
    }
}

// Calls that come steadily, each after a little work, run pending events
// again and again: the clock is still looked at often enough.
TEST(DoEventsTest, SteadyCallsKeepRunningEvents) {
    DoEventsNow();
    const long long before = DoEventsRuns();
    QElapsedTimer clock;
    clock.start();
    volatile unsigned sink = 0;
    while (clock.elapsed() < 20 * kDoEventsIntervalMs) {
        for (unsigned i = 0; i < 200; ++i) sink = sink + i;  // a converter's step, roughly
        DoEvents();
    }
    const long long runs = DoEventsRuns() - before;
    // About one run per interval; at least a quarter of that however busy
    // the machine is, and never more than one per interval.
    EXPECT_GE(runs, 20 / 4);
    EXPECT_LE(runs, clock.elapsed() / kDoEventsIntervalMs + 1);
}

// A converter takes the calls that are not yet due off the countdown itself,
// many at a time, and makes a call only when the countdown is spent. Events
// still run about once per interval, a queued event is served, and after
// such a burst and an idle loop a single late call runs pending events.
TEST(DoEventsTest, CallsCountedOffByTheCallerStillRunEvents) {
    DoEventsNow();
    const long long before = DoEventsRuns();
    bool served = false;
    QMetaObject::invokeMethod(qApp, [&] { served = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    volatile unsigned sink = 0;
    long long taken = 0;
    while (clock.elapsed() < 20 * kDoEventsIntervalMs) {
        for (unsigned i = 0; i < 20; ++i) sink = sink + i;  // a step of a fast converter
        int& quiet = platform::detail::callsBeforeClock;
        if (quiet > 0) {
            --quiet;  // what an inline run of steps does, one step at a time here
            ++taken;
        } else {
            DoEvents();
        }
    }
    const long long runs = DoEventsRuns() - before;
    EXPECT_TRUE(served);
    EXPECT_GT(taken, 0);  // the countdown was handed out
    EXPECT_GE(runs, 20 / 4);
    EXPECT_LE(runs, clock.elapsed() / kDoEventsIntervalMs + 1);

    QEventLoop idle;
    QTimer::singleShot(2, &idle, &QEventLoop::quit);
    idle.exec();
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QThread::msleep(kDoEventsIntervalMs + 2);
    DoEvents();
    EXPECT_TRUE(ran);
}

TEST(SendKeysTest, KeysReachTheFocusedWindowLater) {
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    edit.setText("abc");
    SendKeys("^A");
    EXPECT_EQ(edit.selectedText(), "");   // queued, not yet delivered
    DoEventsNow();
    EXPECT_EQ(edit.selectedText(), "abc");
    SendKeys("xy");
    DoEventsNow();
    EXPECT_EQ(edit.text(), "xy");
}

TEST(Fonts, ChineseFontNamesResolveToAnInstalledCjkFont) {
    for (const char16_t* name : {u"宋体", u"新宋体", u"黑体", u"楷体_GB2312", u"仿宋_GB2312", u"细明体", u"細明體",
                                 u"新細明體", u"MingLiU", u"PMingLiU", u"SimSun", u"NSimSun", u"SimHei"}) {
        // Which face of which kind each name takes is pinned in fonts_test.
        const QFont font(QString::fromUtf16(name));
        const QString family = QFontInfo(font).family();
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << QString::fromUtf16(name).toStdString();
        const auto systems = QFontDatabase::writingSystems(family);
        EXPECT_TRUE(systems.contains(QFontDatabase::SimplifiedChinese) ||
                    systems.contains(QFontDatabase::TraditionalChinese))
            << QString::fromUtf16(name).toStdString() << " -> " << family.toStdString();
    }
}
