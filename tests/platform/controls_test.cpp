// Controls: twips geometry, stacking, control arrays, the character-set
// emulation, option groups, lists and the file browser lists.
#include <QPlainTextEdit>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/System.h"

using namespace platform;

namespace {

// A bare form for the tests. CreateControls only sets its size, 9000 by 6000 twips, which is 600
// by 400 pixels at the 15 twips a pixel the geometry test shows. The transparent-label test's 600
// by 400 background pixmap covers exactly that. Each test shows the form, then creates its own
// controls on it.
class Host : public Form {
public:
    Host() : Form("Host") {}

protected:
    void CreateControls() override { SetSize(9000, 6000); }
};

// BIG5 bytes of "繁體中文" (C1 63 C5 E9 A4 A4 A4 E5) held as the characters
// code page 936 gives those bytes.
const QString kBig5HeldAsGbk = QString::fromUtf16(u"\u7F89\u7830\u3044\u3085");
// What a box or label under character set 136 shows for kBig5HeldAsGbk. The tests compare
// DisplayedText against this, while Text and Caption keep giving back the held form.
const QString kBig5Shown = QString::fromUtf16(u"繁體中文");

// Types `text` into `w` one character at a time, as a keyboard with an input
// method would deliver it.
void TypeText(QWidget* w, const QString& text) {
    // Only key presses are sent, no releases. Each press carries one character as its text and
    // Key_unknown as its key, so the widget takes it as typed text rather than as a command key.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Writes one byte so the file exists and is not empty. QFile closes it when f leaves scope, before
// the caller lists the folder.
void MakeFile(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

// Twips are kept as given, and pixels are the twips divided by 15 and rounded. For example,
// 7240/15 = 482.67 becomes 483, 1870/15 = 124.67 becomes 125, 2175/15 = 145 and 195/15 = 13, which
// is the QRect checked below.
TEST(ControlGeometry, TwipsKeptExactlyAndPixelsRounded) {
    Host form;
    Label label{&form};
    Frame frame{&form};
    Label inner{&form};
    form.Show();
    label.Create(form, 7240, 1870, 2175, 195);
    EXPECT_EQ(label.Left(), 7240);
    EXPECT_EQ(label.Top(), 1870);
    EXPECT_EQ(label.Width(), 2175);
    EXPECT_EQ(label.Height(), 195);
    EXPECT_EQ(label.widget()->geometry(), QRect(483, 125, 145, 13));

    // Arithmetic on twips stays exact: the place is kept as set.
    label.SetLeft(label.Left() - 3 * 315 - 50);
    // 7240 - 3*315 - 50 = 6245. The property gives back the exact twips, not a value rebuilt from
    // rounded pixels.
    EXPECT_EQ(label.Left(), 6245);
    // A zero width is taken as is and gives a widget zero pixels wide.
    label.SetWidth(0);
    EXPECT_EQ(label.widget()->width(), 0);

    // Inside a frame the place is relative to the frame.
    frame.Create(form, 6420, 480, 1395, 1185);
    // The inner label is parented to the frame's widget, so its twips count from the frame's
    // corner: 90/15 = 6 and 705/15 = 47.
    inner.Create(frame, 90, 705, 1235, 362);
    EXPECT_EQ(inner.widget()->parentWidget(), frame.widget());
    EXPECT_EQ(inner.widget()->pos(), QPoint(6, 47));
    // Hiding the frame hides the child widget on screen, but the child's Visible property keeps
    // its own setting.
    frame.SetVisible(false);
    EXPECT_FALSE(inner.widget()->isVisible());
    EXPECT_TRUE(inner.Visible());   // its own setting is unchanged
}

// The control created first lies in front. All three start near the form's corner: front covers
// pixels 10..110 by 10..30, back covers 10..210 by 10..50, and backdrop covers 0..400 by 0..200.
// Each probe point is chosen to fall inside only the controls from one layer down.
TEST(ControlGeometry, DesignOrderIsFrontToBack) {
    Host form;
    Label front{&form}, back{&form};
    Image backdrop{&form};
    form.Show();
    front.Create(form, 150, 150, 1500, 300);
    back.Create(form, 150, 150, 3000, 600);
    backdrop.Create(form, 0, 0, 6000, 3000);
    QWidget* w = form.window();
    EXPECT_EQ(w->childAt(20, 15), front.widget());
    EXPECT_EQ(w->childAt(150, 30), back.widget());
    EXPECT_EQ(w->childAt(300, 150), backdrop.widget());
    // ZOrder(0) brings back to the front, so it now takes the point front held.
    back.ZOrder(0);
    EXPECT_EQ(w->childAt(20, 15), back.widget());
}

// The array holds only the listed indices. LBound and UBound are the lowest and highest index
// present, 0 and 9, while Count is the number present, 9. Asking for a missing index throws
// std::out_of_range.
TEST(ControlArrayTest, SparseIndicesOneHandlerWithIndex) {
    Host form;
    ControlArray<CommandButton> Command1{&form, {0, 1, 3, 4, 5, 6, 7, 8, 9}};
    std::vector<int> clicked;
    std::vector<std::pair<int, int>> downs;
    // One handler serves the whole array and is told which member raised the event through Index.
    Command1.Click = [&](int Index) { clicked.push_back(Index); };
    Command1.MouseDown = [&](int Index, int Button, int, float, float) { downs.emplace_back(Index, Button); };
    form.Show();
    for (int i : Command1.Indices()) Command1[i].Create(form, 100 + i * 1000, 100, 900, 300);

    EXPECT_EQ(Command1.Indices(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Command1.LBound(), 0);
    EXPECT_EQ(Command1.UBound(), 9);
    EXPECT_EQ(Command1.Count(), 9);
    EXPECT_FALSE(Command1.Contains(2));
    EXPECT_THROW(Command1[2], std::out_of_range);

    QTest::mouseClick(Command1[3].widget(), Qt::LeftButton);
    QTest::mouseClick(Command1[9].widget(), Qt::LeftButton);
    // A right click raises MouseDown with Button 2 but no Click. The left clicks give Button 1.
    QTest::mouseClick(Command1[0].widget(), Qt::RightButton);   // no click
    EXPECT_EQ(clicked, (std::vector<int>{3, 9}));
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{3, 1}, {9, 1}, {0, 2}}));
}

TEST(CommandButtonTest, HoverMovesWithoutAButtonReachTheButton) {
    Host form;
    ControlArray<CommandButton> Command2{&form, {0, 1}};
    std::vector<std::pair<int, int>> moves;
    // The move carries no button, and the handler must still see it, with Button 0 and the
    // member's Index.
    Command2.MouseMove = [&](int Index, int Button, int, float X, float) { moves.emplace_back(Index, Button), (void)X; };
    form.Show();
    Command2[0].Create(form, 90, 240, 1435, 362);
    Command2[1].Create(form, 90, 705, 1435, 362);
    QWidget* w = Command2[1].widget();
    // Sent straight to the widget with no button held, the way a pointer passing over the button
    // would arrive.
    QMouseEvent hover(QEvent::MouseMove, QPointF(4, 3), w->mapToGlobal(QPointF(4, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &hover);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 0}}));
}

