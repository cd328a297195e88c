// Forms: outline, twips geometry, lifecycle, registry, dragging.
#include <optional>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/DoEvents.h"
#include "platform/Form.h"

using namespace platform;

namespace {

// A small form with a design, counters for its events and a form-level variable.
class TestForm : public Form {
public:
    explicit TestForm(QString name = "TestForm") : Form(std::move(name)) {
        Label1.MouseUp = [this](int, int, float, float) {
            if (unloadOnLabelUp) Unload();
        };
        Label2.MouseDown = [this](int Button, int, float, float) {
            labelButtons.push_back(Button);
            StartDrag();
        };
    }
    Label Label1{this};
    Label Label2{this};
    TextBox Text1{this};

    int initializeRuns = 0;
    int loadRuns = 0;
    int unloadRuns = 0;
    int cancelUnload = 0;
    bool unloadOnLabelUp = false;
    QString formVariable;   // form-level: survives unloading
    std::vector<int> surfaceButtons;
    std::vector<int> labelButtons;
    bool dragFromSurface = true;

protected:
    void CreateControls() override {
        SetSize(3000, 1500);
        Label1.Create(*this, 150, 150, 1200, 300);
        Label1.SetCaption("设计");
        Label2.Create(*this, 150, 600, 1200, 300);
        Label2.SetCaption("拖动");
        Text1.Create(*this, 1500, 150, 1200, 300);
    }
    void Form_Initialize() override { ++initializeRuns; }
    void Form_Load() override { ++loadRuns; }
    void Form_Unload(int& Cancel) override {
        ++unloadRuns;
        Cancel = cancelUnload;
    }
    void Form_MouseDown(int Button, int, float, float) override {
        surfaceButtons.push_back(Button);
        if (dragFromSurface) StartDrag();
    }
};

void Press(QWidget* w, QPoint local, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, local, w->mapToGlobal(local), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void MoveHeld(QWidget* w, QPoint local, QPoint global, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Release(QWidget* w, QPoint local, QPoint global, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct DragRecorder {
    DragRecorder() {
        Form::SetDragHook([this](Form& f) { requests.push_back(&f); });
    }
    ~DragRecorder() { Form::SetDragHook(nullptr); }
    std::vector<Form*> requests;
};

}  // namespace

TEST(FormOutline, PolygonMaskKeepsOnlyTheInside) {
    TestForm form;
    form.Show();
    // The main window's outline: corners cut, a step up where the glyphs sit.
    form.SetSize(11835, 8580);
    form.SetOutline({{0, 12}, {0, 9}, {2, 5}, {4, 4}, {6, 3}, {704, 3}, {706, 2}, {710, 0}, {781, 0}, {785, 4},
                     {786, 6}, {786, 562}, {784, 565}, {781, 569}, {12, 569}, {6, 563}, {6, 560}, {0, 554}, {0, 9}});
    const QRegion mask = form.window()->mask();
    struct Case {
        QPoint p;
        bool inside;
    } cases[] = {
        {{400, 300}, true},   // the middle
        {{0, 0}, false},      // top-left corner cut
        {{400, 1}, false},    // above the top edge (y 3) left of the step
        {{750, 1}, true},     // the raised part where the glyphs sit
        {{785, 568}, false},  // bottom-right corner cut
        {{2, 567}, false},    // bottom-left corner cut
        {{790, 300}, false},  // right of the outline
        {{20, 560}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(mask.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
}

TEST(FormOutline, SelfCrossingOutlineUsesEvenOddFill) {
    TestForm form;
    form.Show();
    // A five-pointed star drawn in one stroke: its centre is crossed twice,
    // so with alternate fill it is outside while the points are inside.
    form.SetOutline({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}});
    const QRegion mask = form.window()->mask();
    EXPECT_FALSE(mask.contains(QPoint(50, 50)));
    EXPECT_TRUE(mask.contains(QPoint(50, 15)));
    EXPECT_TRUE(mask.contains(QPoint(15, 38)));
    EXPECT_FALSE(mask.contains(QPoint(5, 80)));
}

TEST(FormOutline, OutlineFromFormInitializeShapesEveryLoad) {
    struct Shaped : TestForm {
        void Form_Initialize() override {
            TestForm::Form_Initialize();
            SetOutline({{0, 5}, {5, 0}, {195, 0}, {200, 5}, {200, 95}, {0, 95}});
        }
    } form;
    form.Initialize();
    EXPECT_FALSE(form.IsLoaded());   // shaping alone opens nothing
    form.Show();
    EXPECT_EQ(form.loadRuns, 1);
    EXPECT_FALSE(form.window()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(form.window()->mask().contains(QPoint(100, 50)));
    form.Unload();
    form.Show();
    EXPECT_EQ(form.initializeRuns, 1);
    EXPECT_FALSE(form.window()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(form.window()->mask().contains(QPoint(100, 50)));
    form.Unload();
}

TEST(FormLifecycle, FormInitializeTouchingAControlLoadsOnce) {
    struct Eager : TestForm {
        void Form_Initialize() override {
            TestForm::Form_Initialize();
            formVariable = Label1.Caption();   // loads the form from here
        }
    } form;
    const auto before = Form::Forms().size();
    form.Show();
    EXPECT_EQ(form.formVariable, "设计");
    EXPECT_EQ(form.loadRuns, 1);
    EXPECT_EQ(Form::Forms().size(), before + 1);
    EXPECT_EQ(form.Label1.widget()->window(), form.window());
    form.Unload();
}

TEST(FormGeometry, TwipsAsSetAndPixelsOnScreen) {
    TestForm form;
    form.Show();
    form.Move(1500, -3000, 11835, 8580);   // a negative place stays negative
    EXPECT_EQ(form.Left(), 1500);
    EXPECT_EQ(form.Top(), -3000);
    EXPECT_EQ(form.Width(), 11835);
    EXPECT_EQ(form.Height(), 8580);
    EXPECT_EQ(form.window()->pos(), QPoint(100, -200));
    EXPECT_EQ(form.window()->size(), QSize(789, 572));
    // Moved by the user: the form reports where the window is now.
    form.window()->move(10, 20);
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 300);
}

TEST(FormLifecycle, UnloadLosesControlsKeepsVariablesAndLoadsAgain) {
    TestForm form;
    EXPECT_FALSE(form.IsLoaded());
    form.Show();
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.initializeRuns, 1);
    EXPECT_EQ(form.loadRuns, 1);
    EXPECT_EQ(form.Label1.Caption(), "设计");

    form.Label1.SetCaption("运行中");
    form.Label1.Move(600, 600);
    form.Text1.SetText("输入");
    form.formVariable = "kept";

    EXPECT_TRUE(form.Unload());
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(form.Label1.Exists());
    EXPECT_EQ(form.unloadRuns, 1);
    EXPECT_EQ(form.formVariable, "kept");

    form.Show();
    EXPECT_EQ(form.loadRuns, 2);
    EXPECT_EQ(form.initializeRuns, 1);   // only on first creation
    EXPECT_EQ(form.Label1.Caption(), "设计");
    EXPECT_EQ(form.Label1.Left(), 150);
    EXPECT_EQ(form.Text1.Text(), "");
    EXPECT_EQ(form.formVariable, "kept");
}

TEST(FormLifecycle, TouchingAControlOfAClosedFormLoadsIt) {
    TestForm form;
    EXPECT_EQ(form.Label1.Caption(), "设计");
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.loadRuns, 1);
    form.Unload();
    form.Text1.SetText("x");   // opens the form again, then sets the text
    EXPECT_EQ(form.loadRuns, 2);
    EXPECT_EQ(form.Text1.Text(), "x");
}

TEST(FormLifecycle, AfterTheEndNothingOpensAgainAndNoEventRuns) {
    // Code still running when the program ended (a handler inside DoEvents,
    // a converter's loop) must not bring a closed window back.
    int ends = 0;
    SetEndHook([&] { ++ends; });
    TestForm form;
    form.Show();
    form.Unload();
    End();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Ended());

    form.Text1.SetText("x");
    form.Show();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.loadRuns, 1);
    EXPECT_EQ(form.Text1.Text(), "");

    bool served = false;
    QMetaObject::invokeMethod(qApp, [&] { served = true; }, Qt::QueuedConnection);
    DoEventsNow();
    EXPECT_FALSE(served);

    // A test goes on after the end: the program runs again.
    ResetEnd();
    SetEndHook(nullptr);
    DoEventsNow();
    EXPECT_TRUE(served);
    form.Show();
    EXPECT_EQ(form.loadRuns, 2);
}

TEST(FormLifecycle, CancelInFormUnloadKeepsTheFormLoaded) {
    TestForm form;
    form.Show();
    form.Label1.SetCaption("留下");
    form.cancelUnload = 1;
    EXPECT_FALSE(form.Unload());
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.Label1.Caption(), "留下");
    form.cancelUnload = 0;
    EXPECT_TRUE(form.Unload());
    EXPECT_TRUE(form.Unload());   // not loaded: nothing to do, still unloaded
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.unloadRuns, 2);
}

