// Fonts as the windows show them: the simulated display's BIG5 font is a Ming
// face, and the find window's status lines show their longest messages whole.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "MainWindowFixture.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/inte.h"
#include "mainwindow/menew.h"
#include "mainwindow/qvgy.h"
#include "platform/Twips.h"

namespace {

// The bounding box of the dark pixels of `img`.
QRect InkRect(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    return r;
}

class WindowFontsTest : public MainWindowTest {
protected:
    void TearDown() override {
        if (f.IsLoaded()) f.Unload();
        MainWindowTest::TearDown();
    }
    FindForm& f = platform::FormInstance<FindForm>();
};

TEST_F(WindowFontsTest, TheSimulatedDisplayShowsBig5InAMingFace) {
    w.Option1[0].SetValue(true);
    EXPECT_EQ(w.Text2.FontCharset(), 136);
    EXPECT_EQ(QFontInfo(w.Text2.widget()->font()).family().toStdString(), "AR PL UMing TW")
        << "the Ming face comes from the package fonts-arphic-uming";
    // The GBK choice is a different face, so the switch shows.
    w.Option1[1].SetValue(true);
    EXPECT_NE(QFontInfo(w.Text2.widget()->font()).family().toStdString(), "AR PL UMing TW");
}

// The status lines' messages at their longest: six-digit counts.
TEST_F(WindowFontsTest, StatusLinesShowSixDigitCountsWhole) {
    w.RichTextBox1->SetText(u"a a");
    f.Show();
    const QString messages[] = {
        QStringLiteral("替换符合条件的字符串888888个，替换完毕！"),
        QStringLiteral("替换符合条件的字符串888888个。"),
        QStringLiteral("查找到符合条件的字符串888888个。"),
        QStringLiteral("共查找到888888个，查找完毕！"),
        QStringLiteral("请先输入要查找的字符再查找！"),
    };
    for (platform::Label* line : {&f.Label1, &f.Label2}) {
        const double designPoints = line->FontSize();
        for (const QString& message : messages) {
            line->SetCaption(message);
            const QFont drawn = line->DrawnFont();
            const double used = QFontMetricsF(drawn).horizontalAdvance(line->DisplayedText());
            EXPECT_LE(used, platform::TwipsToPixels(line->Width())) << message.toStdString();
            EXPECT_LE(QFontMetricsF(drawn).height(), platform::TwipsToPixels(line->Height()) + 1)
                << message.toStdString();
            EXPECT_GE(drawn.pointSizeF(), designPoints * 0.85) << message.toStdString();
        }
        // Still in the design's place and font.
        EXPECT_EQ(line->Left(), 390);
        EXPECT_EQ(line->Width(), 3510);
        EXPECT_EQ(line->Height(), 225);
        EXPECT_DOUBLE_EQ(line->FontSize(), designPoints);
    }
    EXPECT_EQ(f.Label1.Top(), 1590);
    EXPECT_EQ(f.Label2.Top(), 1830);
}

TEST_F(WindowFontsTest, TheReplaceAllMessageKeepsItsEndOnTheWindow) {
    // A real replace all; then its message with a six-digit count, drawn on
    // the window: its last character shows in the line's room.
    w.RichTextBox1->SetText(u"a a a");
    f.Show();
    f.txtFind.SetText(QStringLiteral("a"));
    f.txtReplace.SetText(QStringLiteral("b"));
    f.ReplaceAll_Click();
    EXPECT_EQ(f.Label2.Caption(), QStringLiteral("替换符合条件的字符串3个，替换完毕！"));
    const QString longest = QStringLiteral("替换符合条件的字符串888888个，替换完毕！");
    f.Label2.SetCaption(longest);
    QWidget* line = f.Label2.widget();
    QImage shot(line->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    line->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // Columns after the run of all but the last character still hold ink.
    const int before = qCeil(QFontMetricsF(f.Label2.DrawnFont()).horizontalAdvance(longest.chopped(1)));
    bool ink = false;
    for (int x = before; x < shot.width() && !ink; ++x)
        for (int y = 0; y < shot.height() && !ink; ++y) ink = qGray(shot.pixel(x, y)) < 160;
    EXPECT_TRUE(ink) << "the closing \"！\" is not drawn";
}

TEST_F(WindowFontsTest, EveryCaptionShownFitsItsControlInEveryWindow) {
    platform::Form* forms[] = {&w, &f, &platform::FormInstance<inte>(), &platform::FormInstance<qvgy>(),
                               &platform::FormInstance<menew>()};
    for (platform::Form* form : forms) {
        form->Show();
        QWidget* window = form->window();
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
            // Drawn as the label draws it, but with room to spare below and to
            // the right: all its ink must lie within the label's own room.
            const QRect room = label->contentsRect();
            QImage ink(room.width() + 200, room.height() + 200, QImage::Format_RGB32);
            ink.fill(Qt::white);
            QPainter p(&ink);
            p.setFont(label->font());
            p.setPen(Qt::black);
            const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            p.drawText(QRect(0, 0, room.width(), ink.height()), int(label->alignment()) | wrap, label->text());
            p.end();
            const QRect used = InkRect(ink);
            EXPECT_LE(used.right(), room.width() - 1) << label->text().toStdString();
            EXPECT_LE(used.bottom(), room.height() - 1) << label->text().toStdString();
        }
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
            EXPECT_LE(QFontMetricsF(button->font()).horizontalAdvance(button->text()), button->width() - 4)
                << button->text().toStdString();
        }
        if (form != &w) form->Unload();
    }
}

}  // namespace