// Escape pressed in another control clicks whichever button has Cancel set, and no other button.
// After Cancel is cleared, Escape clicks nothing.
TEST(CommandButtonTest, EscClicksTheCancelButton) {
    Host form;
    CommandButton cancel{&form}, other{&form};
    TextBox text{&form};
    int cancelClicks = 0, otherClicks = 0;
    cancel.Click = [&] { ++cancelClicks; };
    other.Click = [&] { ++otherClicks; };
    form.Show();
    cancel.Create(form, 4110, 2040, 1050, 300);
    other.Create(form, 4110, 1650, 1050, 300);
    text.Create(form, 1200, 570, 2775, 285);
    cancel.SetCancel(true);
    QApplication::setActiveWindow(form.window());
    text.SetFocus();
    QTest::keyClick(text.widget(), Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(otherClicks, 0);
    cancel.SetCancel(false);
    QTest::keyClick(text.widget(), Qt::Key_Escape);
    EXPECT_EQ(cancelClicks, 1);
}

// A button's face picture equals another picture only when it is that same picture. Two pictures
// made from identical pixels still compare unequal. Two empty pictures compare equal.
TEST(CommandButtonTest, FacePictureComparedByIdentity) {
    Host form;
    CommandButton button{&form};
    Image normal{&form}, hover{&form};
    form.Show();
    button.Create(form, 0, 0, 1435, 362);
    normal.Create(form, 0, 500, 300, 300);
    hover.Create(form, 0, 900, 300, 300);
    QPixmap pixels(8, 8);
    pixels.fill(Qt::blue);
    normal.SetPicture(Picture(pixels));
    hover.SetPicture(Picture(pixels));   // same pixels, another picture
    button.SetStyle(1);
    button.SetPicture(normal.Picture());
    EXPECT_TRUE(button.Picture() == normal.Picture());
    EXPECT_FALSE(button.Picture() == hover.Picture());
    button.SetPicture(hover.Picture());
    EXPECT_TRUE(button.Picture() == hover.Picture());
    EXPECT_TRUE(Picture() == Picture());   // no picture equals no picture
}

// A label with BackStyle 0 and an empty caption lets the form's picture show through, as at pixel
// (20,15). The solid label starts at 750 twips, which is 50 pixels, so pixel (20,55) is its blue.
// A click on the clear label still raises the label's MouseDown and not the form's.
TEST(LabelTest, TransparentLabelShowsTheFormBackgroundAndTakesTheMouse) {
    struct Surface : Host {
        int presses = 0;
        void Form_MouseDown(int, int, float, float) override { ++presses; }
    } form;
    Label clear{&form}, solid{&form};
    int labelPresses = 0;
    clear.MouseDown = [&](int, int, float, float) { ++labelPresses; };
    form.Show();
    QPixmap background(600, 400);
    background.fill(QColor(200, 0, 0));
    form.SetPicture(Picture(background));
    clear.Create(form, 150, 150, 1500, 300);
    clear.SetBackStyle(0);
    clear.SetCaption("");
    solid.Create(form, 150, 750, 1500, 300);
    solid.SetBackColor(RGB(0, 0, 255));
    const QImage shot = form.window()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 15), QColor(200, 0, 0));
    EXPECT_EQ(shot.pixelColor(20, 55), QColor(0, 0, 255));
    QTest::mouseClick(clear.widget(), Qt::LeftButton);
    EXPECT_EQ(labelPresses, 1);
    EXPECT_EQ(form.presses, 0);
}