TEST(FormLifecycle, SystemCloseUnloadsTheForm) {
    TestForm form;
    form.Show();
    form.window()->close();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.unloadRuns, 1);
}

TEST(FormLifecycle, UnloadFromTheFormsOwnControlEvent) {
    TestForm form;
    form.Show();
    form.unloadOnLabelUp = true;
    QWidget* label = form.Label1.widget();
    QPointer<QWidget> window = form.window();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(form.IsLoaded());
    // The window goes once control is back in the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    form.Show();
    EXPECT_EQ(form.loadRuns, 2);
    EXPECT_EQ(form.Label1.Caption(), "设计");
}

TEST(FormRegistry, LoadOrderAndNewestFirstUnload) {
    TestForm a("A"), b("B"), c("C");
    const auto before = Form::Forms().size();
    a.Load();
    b.Load();
    c.Load();
    std::vector<Form*> forms = Form::Forms();
    ASSERT_EQ(forms.size(), before + 3);
    EXPECT_EQ(forms[before], &a);
    EXPECT_EQ(forms[before + 1], &b);
    EXPECT_EQ(forms[before + 2], &c);

    // Closing the others from the newest down to the second, as the main
    // window does at shut-down.
    std::vector<QString> order;
    forms = Form::Forms();
    for (auto i = forms.size(); i-- > before + 1;) {
        order.push_back(forms[i]->Name());
        forms[i]->Unload();
    }
    EXPECT_EQ(order, (std::vector<QString>{"C", "B"}));
    EXPECT_TRUE(a.IsLoaded());
    EXPECT_EQ(Form::Forms().size(), before + 1);

    // Loading again puts a form at the end.
    b.Load();
    EXPECT_EQ(Form::Forms().back(), &b);
    a.Unload();
    b.Unload();
    EXPECT_EQ(Form::Forms().size(), before);
}

