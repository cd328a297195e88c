// The main window's own frame: the surfaces that move it, the glyphs, the
// hover faces of the picture buttons and the resets.
#include <algorithm>

#include <QMouseEvent>
#include <QTest>

#include "MainWindowFixture.h"
#include "platform/Color.h"

namespace {

using platform::RGB;

class WindowFrameTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        platform::Form::SetDragHook([this](platform::Form& form) {
            if (&form == &w) ++drags;
        });
    }
    void TearDown() override {
        platform::Form::SetDragHook(nullptr);
        w.SetWindowState(0);
        MainWindowTest::TearDown();
    }

    bool Hover(platform::CommandButton& b) { return b.Picture() == w.Image7.Picture(); }
    bool Normal(platform::CommandButton& b) { return b.Picture() == w.Image6.Picture(); }
    std::vector<int> Hovered() {
        std::vector<int> out;
        for (int i : w.Command1.Indices())
            if (Hover(w.Command1[i])) out.push_back(100 + i);
        for (int i : w.Command2.Indices())
            if (Hover(w.Command2[i])) out.push_back(200 + i);
        return out;
    }
    // A mouse move over the window's own surface (the left margin, where no
    // control lies).
    // Two steps, since a move to where the pointer already is sends nothing.
    void MoveOverSurface() {
        QTest::mouseMove(w.window(), QPoint(4, 300));
        QTest::mouseMove(w.window(), QPoint(5, 300));
    }

    int drags = 0;
};

TEST_F(WindowFrameTest, DragSurfacesMoveTheWindowWithAnyButton) {
    platform::Control* surfaces[] = {&w.Label4,    &w.Label13,  &w.Label1,   &w.Label2,  &w.Label11,
                                     &w.Label6[0], &w.Label6[1], &w.Label7,  &w.Image4[0], &w.Image4[3],
                                     &w.Image2[2], &w.Picture1, &w.Picture2};
    for (int button : {platform::vbLeftButton, platform::vbRightButton, platform::vbMiddleButton}) {
        for (platform::Control* c : surfaces) {
            const int before = drags;
            c->RaiseMouseDown(button, 0, 30, 30);
            EXPECT_EQ(drags, before + 1) << "button " << button << " on " << c->widget()->metaObject()->className();
        }
    }
    // The window's own surface.
    const int before = drags;
    QTest::mousePress(w.window(), Qt::RightButton, {}, QPoint(5, 300));
    QTest::mouseRelease(w.window(), Qt::RightButton, {}, QPoint(5, 300));
    EXPECT_EQ(drags, before + 1);
}

TEST_F(WindowFrameTest, OtherControlsDoNotMoveTheWindow) {
    platform::Control* others[] = {&w.Label8, &w.Label3, &w.Label9, &w.Image3, &w.Frame4, &w.Frame2,
                                   &w.Label14, &w.Label15, &w.Image1[2]};
    for (platform::Control* c : others) c->RaiseMouseDown(platform::vbLeftButton, 0, 30, 30);
    // A real press on a frame does not reach the window behind it either.
    QTest::mousePress(w.Frame4.widget(), Qt::LeftButton, {}, QPoint(3, 75));
    QTest::mouseRelease(w.Frame4.widget(), Qt::LeftButton, {}, QPoint(3, 75));
    EXPECT_EQ(drags, 0);
}

TEST_F(WindowFrameTest, OnlyTheButtonUnderTheMouseShowsTheHoverFace) {
    w.Command2[3].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{203});

    // Straight onto another button of the same array.
    w.Command2[5].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{205});
    EXPECT_TRUE(Normal(w.Command2[3]));

    // Onto the other array.
    w.Command1[8].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{108});
    EXPECT_TRUE(Normal(w.Command2[5]));

    // Moving within the same button keeps its face object.
    w.Command1[8].RaiseMouseMove(0, 0, 12, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{108});

    // A real mouse move over a button.
    QTest::mouseMove(w.Command2[6].widget(), QPoint(10, 10));
    EXPECT_EQ(Hovered(), std::vector<int>{206});
}

TEST_F(WindowFrameTest, ResetsClearTheHoverFaces) {
    // The button backdrop resets both arrays.
    w.Command2[1].RaiseMouseMove(0, 0, 10, 10);
    w.Label7.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(Hovered().empty());
    EXPECT_TRUE(Normal(w.Command2[1]));

    // A strip resets only Command1.
    w.Command2[1].RaiseMouseMove(0, 0, 10, 10);
    w.Image4[0].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{201});
    w.Command1[0].RaiseMouseMove(0, 0, 10, 10);
    w.Image4[3].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(Hovered().empty());

    // A frame handles no mouse move: the face stays.
    w.Command1[9].RaiseMouseMove(0, 0, 10, 10);
    w.Frame6[1].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(Hovered(), std::vector<int>{109});

    // The window's own surface resets both.
    MoveOverSurface();
    EXPECT_TRUE(Hovered().empty());
}

TEST_F(WindowFrameTest, GlyphsShowTheirHoverPicturesUntilTheSurfaceIsCrossed) {
    w.Label14.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(w.Image1[2].Visible());
    w.Label15.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(w.Image2[2].Visible());

    // Moving onto a control leaves them shown.
    w.Label4.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_TRUE(w.Image1[2].Visible());
    EXPECT_TRUE(w.Image2[2].Visible());

    MoveOverSurface();
    EXPECT_FALSE(w.Image1[2].Visible());
    EXPECT_FALSE(w.Image2[2].Visible());
}

TEST_F(WindowFrameTest, MinimiseGlyphHidesItsPictureAndMinimises) {
    w.Label14.RaiseMouseMove(0, 0, 10, 10);
    w.Label14.RaiseMouseUp(platform::vbRightButton, 0, 10, 10);
    EXPECT_FALSE(w.Image1[2].Visible());
    EXPECT_EQ(w.WindowState(), 1);
    EXPECT_TRUE(w.IsLoaded());
}

TEST_F(WindowFrameTest, CloseGlyphEndsTheProgram) {
    w.Label15.RaiseMouseUp(platform::vbLeftButton, 0, 10, 10);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(ends, 1);
}

TEST_F(WindowFrameTest, ClosingWhileAHoverLetsEventsRunDoesNotReopenTheWindow) {
    // The release on the close glyph is still queued when the mouse reaches a
    // button; the hover handler serves it before changing any face. Press and
    // release both go straight to the glyph, so neither the application nor
    // QTest takes the button for held once the test is over.
    QWidget* glyph = w.Label15.widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), glyph->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(glyph, &press);
    QCoreApplication::postEvent(glyph, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5),
                                                       glyph->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    w.Command2[3].RaiseMouseMove(0, 0, 10, 10);

    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(w.IsLoaded());
    const std::vector<platform::Form*> loaded = platform::Form::Forms();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), &w), 0);
}

TEST_F(WindowFrameTest, Label9ReturnsToItsRestColour) {
    const platform::OleColor rest = RGB(0, 0, 64), hover = RGB(128, 0, 0);
    w.Label9.SetForeColor(hover);
    w.Image4[0].RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(w.Label9.ForeColor(), rest);

    w.Label9.SetForeColor(hover);
    w.Label3.RaiseMouseMove(0, 0, 10, 10);
    EXPECT_EQ(w.Label9.ForeColor(), rest);

    // Other surfaces leave the colour.
    w.Label9.SetForeColor(hover);
    w.Label7.RaiseMouseMove(0, 0, 10, 10);
    MoveOverSurface();
    EXPECT_EQ(w.Label9.ForeColor(), hover);
    w.Label9.SetForeColor(rest);
}

}  // namespace
