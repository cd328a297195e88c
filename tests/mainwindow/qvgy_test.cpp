// The about box: its information block (decoded from the stored internal
// codes, with the computer's name or "(未知)"), the two links opened through
// the shell, the hover colours, the close glyph and the closing clicks.
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "MainWindowFixture.h"
#include "engine/Mod.h"
#include "mainwindow/qvgy.h"
#include "platform/System.h"

namespace {

using platform::RGB;

// Each test starts with the about box unloaded, and shell opens go into `opened` instead of
// reaching the system; the hook returns true so every open counts as done.
class QvgyTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Unload any box a fixture or earlier test left loaded, so every test begins from the same
        // unloaded state.
        Close();
        platform::SetShellOpenHook([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // The computer-name source, the shell hook and Mod::BatchMode are process-wide, so they are
    // reset here; otherwise a case that sets them would change every later test.
    void TearDown() override {
        Close();
        qvgy::SetComputerNameSource(nullptr);
        platform::SetShellOpenHook(nullptr);
        Mod::BatchMode = 0;
        MainWindowTest::TearDown();
    }
    void Close() {
        // Unload only when loaded, then flush DeferredDelete so widgets released with deleteLater
        // are gone before the next IsLoaded check or the next load.
        if (a.IsLoaded()) a.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The point of the shown window at `at` inside a control, in the window's pixels.
    static QPoint PointIn(const platform::Control& c, QPoint at) {
        // mapTo turns a point local to the control into the top-level window's coordinates, which
        // is what QTest's mouse calls on a QWindow take.
        return c.widget()->mapTo(c.widget()->window(), at);
    }
    static QPoint CentreOf(const platform::Control& c) { return PointIn(c, c.widget()->rect().center()); }
    // Real mouse events on the top-level window: the window system's way, so
    // the control that lies on top at the point takes them.
    QWindow* Shown() {
        // If the window is never exposed, the EXPECT fails but the handle is still returned;
        // callers assert it is not null before clicking.
        QWidget* top = a.window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
        return top->windowHandle();
    }

    // Tests keep using this same reference after Close and a fresh ShowAboutBox.
    qvgy& a = platform::FormInstance<qvgy>();
    std::vector<QString> opened;
};

TEST_F(QvgyTest, TheInformationBlockNamesTheLanguageAndTheComputer) {
    struct Case {
        const char* name;
        QString source;
        QString shown;
    };
    // An empty source is shown as "(未知)", like a name that cannot be read.
    const Case cases[] = {
        {"a name", QStringLiteral("BUILD-07"), QStringLiteral("BUILD-07")},
        {"a Chinese name", QStringLiteral("电脑"), QStringLiteral("电脑")},
        {"no name to read", QString(), QStringLiteral("(未知)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case closes first so the block is built again from the name source set for that
        // case.
        Close();
        qvgy::SetComputerNameSource([&] { return c.source; });
        w.ShowAboutBox();
        ASSERT_TRUE(a.IsLoaded());
        EXPECT_EQ(a.Label2[4].Caption(), QStringLiteral("语言环境：中文简体\r\n计算机名：") + c.shown);
    }
    // The system's own name by default.
    Close();
    qvgy::SetComputerNameSource(nullptr);
    w.ShowAboutBox();
    // With no source set, the box uses platform::ComputerName(), with the same "(未知)" fallback
    // when that is empty.
    EXPECT_EQ(a.MachineName(), platform::ComputerName().isEmpty() ? QStringLiteral("(未知)") : platform::ComputerName());
}

// With BatchMode 0, loading the box sets Picture1 to Picture2's width; with BatchMode 2 the 120
// set beforehand survives.
TEST_F(QvgyTest, LoadingDrawsTheProgressStripUnlessABatchRuns) {
    w.Picture1.SetWidth(120);
    w.ShowAboutBox();
    EXPECT_EQ(w.Picture1.Width(), w.Picture2.Width());
    Close();
    Mod::BatchMode = 2;
    w.Picture1.SetWidth(120);
    w.ShowAboutBox();
    EXPECT_EQ(w.Picture1.Width(), 120);
}

TEST_F(QvgyTest, TheWindowsFrame) {
    w.ShowAboutBox();
    EXPECT_TRUE(a.IsOnTop());
    EXPECT_FALSE(a.ShowInTaskbar());
    EXPECT_EQ(a.Outline(), qvgy::OutlinePoints());
    EXPECT_EQ(a.Outline().size(), 21u);
    // At 15 twips per pixel, 6135 × 4260 twips is a 409 × 284 pixel window, so (200,140) lies well
    // inside the polygon while (1,1) falls in a cut corner.
    EXPECT_EQ(a.Width(), 6135);
    EXPECT_EQ(a.Height(), 4260);
    EXPECT_EQ(a.Label1.Caption(), QStringLiteral("关于Qorvela3.0"));
    // The corners outside the polygon are not part of the window.
    EXPECT_FALSE(a.window()->mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(a.window()->mask().contains(QPoint(200, 140)));
}

// Every one of Label2[1]–[5] closes the box on a click; only [2] and [3] also open an address.
TEST_F(QvgyTest, ClicksOnTheTextLinesCloseItAndTheLinksOpenTheirAddress) {
    struct Case {
        int index;
        QString opens;   // empty: nothing is opened
    };
    const Case cases[] = {
        {1, QString()},
        {2, QStringLiteral("mailto:") + qvgy::ContactMail()},
        {3, qvgy::WebAddress()},
        {4, QString()},
        {5, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        opened.clear();
        w.ShowAboutBox();
        // RaiseClick calls the handler directly, with no mouse routing; the next test checks real
        // presses.
        a.Label2[c.index].RaiseClick();
        EXPECT_FALSE(a.IsLoaded());
        if (c.opens.isEmpty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<QString>{c.opens});
    }
    // The links show the addresses they open.
    w.ShowAboutBox();
    EXPECT_TRUE(a.Label2[2].Caption().endsWith(qvgy::ContactMail()));
    EXPECT_TRUE(a.Label2[3].Caption().endsWith(qvgy::WebAddress()));
}

TEST_F(QvgyTest, RealClicksOnTheTextLinesReachThemThroughTheBorder) {
    // The information block lies under its bordered frame; the frame lets
    // the mouse through, so a press anywhere on the block's text closes the
    // box. A press on the frame's margin, outside the block, does nothing.
    struct Case {
        const char* name;
        std::function<QPoint(qvgy&)> where;
        bool closes;
        QString opens;
    };
    const Case cases[] = {
        {"the block's first line", [](qvgy& b) { return PointIn(b.Label2[4], QPoint(12, 4)); }, true, QString()},
        {"the block's middle", [](qvgy& b) { return CentreOf(b.Label2[4]); }, true, QString()},
        {"the rights line", [](qvgy& b) { return CentreOf(b.Label2[1]); }, true, QString()},
        {"the notice", [](qvgy& b) { return CentreOf(b.Label2[5]); }, true, QString()},
        {"the mail link", [](qvgy& b) { return PointIn(b.Label2[2], QPoint(30, 5)); }, true,
         QStringLiteral("mailto:") + qvgy::ContactMail()},
        {"the frame's margin", [](qvgy& b) { return PointIn(b.Label3, QPoint(4, b.Label3.widget()->height() / 2)); },
         false, QString()},
    };
    // Any press that starts a window drag is recorded; an empty list proves that none of these
    // points reaches the form's own surface.
    std::vector<platform::Form*> drags;
    platform::Form::SetDragHook([&](platform::Form& f) { drags.push_back(&f); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        opened.clear();
        w.ShowAboutBox();
        QWindow* window = Shown();
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, c.where(a));
        // The unload is deferred, so posted deletions are flushed before IsLoaded is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(a.IsLoaded(), !c.closes);
        if (c.opens.isEmpty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<QString>{c.opens});
    }
    platform::Form::SetDragHook(nullptr);
    EXPECT_TRUE(drags.empty()) << "no press there is on the window's free surface";
}

// The colours carry over from step to step: over the frame's margin nothing changes, so the web
// link stays blue from the step before.
TEST_F(QvgyTest, RealMovesOverTheInformationBlockTurnBothLinksNavy) {
    w.ShowAboutBox();
    QWindow* window = Shown();
    ASSERT_NE(window, nullptr);
    const platform::OleColor navy = RGB(0, 0, 128), blue = RGB(0, 0, 255);
    struct Step {
        const char* name;
        std::function<QPoint(qvgy&)> where;
        platform::OleColor mail, web;
    };
    const Step steps[] = {
        {"the mail link", [](qvgy& b) { return PointIn(b.Label2[2], QPoint(30, 5)); }, blue, navy},
        {"the block", [](qvgy& b) { return CentreOf(b.Label2[4]); }, navy, navy},
        {"the web link", [](qvgy& b) { return PointIn(b.Label2[3], QPoint(30, 10)); }, navy, blue},
        {"the frame's margin", [](qvgy& b) { return PointIn(b.Label3, QPoint(4, 20)); }, navy, blue},
        {"the block's last line", [](qvgy& b) { return PointIn(b.Label2[4], QPoint(40, 24)); }, navy, navy},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::mouseMove(window, s.where(a));
        EXPECT_EQ(a.Label2[2].ForeColor(), s.mail);
        EXPECT_EQ(a.Label2[3].ForeColor(), s.web);
    }
}

TEST_F(QvgyTest, HoverColoursOfTheLinks) {
    w.ShowAboutBox();
    const platform::OleColor navy = RGB(0, 0, 128), blue = RGB(0, 0, 255);
    struct Step {
        int index;
        platform::OleColor mail, web;
    };
    // Index 5 turns both links navy, and returning to 2 makes the mail link blue again, so
    // hovering holds no state beyond the last move.
    const Step steps[] = {{2, blue, navy}, {3, navy, blue}, {5, navy, navy}, {2, blue, navy}, {4, navy, navy}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        a.Label2[s.index].RaiseMouseMove(0, 0, 10, 10);
        EXPECT_EQ(a.Label2[2].ForeColor(), s.mail);
        EXPECT_EQ(a.Label2[3].ForeColor(), s.web);
    }
}

TEST_F(QvgyTest, TheCloseGlyph) {
    w.ShowAboutBox();
    EXPECT_FALSE(a.Image2[2].Visible());
    a.Label15.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(a.Image2[2].Visible());
    // A move over a control leaves it; one over the window's own surface hides it.
    a.Label2[1].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(a.Image2[2].Visible());
    // A move sent straight to the top-level window at (200,15) lands on no control, which is the
    // case that hides the glyph.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 15), a.window()->mapToGlobal(QPointF(200, 15)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(a.window(), &move);
    EXPECT_FALSE(a.Image2[2].Visible());
    a.Label15.RaiseMouseMove(0, 0, 10, 10);
    // A right-button release on the glyph label unloads the box.
    a.Label15.RaiseMouseUp(platform::vbRightButton, 0, 10, 10);
    EXPECT_FALSE(a.IsLoaded());
    // The main window's buttons close it too.
    w.ShowAboutBox();
    w.CloseAboutBox();
    EXPECT_FALSE(a.IsLoaded());
    // A second CloseAboutBox, with nothing loaded, leaves it unloaded.
    w.CloseAboutBox();
    EXPECT_FALSE(a.IsLoaded());
}

}  // namespace