TEST(FormInstanceTest, OneInstanceInitialisedOnce) {
    struct Single : TestForm {
        Single() : TestForm("Single") {}
    };
    // The instance lives as long as the process: a test program run again in
    // the same process (--gtest_repeat) finds it as the last run left it.
    Single& first = FormInstance<Single>();
    const int loads = first.loadRuns;
    Single& again = FormInstance<Single>();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.initializeRuns, 1);
    EXPECT_FALSE(first.IsLoaded());   // created, not loaded
    EXPECT_EQ(first.loadRuns, loads);
    first.Show();
    first.Unload();
    first.Show();
    EXPECT_EQ(first.initializeRuns, 1);
    EXPECT_EQ(first.loadRuns, loads + 2);
    first.Unload();
}

TEST(FormDrag, AnyButtonOnADragSurfaceAsksForAMove) {
    DragRecorder drags;
    TestForm form;
    form.Show();
    QWidget* w = form.window();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        Press(w, QPoint(150, 80), b);   // free surface
        Release(w, QPoint(150, 80), w->mapToGlobal(QPoint(150, 80)), b);
    }
    EXPECT_EQ(form.surfaceButtons, (std::vector<int>{vbLeftButton, vbRightButton, vbMiddleButton}));
    EXPECT_EQ(drags.requests.size(), 3u);

    // A label that drags from its own MouseDown, with the right button too.
    QTest::mousePress(form.Label2.widget(), Qt::RightButton);
    QTest::mouseRelease(form.Label2.widget(), Qt::RightButton);
    EXPECT_EQ(form.labelButtons, (std::vector<int>{vbRightButton}));
    EXPECT_EQ(drags.requests.size(), 4u);
    EXPECT_EQ(drags.requests.back(), &form);
}

TEST(FormDrag, APressOnAControlNeverReachesTheForm) {
    DragRecorder drags;
    TestForm form;
    form.Show();
    // Label1 has no MouseDown of its own: the press stops at it.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) QTest::mouseClick(form.Label1.widget(), b);
    QTest::mouseClick(form.Text1.widget(), Qt::RightButton);
    EXPECT_TRUE(form.surfaceButtons.empty());
    EXPECT_TRUE(drags.requests.empty());
}