// With AutoSize on, the width follows the caption. A longer caption gives a wider label, the width
// in twips stays the widget's pixel width times 15, and Left does not move.
TEST(LabelTest, AutoSizeFollowsTheCaption) {
    Host form;
    Label label{&form};
    form.Show();
    label.Create(form, 330, 630, 100, 100);
    label.SetAutoSize(true);
    label.SetCaption(QString::fromUtf16(u"寻找字符"));
    const int narrow = label.Width();
    label.SetCaption(QString::fromUtf16(u"寻找字符寻找字符"));
    EXPECT_GT(label.Width(), narrow);
    EXPECT_EQ(label.Width(), label.widget()->width() * 15);
    EXPECT_EQ(label.Left(), 330);
}

// The rightmost column of `img` that holds a pixel darker than mid grey (the
// text's ink), or -1.
int LastInkColumn(const QImage& img) {
    // Scans from the right, so the first column holding a pixel darker than 128 grey is the last
    // column of ink.
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) return x;
    return -1;
}

// FitWidth shrinks the drawn font only as far as needed to keep the caption on one line within the
// fit width. The label's own FontSize stays as set. The room is fit/15 pixels: 3510 twips give 234
// pixels, and 750 twips give 50. A shrunk font must stay at 85% or more of the set size, so at
// least 7.65 points for 9 and 8.2875 for 9.75.
TEST(LabelTest, FitWidthKeepsTheCaptionOnOneLineWithinItsRoom) {
    struct Case {
        const char16_t* caption;
        int width, fit;   // twips
        double points;
        bool shrinks;
    } cases[] = {
        {u"共查找到12个，查找完毕！", 3510, 3510, 9, false},
        {u"替换符合条件的字符串888888个，替换完毕！", 3510, 3510, 9, true},
        {u"存放目录", 1005, 750, 9.75, true},
        {u"存放", 1005, 750, 9.75, false},
    };
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        Host form;
        Label label{&form};
        form.Show();
        label.Create(form, 360, 300, c.width, 225);
        label.SetFont(QStringLiteral("宋体"), c.points);
        label.SetBackStyle(0);
        label.SetFitWidth(c.fit);
        label.SetCaption(caption);
        EXPECT_EQ(label.FitWidth(), c.fit);
        const QFont drawn = label.DrawnFont();
        const int room = c.fit / 15;
        // Measured in the widget's own font, not the drawn one. Each case's shrinks flag must say
        // whether the caption overflows the room at the set size.
        const bool fullFits = QFontMetricsF(label.widget()->font()).horizontalAdvance(caption) <= room;
        EXPECT_EQ(!fullFits, c.shrinks) << caption.toStdString();
        EXPECT_LE(QFontMetricsF(drawn).horizontalAdvance(caption), room) << caption.toStdString();
        // The label's own font stays as set, and a caption that fits keeps it.
        EXPECT_DOUBLE_EQ(label.FontSize(), c.points);
        if (c.shrinks) {
            EXPECT_LT(drawn.pointSizeF(), c.points);
            EXPECT_GE(drawn.pointSizeF(), c.points * 0.85) << "no smaller than it needs to be";
        } else {
            EXPECT_DOUBLE_EQ(drawn.pointSizeF(), c.points);
        }
        // Drawn on white: the ink ends within the room, and its last character
        // is drawn (ink past the run of all the others).
        QImage shot(label.widget()->size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.widget()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        const int last = LastInkColumn(shot);
        EXPECT_LT(last, room) << caption.toStdString();
        EXPECT_GT(last, QFontMetricsF(drawn).horizontalAdvance(caption.chopped(1))) << caption.toStdString();
        // And it is the caption drawn in that font, nothing else.
        QImage expected(shot.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter p(&expected);
        p.setFont(drawn);
        p.setPen(label.widget()->palette().color(QPalette::WindowText));
        p.drawText(expected.rect(), Qt::AlignLeft | Qt::AlignTop, caption);
        p.end();
        EXPECT_EQ(shot, expected) << caption.toStdString();
    }
}

// Setting the fit width back to 0 turns fitting off. The caption is then drawn at the label's own
// 9.75 points and wraps: the height needed at the label's 67-pixel width exceeds one line.
TEST(LabelTest, WithoutFitWidthALongCaptionWrapsInTheLabelsFont) {
    Host form;
    Label label{&form};
    form.Show();
    label.Create(form, 360, 300, 1005, 600);
    label.SetFont(QStringLiteral("宋体"), 9.75);
    label.SetFitWidth(750);
    label.SetFitWidth(0);
    const QString caption = QString::fromUtf16(u"存放目录存放目录存放目录");
    label.SetCaption(caption);
    EXPECT_EQ(label.FitWidth(), 0);
    EXPECT_DOUBLE_EQ(label.DrawnFont().pointSizeF(), 9.75);
    // Wider than the label: wrapped onto more lines.
    EXPECT_GT(label.widget()->heightForWidth(label.widget()->width()), QFontMetrics(label.widget()->font()).height());
}

// The box holds Text unchanged and changes only what it shows. Under 134 and under 1 it shows the
// text as held. Under 136 it shows kBig5Shown. Changing the character set raises no Change, and
// setting the same text again raises none either.
TEST(CharsetEmulation, TextBoxShowsBig5BytesUnder136) {
    Host form;
    TextBox text2{&form};
    int changes = 0;
    text2.Change = [&] { ++changes; };
    form.Show();
    text2.Create(form, 7240, 2160, 4395, 5615);
    text2.SetMultiLine(true);
    text2.SetScrollBars(2);
    text2.SetFont("宋体", 9.75, 134);
    text2.SetText(kBig5HeldAsGbk);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(text2.DisplayedText(), kBig5HeldAsGbk);   // 134: the text itself

    text2.SetFontName("MingLiU");
    text2.SetFontCharset(136);
    EXPECT_EQ(text2.DisplayedText(), kBig5Shown);
    EXPECT_EQ(text2.Text(), kBig5HeldAsGbk);             // Text never changes
    EXPECT_EQ(changes, 1);

    text2.SetFontCharset(1);
    EXPECT_EQ(text2.DisplayedText(), kBig5HeldAsGbk);

    // A character code page 936 cannot hold shows as "?" under 136, and Text
    // still gives it back as set.
    text2.SetFontCharset(136);
    // The first character is one code page 936 cannot hold, so under 136 it shows as "?" while
    // Text still returns it.
    text2.SetText(QString::fromUtf16(u"한中文\r\n二"));
    EXPECT_EQ(text2.Text(), QString::fromUtf16(u"한中文\r\n二"));
    EXPECT_TRUE(text2.DisplayedText().startsWith(QLatin1Char('?')));
    EXPECT_EQ(changes, 2);
    text2.SetText(text2.Text());   // the same text: no Change
    EXPECT_EQ(changes, 2);
}

// RenderHold is a scoped guard. Charset and text changes made while it lives refill the widget
// once, when it ends, and the textChanged count checks that. The held text ends in CR LF, and the
// widget shows it as a single "\n".
TEST(CharsetEmulation, AHeldCharsetChangeShowsTheTextOnceAtTheEnd) {
    Host form;
    TextBox text2{&form};
    form.Show();
    text2.Create(form, 7240, 2160, 4395, 5615);
    text2.SetMultiLine(true);
    text2.SetFont("宋体", 9.75, 134);
    text2.SetText(kBig5HeldAsGbk);
    auto* widget = qobject_cast<QPlainTextEdit*>(text2.widget());
    ASSERT_NE(widget, nullptr);
    int fills = 0;
    QObject::connect(widget, &QPlainTextEdit::textChanged, [&] { ++fills; });

    // The character set changes, then a new text comes: shown once, as the
    // new text under the new character set.
    {
        // Charset first, then text. The one refill must show the new text under the new character
        // set.
        const TextBox::RenderHold hold(text2);
        text2.SetFontCharset(136);
        text2.SetText(kBig5HeldAsGbk + QStringLiteral("\r\n"));
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(widget->toPlainText(), kBig5Shown + QStringLiteral("\n"));

    // No new text: the old one is shown under the new character set when
    // the hold ends.
    fills = 0;
    {
        const TextBox::RenderHold hold(text2);
        text2.SetFontCharset(134);
        EXPECT_EQ(fills, 0);
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(widget->toPlainText(), kBig5HeldAsGbk + QStringLiteral("\n"));

    // Read while held: shown at once.
    {
        // DisplayedText read inside the hold gives the new rendering at once, and the widget holds
        // the same text after the hold ends.
        const TextBox::RenderHold hold(text2);
        text2.SetFontCharset(136);
        EXPECT_EQ(text2.DisplayedText(), kBig5Shown + QStringLiteral("\n"));
    }
    EXPECT_EQ(widget->toPlainText(), kBig5Shown + QStringLiteral("\n"));
}

// Typed characters are shown as typed, and Text gives them back in the held form, the same pair as
// kBig5Shown and kBig5HeldAsGbk.
TEST(CharsetEmulation, TypingUnder136TakesTheTextBackThroughBig5) {
    Host form;
    TextBox box{&form};
    form.Show();
    box.Create(form, 0, 0, 3000, 300);
    box.SetFontCharset(136);
    box.SetFocus();
    TypeText(box.widget(), kBig5Shown);
    EXPECT_EQ(box.DisplayedText(), kBig5Shown);
    EXPECT_EQ(box.Text(), kBig5HeldAsGbk);
}

// A label under 136 treats its caption like the text box treats its text: it shows the decoded
// form, and Caption returns what was set.
TEST(CharsetEmulation, LabelCaptionHeldAsBig5Bytes) {
    Host form;
    Label label{&form};
    form.Show();
    label.Create(form, 300, 510, 1845, 225);
    label.SetFont("PMingLiU", 9, 136);
    label.SetCaption(kBig5HeldAsGbk);
    EXPECT_EQ(label.DisplayedText(), kBig5Shown);
    EXPECT_EQ(label.Caption(), kBig5HeldAsGbk);
}

// KeyPress sees each typed character code, with Enter as 13. A handler that sets KeyAscii to 0
// drops the key, so 'x' never reaches the text.
TEST(TextBoxTest, KeyPressSeesEnterAndCanDropKeys) {
    Host form;
    TextBox box{&form};
    std::vector<int> keys;
    box.KeyPress = [&](int& KeyAscii) {
        keys.push_back(KeyAscii);
        if (KeyAscii == 'x') KeyAscii = 0;
    };
    form.Show();
    box.Create(form, 0, 0, 3000, 300);
    box.SetText("http://");
    box.SetSelStart(7);
    QTest::keyClicks(box.widget(), "axb");
    QTest::keyClick(box.widget(), Qt::Key_Return);
    EXPECT_EQ(keys, (std::vector<int>{'a', 'x', 'b', 13}));
    EXPECT_EQ(box.Text(), "http://ab");
    box.SetSelStart(7);
    // A length past the end is cut to the characters left: 9 - 7 = 2.
    box.SetSelLength(100);
    EXPECT_EQ(box.SelLength(), 2);
    EXPECT_EQ(box.SelText(), "ab");
}

// Option buttons form a group per container. Choosing one clears the others in the same frame
// only. SetValue(true) raises Click even on the button already chosen. SetValue(false) raises
// none, so the count stays at 4: 0, 0, 1 and 2.
TEST(OptionButtonTest, GroupsPerContainerAndClickOnEveryChoice) {
    Host form;
    Frame frame3{&form}, frame2{&form};
    ControlArray<OptionButton> Option1{&form, {0, 1, 2}};
    OptionButton other{&form};
    std::vector<int> clicks;
    Option1.Click = [&](int Index) { clicks.push_back(Index); };
    form.Show();
    frame3.Create(form, 0, 0, 4425, 465);
    frame2.Create(form, 0, 600, 4425, 465);
    for (int i : Option1.Indices()) Option1[i].Create(frame3, 210 + i * 1400, 220, 1185, 225);
    other.Create(frame2, 210, 220, 1185, 225);
    other.SetValue(true);

    Option1[0].SetValue(true);
    Option1[0].SetValue(true);   // already chosen: still a Click
    Option1[1].SetValue(true);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(Option1[0].Value());
    EXPECT_TRUE(Option1[1].Value());
    EXPECT_TRUE(other.Value());   // another container, another group

    QTest::mouseClick(Option1[2].widget(), Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(clicks.back(), 2);
    EXPECT_TRUE(Option1[2].Value());
    EXPECT_FALSE(Option1[1].Value());

    Option1[2].SetValue(false);
    EXPECT_FALSE(Option1[2].Value());
    EXPECT_EQ(clicks.size(), 4u);
}

// The colour set with SetForeColor colours only the frame's caption. Pixels are compared by exact
// colour, and the caption is taken from the top 14 pixel rows of the frame.
TEST(FrameTest, ItsForeColourIsItsCaptionsOnly) {
    // The navy caption of a frame leaves the check box and the option button
    // inside it in the window-text colour.
    Host form;
    Frame frame{&form};
    CheckBox check{&form};
    OptionButton option{&form};
    form.Show();
    frame.Create(form, 0, 0, 4425, 800);
    frame.SetBorderStyle(0);
    // A Hei face, for the frame and the controls inside it: its strokes fill
    // whole pixels in the exact colour, which the thin strokes of a Song face
    // at this size do not.
    frame.SetFont(QStringLiteral("黑体"), 9);
    frame.SetCaption(QStringLiteral("文本格式自动识别"));
    check.Create(frame, 150, 220, 1515, 225);
    check.SetCaption(QStringLiteral("网页格式"));
    option.Create(frame, 1680, 220, 1155, 225);
    option.SetCaption(QStringLiteral("简体GBK"));
    const QColor navy(0, 0, 128);
    frame.SetForeColor(0x800000);  // RGB(0, 0, 128)
    EXPECT_EQ(frame.ForeColor(), platform::OleColor{0x800000});

    auto countOf = [](const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    };
    const QImage caption = frame.widget()->grab(QRect(0, 0, frame.widget()->width(), 14)).toImage();
    EXPECT_GT(countOf(caption, navy), 0) << "the caption is navy";
    const QColor text = check.widget()->palette().color(QPalette::WindowText);
    EXPECT_NE(text, navy);
    EXPECT_EQ(option.widget()->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(countOf(check.widget()->grab().toImage(), navy), 0);
    EXPECT_EQ(countOf(option.widget()->grab().toImage(), navy), 0);
}

// Setting the value the box already has raises no Click. Grayed is a new value, so it raises one.
// A mouse click on a grayed box makes it checked and raises a third.
TEST(CheckBoxTest, ValueChangesRaiseClick) {
    Host form;
    CheckBox check{&form};
    int clicks = 0;
    check.Click = [&] { ++clicks; };
    form.Show();
    check.Create(form, 150, 220, 1515, 225);
    check.SetValue(vbChecked);
    check.SetValue(vbChecked);
    EXPECT_EQ(clicks, 1);
    check.SetValue(vbGrayed);
    EXPECT_EQ(check.Value(), vbGrayed);
    QTest::mouseClick(check.widget(), Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(check.Value(), vbChecked);
    EXPECT_EQ(clicks, 3);
}

// SetText raises Change, and adding items leaves the text and a ListIndex of -1. Choosing an index
// raises Click and copies that item into the text. Asking for an index past the end gives an empty
// string.
TEST(ComboBoxTest, ItemsTextListIndexAndEvents) {
    Host form;
    ComboBox combo{&form};
    int clicks = 0, changes = 0;
    combo.Click = [&] { ++clicks; };
    combo.Change = [&] { ++changes; };
    form.Show();
    combo.Create(form, 210, 7710, 2500, 345);
    combo.SetText("GBK简->BIG5");
    EXPECT_EQ(changes, 1);
    for (const char16_t* item : {u"TEXT文件(*.txt)", u"RTF文件(*.rtf)", u"HTM文件(*.htm)", u"所有文件(*.*)"})
        combo.AddItem(QString::fromUtf16(item));
    EXPECT_EQ(combo.Text(), "GBK简->BIG5");   // adding entries leaves the text
    EXPECT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.ListIndex(), -1);

    combo.SetListIndex(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo.Text(), QString::fromUtf16(u"所有文件(*.*)"));
    EXPECT_EQ(combo.ListIndex(), 3);
    EXPECT_EQ(combo.List(1), QString::fromUtf16(u"RTF文件(*.rtf)"));
    EXPECT_EQ(combo.List(7), "");

    // Typing: a Change per keystroke, and the typed text is no entry.
    auto* field = combo.widget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, "*.doc");
    EXPECT_EQ(changes, 1 + 5);
    EXPECT_EQ(combo.Text(), "*.doc");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

// The low 16 bits hold the nearest item's index. A value of 65536 or more marks a point outside
// the items' area: an empty list gives 0x10000, a point right of the view gives item 1 with that
// flag, and a point above the view gives the flag too. A point below the last item inside the view
// answers the last item.
TEST(ListBoxTest, ItemFromPointAnswersAsTheListMessage) {
    Host form;
    ListBox list{&form};
    form.Show();
    list.Create(form, 240, 750, 4035, 3210);
    EXPECT_EQ(list.ItemFromPoint(5, 5), 0x10000);   // empty list
    for (int i = 0; i < 4; ++i) list.AddItem(QString("/a/file%1.txt").arg(i));
    auto* view = static_cast<QListWidget*>(list.widget());
    const QRect second = view->visualItemRect(view->item(1));
    EXPECT_EQ(list.ItemFromPoint(5, second.center().y()), 1);
    EXPECT_EQ(list.ItemFromPoint(5, view->viewport()->height() - 2), 3);   // below the last: the last
    const int outside = list.ItemFromPoint(view->viewport()->width() + 40, second.center().y());
    EXPECT_GE(outside, 65536);
    EXPECT_EQ(outside & 0xFFFF, 1);
    EXPECT_GE(list.ItemFromPoint(5, -3), 65536);
}

// With MultiSelect 2, several items can be selected at once. Adding items raises no Click, but
// choosing an index does. Setting a horizontal extent lets the horizontal scroll bar appear as
// needed.
TEST(ListBoxTest, ExtendedSelectionAndRemoval) {
    Host form;
    ListBox list{&form};
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    form.Show();
    list.Create(form, 0, 0, 3000, 3000);
    list.SetMultiSelect(2);
    for (const char* s : {"a", "b", "c"}) list.AddItem(s);
    EXPECT_EQ(clicks, 0);   // adding is no Click
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_EQ(list.SelCount(), 2);
    // Removal runs from the highest index down, so removing an item never shifts the indices still
    // to be checked.
    for (int i = list.ListCount() - 1; i >= 0; --i)
        if (list.Selected(i)) list.RemoveItem(i);
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "b");
    list.SetListIndex(0);
    EXPECT_EQ(clicks, 1);
    list.SetHorizontalExtent(500);
    EXPECT_EQ(list.HorizontalExtent(), 500);
    EXPECT_EQ(static_cast<QListWidget*>(list.widget())->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Matching ignores case and must cover the whole name. A semicolon separates alternative patterns,
// "?" stands for exactly one character, and square brackets are matched literally. "*.*" also
// matches a name without a dot. A half-typed pattern and an empty pattern match nothing.
TEST(FilePattern, WildcardsAndLists) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    } cases[] = {
        {u"a.txt", u"*.txt", true},       {u"A.TXT", u"*.txt", true},     {u"a.txt.bak", u"*.txt", false},
        {u"noext", u"*.*", true},          {u"a.b.c", u"*.*", true},       {u"a.htm", u"*.htm;*.html", true},
        {u"a.html", u"*.htm;*.html", true}, {u"a.htm", u"*.txt", false},  {u"ab.txt", u"a?.txt", true},
        {u"abc.txt", u"a?.txt", false},    {u"a.doc", u"TEXT文件(*.t", false}, {u"[x].txt", u"[x].txt", true},
        {u"x.txt", u"[x].txt", false},     {u"文件.txt", u"文*", true},    {u"a.txt", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilePattern(QString::fromUtf16(c.name), QString::fromUtf16(c.pattern)), c.match)
            << QString::fromUtf16(c.name).toStdString() << " ~ " << QString::fromUtf16(c.pattern).toStdString();
}

// Only files are listed, never folders, and hidden files appear once Hidden and System are both
// set. "*.*" then gives all five files. Choosing index 2 gives b.txt and raises Click.
TEST(FileListBoxTest, PatternHiddenFilesAndFolderChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.txt", "A.TXT", "c.rtf", ".hidden.txt", "noext"}) MakeFile(dir.filePath(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.txt"));   // a folder is never listed
    Host form;
    FileListBox file1{&form};
    form.Show();
    file1.Create(form, 210, 4860, 2500, 2790);
    file1.SetPath(dir.path());
    EXPECT_EQ(file1.Path(), QDir::cleanPath(dir.path()));

    auto entries = [&] {
        QStringList out;
        for (int i = 0; i < file1.ListCount(); ++i) out << file1.List(i);
        return out;
    };
    EXPECT_EQ(entries(), (QStringList{"A.TXT", "b.txt", "c.rtf", "noext"}));
    file1.SetPattern("*.txt");
    EXPECT_EQ(entries(), (QStringList{"A.TXT", "b.txt"}));
    file1.SetHidden(true);
    file1.SetSystem(true);
    EXPECT_EQ(entries(), (QStringList{".hidden.txt", "A.TXT", "b.txt"}));
    file1.SetPattern(QString::fromUtf16(u"TEXT文件(*.t"));   // half typed
    EXPECT_TRUE(entries().isEmpty());
    file1.SetPattern("*.*");
    EXPECT_EQ(entries().size(), 5);

    int clicks = 0;
    file1.Click = [&] { ++clicks; };
    file1.SetListIndex(2);
    EXPECT_EQ(file1.FileName(), "b.txt");
    EXPECT_EQ(clicks, 1);

    // A folder that is not there leaves the list as it was.
    file1.SetPath(dir.filePath("missing"));
    EXPECT_EQ(file1.Path(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(entries().size(), 5);
    // A file appearing shows after pointing the list at the same folder again.
    MakeFile(dir.filePath("e.txt"));
    file1.SetPath(dir.path());
    EXPECT_EQ(entries().size(), 6);
}

// Path is cleaned of its trailing slash, and setting it raises one Change. The subfolders, hidden
// ".h" included, are indices 0 to 2. ListIndex -1 is the open folder itself, and List(-2) is its
// parent. An index past the end gives an empty string.
TEST(DirListBoxTest, IndicesFollowTheFolderListsRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    for (const char* sub : {"b", "A", ".h"}) ASSERT_TRUE(root.mkdir(sub));
    Host form;
    DirListBox dir1{&form};
    int changes = 0, clicks = 0;
    dir1.Change = [&] { ++changes; };
    dir1.Click = [&] { ++clicks; };
    form.Show();
    dir1.Create(form, 210, 2550, 2490, 2130);
    const QString path = QDir::cleanPath(dir.path());
    dir1.SetPath(dir.path() + "/");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir1.Path(), path);
    EXPECT_EQ(dir1.ListCount(), 3);
    EXPECT_EQ(dir1.ListIndex(), -1);
    EXPECT_EQ(dir1.List(-1), path);
    EXPECT_EQ(dir1.List(-2), QFileInfo(path).absolutePath());
    EXPECT_EQ(dir1.List(0), path + "/.h");
    EXPECT_EQ(dir1.List(1), path + "/A");
    EXPECT_EQ(dir1.List(2), path + "/b");
    EXPECT_EQ(dir1.List(3), "");

    // Highlighting is a Click, not a change of folder.
    dir1.SetListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dir1.List(dir1.ListIndex()), path + "/A");
    EXPECT_EQ(dir1.Path(), path);

    // Opening by a double click on the entry.
    auto* view = static_cast<QListWidget*>(dir1.widget());
    const QRect entry = view->visualItemRect(view->item(view->currentRow()));
    // QTest's double click leaves the button held; the release ends it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, entry.center());
    // The double click opens A. Path moves, Change is raised, and the list empties because A has
    // no subfolders.
    EXPECT_EQ(dir1.Path(), path + "/A");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dir1.ListCount(), 0);

    // Relative paths and ".." are resolved the way the assertions show. Setting the folder already
    // open raises no Change, and a missing folder changes nothing.
    dir1.SetPath("..");   // relative to the process's current folder, not the list
    EXPECT_EQ(dir1.Path(), QDir::cleanPath(CurDir() + "/.."));
    dir1.SetPath(path + "/A/../b");
    EXPECT_EQ(dir1.Path(), path + "/b");
    const int before = changes;
    dir1.SetPath(path + "/b");      // the same folder: no Change
    dir1.SetPath(path + "/none");   // missing: nothing happens
    EXPECT_EQ(changes, before);
    EXPECT_EQ(dir1.Path(), path + "/b");
}

// The folder list offers only what can be opened as a folder: a named pipe
// or a link leading nowhere is no folder, whatever its name.
TEST(DirListBoxTest, ListsOnlyFoldersAndLinksToFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString f = dir.path() + "/";
    ASSERT_TRUE(QDir(f).mkdir("target"));
    MakeFile(f + "target/file.txt");
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
        bool listed;
    };
    const Case cases[] = {
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, true},
        {"linked.dir", [&](const QString& p) { return QFile::link(f + "target", p); }, true},
        {"fifo.txt", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }, false},
        {"dangling.txt", [&](const QString& p) { return QFile::link(f + "nowhere", p); }, false},
        {"linked.txt", [&](const QString& p) { return QFile::link(f + "target/file.txt", p); }, false},
        {"plain.txt",
         [](const QString& p) {
             QFile file(p);
             return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
         },
         false},
    };
    QStringList expected{f + "target"};
    for (const Case& c : cases) {
        // Each entry is made before the list reads the folder. A failed make stops the test and
        // names the entry.
        ASSERT_TRUE(c.make(f + c.name)) << c.name;
        if (c.listed) expected << f + c.name;
    }
    expected.sort(Qt::CaseInsensitive);

    Host form;
    DirListBox dir1{&form};
    form.Show();
    dir1.Create(form, 210, 2550, 2490, 2130);
    dir1.SetPath(f);
    QStringList listed;
    for (int i = 0; i < dir1.ListCount(); ++i) listed << dir1.List(i);
    EXPECT_EQ(listed, expected);
}

// The list holds at least one mount root, and Drive starts at the drive of the current folder.
// Setting the same drive again raises no Change. A path that names no drive leaves Drive as it
// was.
TEST(DriveListBoxTest, DrivesAreMountRootsAndChangeRaisesChange) {
    Host form;
    DriveListBox drive1{&form};
    int changes = 0;
    drive1.Change = [&] { ++changes; };
    form.Show();
    drive1.Create(form, 210, 2145, 2505, 345);
    ASSERT_GE(drive1.ListCount(), 1);
    EXPECT_EQ(drive1.Drive(), DriveOf(CurDir()));
    drive1.SetDrive("/");
    const int afterRoot = changes;
    drive1.SetDrive("/");
    EXPECT_EQ(changes, afterRoot);   // the same drive: no Change
    EXPECT_EQ(drive1.Drive(), "/");
    drive1.SetDrive("/no/such/drive");
    EXPECT_EQ(drive1.Drive(), "/");
}