TEST(FormDrag, WithoutAWindowManagerTheWindowFollowsTheHeldButton) {
    // The offscreen platform has no system move, so the form moves itself.
    TestForm form;
    form.Show();
    form.Move(1500, 1500);
    QWidget* w = form.window();
    ASSERT_EQ(w->pos(), QPoint(100, 100));
    const QPoint grab(150, 80);
    const QPoint start = w->mapToGlobal(grab);
    Press(w, grab, Qt::RightButton);
    MoveHeld(w, grab, start + QPoint(30, 20), Qt::RightButton);
    EXPECT_EQ(w->pos(), QPoint(130, 120));
    MoveHeld(w, grab, start + QPoint(-10, 5), Qt::RightButton);
    EXPECT_EQ(w->pos(), QPoint(90, 105));
    Release(w, grab, start + QPoint(-10, 5), Qt::RightButton);
    // Once the button is up the window stays put.
    QMouseEvent hover(QEvent::MouseMove, grab, start + QPoint(200, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &hover);
    EXPECT_EQ(w->pos(), QPoint(90, 105));
    EXPECT_EQ(form.Left(), 1350);
}

TEST(FormDrag, UnderAWindowManagerOnlyTheLeftButtonUsesItsMove) {
    // The manager's move follows the left button only; a move it started for
    // another button would leave the window stuck to the pointer. Here the
    // stand-in manager takes every move it is given (and moves nothing).
    int systemMoves = 0;
    Form::SetSystemMoveHook([&](QWindow&) {
        ++systemMoves;
        return true;
    });
    TestForm form;
    form.Show();
    form.Move(1500, 1500);
    QWidget* w = form.window();
    const QPoint grab(150, 80);
    const QPoint start = w->mapToGlobal(grab);

    Press(w, grab, Qt::LeftButton);
    EXPECT_EQ(systemMoves, 1);
    MoveHeld(w, grab, start + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(w->pos(), QPoint(100, 100)) << "the manager moves it, not the form";
    Release(w, grab, start + QPoint(30, 20), Qt::LeftButton);

    QPoint at = start;
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        const QPoint before = w->pos();
        Press(w, w->mapFromGlobal(at), b);
        MoveHeld(w, grab, at + QPoint(25, 15), b);
        EXPECT_EQ(w->pos(), before + QPoint(25, 15)) << b;
        Release(w, grab, at + QPoint(25, 15), b);
        at += QPoint(25, 15);
        // Released, the window no longer follows the pointer.
        QMouseEvent hover(QEvent::MouseMove, grab, at + QPoint(200, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &hover);
        EXPECT_EQ(w->pos(), before + QPoint(25, 15)) << b;
    }
    EXPECT_EQ(systemMoves, 1);
    Form::SetSystemMoveHook(nullptr);
}

TEST(FormDrag, APressWhoseButtonIsAlreadyUpMovesNothing) {
    // A press served late (the program was busy) may find its button up
    // already; a move started then would keep the window on the pointer.
    // Where the window system can tell, such a press is only a click; where
    // it cannot, the press drags as it always did.
    struct Case {
        const char* name;
        Qt::MouseButton button;
        std::optional<Qt::MouseButtons> held;   // as the window system says now
        int systemMoves;                        // manager's moves started
        bool follows;                           // the form moves the window itself
    };
    const Case cases[] = {
        {"left held", Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton), 1, false},
        {"left up", Qt::LeftButton, Qt::MouseButtons(), 0, false},
        {"left up, right held", Qt::LeftButton, Qt::MouseButtons(Qt::RightButton), 0, false},
        {"left, system cannot tell", Qt::LeftButton, std::nullopt, 1, false},
        {"right held", Qt::RightButton, Qt::MouseButtons(Qt::RightButton), 0, true},
        {"right up", Qt::RightButton, Qt::MouseButtons(), 0, false},
        {"right up, left held", Qt::RightButton, Qt::MouseButtons(Qt::LeftButton), 0, false},
        {"middle, system cannot tell", Qt::MiddleButton, std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int systemMoves = 0;
        Form::SetSystemMoveHook([&](QWindow&) {
            ++systemMoves;
            return true;
        });
        Form::SetHeldButtonsHook([&] { return c.held; });
        TestForm form;
        form.Show();
        form.Move(1500, 1500);
        QWidget* w = form.window();
        const QPoint grab(150, 80);
        const QPoint start = w->mapToGlobal(grab);
        Press(w, grab, c.button);
        EXPECT_EQ(systemMoves, c.systemMoves);
        EXPECT_EQ(form.surfaceButtons.size(), 1u) << "the form still hears the press";
        MoveHeld(w, grab, start + QPoint(30, 20), c.button);
        EXPECT_EQ(w->pos(), c.follows ? QPoint(130, 120) : QPoint(100, 100));
        Release(w, grab, start + QPoint(30, 20), c.button);
        const QPoint after = w->pos();
        // With no button held the window never follows the pointer.
        QMouseEvent hover(QEvent::MouseMove, grab, start + QPoint(200, 200), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &hover);
        EXPECT_EQ(w->pos(), after);
        Form::SetHeldButtonsHook(nullptr);
        Form::SetSystemMoveHook(nullptr);
    }
}

TEST(FormWindowState, StayOnTopAndTaskbarFlagsLastUntilUnload) {
    TestForm form;
    form.Show();
    form.SetShowInTaskbar(false);
    form.StayOnTop();
    EXPECT_TRUE(form.window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.window()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(form.window()->isVisible());   // re-shown after the flag change
    EXPECT_TRUE(form.window()->windowFlags() & Qt::FramelessWindowHint);
    form.Unload();
    form.Show();
    EXPECT_FALSE(form.IsOnTop());
    EXPECT_FALSE(form.window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.ShowInTaskbar());
}
