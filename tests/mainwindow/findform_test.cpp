// Find and replace on the editing pane: forward only, letter case ignored, the
// count quirks of find all, replace acting on the last search's match, red
// marks, totals across replace and replace all, and the state that survives
// closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <iterator>
#include <random>

#include "MainWindowFixture.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/TextWork.h"
#include "platform/RichTextBox.h"

namespace {

constexpr platform::OleColor kRed = 255;

class FindFormTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (f.IsLoaded()) f.Unload();
        // The window's variables live for the run; each test starts as the
        // program does.
        f.SearchStart = f.SearchEnd = f.ReplaceMode = 0;
    }
    void TearDown() override {
        if (f.IsLoaded()) f.Unload();
        MainWindowTest::TearDown();
    }
    void Open(const std::u16string& text, const QString& find, const QString& replace = QString()) {
        w.RichTextBox1->SetText(text);
        f.Show();
        f.txtFind.SetText(find);
        f.txtReplace.SetText(replace);
    }
    std::u16string Text() { return w.RichTextBox1->Text(); }
    int SelStart() { return w.RichTextBox1->SelStart(); }
    int SelLength() { return w.RichTextBox1->SelLength(); }
    std::optional<platform::OleColor> ColourAt(int start, int length) {
        w.RichTextBox1->SetSelStart(start);
        w.RichTextBox1->SetSelLength(length);
        return w.RichTextBox1->SelColor();
    }

    FindForm& f = platform::FormInstance<FindForm>();
};

enum Act { Next, All, Rep, RepAll, CaretToStart };

struct Case {
    const char* name;
    std::u16string text;
    const char16_t* find;
    const char16_t* replace;
    std::vector<Act> acts;
    std::u16string textAfter;
    int selStart, selLength;
    const char16_t* label1;
    const char16_t* label2;
    int foundCount, replacedCount;
};

TEST_F(FindFormTest, SearchesAndReplacementsAsTheButtonsDefineThem) {
    const Case cases[] = {
        {"match ending with the text", u"abcXYZ", u"xyz", u"", {Next}, u"abcXYZ", 3, 3, u"查找到符合条件的字符串1个。", u"", 1, 0},
        {"match that is the whole text", u"Hello", u"hELLO", u"", {Next}, u"Hello", 0, 5, u"查找到符合条件的字符串1个。", u"", 1, 0},
        {"lower case found by upper case", u"x abc", u"ABC", u"", {Next}, u"x abc", 2, 3, u"查找到符合条件的字符串1个。", u"", 1, 0},
        {"non-ASCII letters fold too", u"Straße ÄÖÜ", u"äöü", u"", {Next}, u"Straße ÄÖÜ", 7, 3, u"查找到符合条件的字符串1个。", u"", 1, 0},
        {"Chinese text", u"简体中文，中文", u"中文", u"", {Next, Next}, u"简体中文，中文", 5, 2, u"查找到符合条件的字符串2个。", u"", 2, 0},
        {"empty pane, find next", u"", u"a", u"", {Next}, u"", 0, 0, u"共查找到0个，查找完毕！", u"", 0, 0},
        {"empty pane, find all", u"", u"a", u"", {All}, u"", 0, 0, u"共查找到0个，查找完毕！", u"", 1, 0},
        // Three matches: the message says 3, the count is left at 4, and a
        // find next after it finds nothing more and says 4.
        {"find all counts one above", u"a-A-a", u"a", u"", {All}, u"a-A-a", 4, 1, u"共查找到3个，查找完毕！", u"", 4, 0},
        {"find next after find all", u"a-A-a", u"a", u"", {All, Next}, u"a-A-a", 4, 1, u"共查找到4个，查找完毕！", u"", 4, 0},
        // Never wraps to the top; from the start again after the caret moves.
        {"find next does not wrap", u"x x", u"x", u"", {Next, Next, Next, Next}, u"x x", 2, 1, u"共查找到2个，查找完毕！", u"", 2, 0},
        {"caret moved to the start", u"x x", u"x", u"", {Next, Next, Next, CaretToStart, Next}, u"x x", 0, 1, u"查找到符合条件的字符串3个。", u"", 3, 0},
        // Before any search, replace replaces nothing and selects the first
        // match; the next click replaces that one and selects the next.
        {"replace as the first search", u"a1 a2", u"a", u"b", {Rep}, u"a1 a2", 0, 1, u"", u"", 0, 0},
        {"replace twice from the start", u"a1 a2", u"a", u"b", {Rep, Rep}, u"b1 a2", 3, 1, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串1个。", 0, 1},
        {"replace after find all", u"a a a", u"a", u"b", {All, Rep}, u"a a a", 0, 1, u"共查找到3个，查找完毕！", u"", 4, 0},
        {"replace after find next", u"q a a", u"A", u"bb", {Next, Rep}, u"q bb a", 5, 1, u"查找到符合条件的字符串1个。", u"替换符合条件的字符串1个。", 1, 1},
        // Each match of the text as it was, once; the loop ends.
        {"replacement holding the search text", u"ab ab", u"ab", u"abab", {RepAll}, u"abab abab", 9, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串2个，替换完毕！", 0, 2},
        {"totals across replace and replace all", u"a a a a a", u"a", u"b", {Next, Rep, Rep, RepAll}, u"b b b b b", 9, 0, u"查找到符合条件的字符串1个。", u"替换符合条件的字符串5个，替换完毕！", 1, 5},
        {"replace all twice keeps the total", u"a a a", u"a", u"b", {RepAll, RepAll}, u"b b b", 0, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串3个，替换完毕！", 0, 3},
        {"empty replacement deletes", u"xaxbx", u"X", u"", {RepAll}, u"ab", 2, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串3个，替换完毕！", 0, 3},
        {"replacement bringing line breaks", u"a;b;c", u";", u"\r\n", {RepAll}, u"a\r\nb\r\nc", 6, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串2个，替换完毕！", 0, 2},
        {"replacement longer, matches side by side", u"aAa", u"a", u"bb", {RepAll}, u"bbbbbb", 6, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串3个，替换完毕！", 0, 3},
        {"Chinese replace all", u"简体中文简体", u"简体", u"繁體字", {RepAll}, u"繁體字中文繁體字", 8, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串2个，替换完毕！", 0, 2},
        {"across line breaks", u"ab\r\nab\nab", u"b", u"", {RepAll}, u"a\r\na\na", 6, 0, u"查找到符合条件的字符串0个。", u"替换符合条件的字符串3个，替换完毕！", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Open(c.text, QString::fromUtf16(c.find), QString::fromUtf16(c.replace));
        for (Act a : c.acts) {
            switch (a) {
            case Next: f.FindNext_Click(); break;
            case All: f.Findall_Click(); break;
            case Rep: f.Replace_Click(); break;
            case RepAll: f.ReplaceAll_Click(); break;
            case CaretToStart: w.RichTextBox1->SetSelStart(0); break;
            }
        }
        EXPECT_EQ(Text(), c.textAfter);
        EXPECT_EQ(SelStart(), c.selStart);
        EXPECT_EQ(SelLength(), c.selLength);
        EXPECT_EQ(f.Label1.Caption(), QString::fromUtf16(c.label1));
        EXPECT_EQ(f.Label2.Caption(), QString::fromUtf16(c.label2));
        EXPECT_EQ(f.FoundCount, c.foundCount);
        EXPECT_EQ(f.ReplacedCount, c.replacedCount);
    }
}

// Find all and replace all over texts with every kind of line break, against
// a plain forward search of the text alone: the same count, the same text,
// the caret after the last replacement.
TEST_F(FindFormTest, FindAllAndReplaceAllAgreeWithAPlainForwardSearch) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    auto findFrom = [&](const std::u16string& text, const std::u16string& find, std::size_t from) {
        for (std::size_t at = from; at + find.size() <= text.size(); ++at) {
            std::size_t k = 0;
            while (k < find.size() && lower(text[at + k]) == lower(find[k])) ++k;
            if (k == find.size()) return at;
        }
        return std::u16string::npos;
    };
    const std::u16string pieces[] = {u"a", u"b", u"A", u"中", u"\r\n", u"\n", u"\r", u"ab", u" "};
    const std::u16string finds[] = {u"a", u"ab", u"中a", u"Ab", u"b a"};
    const std::u16string replaces[] = {u"", u"x", u"aa", u"a\r\nb", u"\r", u"中"};
    std::mt19937 random(9);
    for (int round = 0; round < 60; ++round) {
        std::u16string text;
        const int length = 1 + static_cast<int>(random() % 120);
        for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
        const std::u16string& find = finds[random() % std::size(finds)];
        const std::u16string& replace = replaces[random() % std::size(replaces)];
        SCOPED_TRACE(::testing::Message() << "round " << round);

        int matches = 0;
        for (std::size_t at = findFrom(text, find, 0); at != std::u16string::npos;
             at = findFrom(text, find, at + find.size()))
            ++matches;
        std::u16string expected = text;
        std::size_t caret = 0;
        int replaced = 0;
        for (std::size_t at = findFrom(expected, find, 0); at != std::u16string::npos;
             at = findFrom(expected, find, caret)) {
            expected.replace(at, find.size(), replace);
            caret = at + replace.size();
            ++replaced;
        }

        SetUp();
        Open(text, QString::fromStdU16String(find), QString::fromStdU16String(replace));
        f.Findall_Click();
        EXPECT_EQ(f.FoundCount - 1, matches);
        EXPECT_EQ(Text(), text);
        f.ReplaceAll_Click();
        EXPECT_EQ(f.ReplacedCount, replaced);
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(w.RichTextBox1->TextLength(), static_cast<int>(expected.size()));
        if (replaced > 0) EXPECT_EQ(SelStart(), static_cast<int>(caret));
    }
}

// The searches of find all and replace all done one at a time, as their
// steps read, through the rich-text box's own selection calls on a second
// box: the search state they leave behind.
struct Steps {
    int searchStart = 0, searchEnd = 0, found = 0, replaced = 0;
};

// Before each search: start after the selection (at 1 before the first
// search), end at the text's end, the selection in red. Then the next match
// within that end, selected in red and, when `replace` is given, replaced.
bool SearchOnce(platform::RichTextBox& box, Steps& s, const QString& find, const QString* replace) {
    s.searchStart = s.searchStart == 0 ? 1 : box.SelStart() + box.SelLength() + 1;
    s.searchEnd = box.TextLength();
    box.SetSelColor(kRed);
    const QString text = QString::fromStdU16String(box.Text());
    const qsizetype at =
        s.searchStart - 1 > text.size() ? -1 : text.indexOf(find, s.searchStart - 1, Qt::CaseInsensitive);
    if (at < 0 || at + find.size() > s.searchEnd) return false;
    box.SetSelStart(static_cast<int>(at));
    box.SetSelLength(static_cast<int>(find.size()));
    box.SetSelColor(kRed);
    if (replace) {
        box.SetSelText(replace->toStdU16String());
        ++s.replaced;
    }
    return true;
}

void FindAllStepByStep(platform::RichTextBox& box, Steps& s, const QString& find) {
    s.found = 0;
    box.SetSelStart(0);
    do ++s.found;
    while (SearchOnce(box, s, find, nullptr));
}

void ReplaceAllStepByStep(platform::RichTextBox& box, Steps& s, const QString& find, const QString& replace) {
    box.SetSelStart(0);
    while (SearchOnce(box, s, find, &replace)) {
    }
}

// Every character's colour, font, size and weight, in the document's order.
std::vector<QString> Formats(const platform::RichTextBox& box) {
    std::vector<QString> out;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QString key = f.foreground().color().name() + u'|' + f.fontFamilies().toStringList().join(u',') +
                                u'|' + QString::number(f.fontPointSize()) + u'|' + QString::number(f.fontWeight());
            out.insert(out.end(), static_cast<std::size_t>(fragment.length()), key);
        }
        out.push_back(QStringLiteral("break"));
    }
    return out;
}

// Gives every seventh run of five characters a font, a size, a colour and
// bold, as a rich text document brings them.
void Decorate(platform::RichTextBox& box) {
    const int length = box.TextLength();
    for (int at = 3, k = 0; at + 5 < length; at += 35, ++k) {
        box.SetSelStart(at);
        box.SetSelLength(5);
        box.SetSelFontName(k % 2 ? QStringLiteral("AR PL UMing CN") : QStringLiteral("DejaVu Serif"));
        box.SetSelFontSize(k % 3 ? 12 : 15);
        box.SetSelColor(platform::RGB(0, 0, 200 + k % 50));
        box.SetSelBold(k % 2 == 0);
    }
    box.SetSelStart(0);
}

std::u16string Repeat(const std::u16string& piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Find all and then replace all over texts with thousands of matches leave
// the pane, its marks and formats, the caret and the search state just as the
// same searches made one at a time leave a second box.
TEST_F(FindFormTest, ManyMatchesLeaveWhatTheSearchesOneAtATimeLeave) {
    struct ManyCase {
        const char* name;
        std::u16string text;
        const char16_t* find;
        const char16_t* replace;
        bool rich;
    };
    std::u16string mixedBreaks;
    for (int i = 0; i < 1500; ++i) mixedBreaks += i % 3 == 0 ? u"ab\r\n" : i % 3 == 1 ? u"Ab中\n" : u"xab\r";
    const ManyCase cases[] = {
        {"thousands of matches, letter case ignored", Repeat(u"简ab中 AB,", 1500), u"aB", u"x", false},
        {"replacement holding the search text", Repeat(u"ab-", 2000), u"AB", u"abab", false},
        {"empty replacement", Repeat(u"中文ab", 2000), u"ab", u"", false},
        {"matches side by side", Repeat(u"a", 3001), u"A", u"bb", false},
        {"longer matches side by side, one left over", Repeat(u"aA", 1500) + u"a", u"aa", u"中", false},
        {"CR, LF and CR LF lines", mixedBreaks, u"AB", u"y", false},
        {"a search text ending in CR", mixedBreaks, u"b\r", u"-", false},
        {"a search text starting with LF", mixedBreaks, u"\nx", u"Q", false},
        {"a replacement bringing line breaks", mixedBreaks, u"b", u"\r\n", false},
        {"rich text keeps its formats", Repeat(u"简体ab中文AB繁體\r\n", 600), u"ab", u"甲乙丙", true},
        {"rich text, replacement shorter", Repeat(u"一二三ab四五\r\n", 700), u"AB", u"z", true},
    };
    for (const ManyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString find = QString::fromUtf16(c.find), replace = QString::fromUtf16(c.replace);
        platform::RichTextBox reference;
        reference.SetText(c.text);
        Open(c.text, find, replace);
        if (c.rich) {
            Decorate(*w.RichTextBox1);
            Decorate(reference);
            ASSERT_EQ(Formats(*w.RichTextBox1), Formats(reference));
        }
        Steps steps;

        f.Findall_Click();
        FindAllStepByStep(reference, steps, find);
        EXPECT_GT(steps.found, 500);
        EXPECT_EQ(Text(), reference.Text());
        EXPECT_EQ(Formats(*w.RichTextBox1), Formats(reference));
        EXPECT_EQ(SelStart(), reference.SelStart());
        EXPECT_EQ(SelLength(), reference.SelLength());
        EXPECT_EQ(f.FoundCount, steps.found);
        EXPECT_EQ(f.SearchStart, steps.searchStart);
        EXPECT_EQ(f.SearchEnd, steps.searchEnd);
        EXPECT_EQ(f.ReplaceMode, 0);
        EXPECT_EQ(f.Label1.Caption(), QStringLiteral("共查找到%1个，查找完毕！").arg(steps.found - 1));

        f.ReplaceAll_Click();
        ReplaceAllStepByStep(reference, steps, find, replace);
        EXPECT_EQ(Text(), reference.Text());
        EXPECT_EQ(w.RichTextBox1->TextLength(), reference.TextLength());
        EXPECT_EQ(Formats(*w.RichTextBox1), Formats(reference));
        EXPECT_EQ(SelStart(), reference.SelStart());
        EXPECT_EQ(SelLength(), reference.SelLength());
        EXPECT_EQ(f.ReplacedCount, steps.replaced);
        EXPECT_EQ(f.SearchStart, steps.searchStart);
        EXPECT_EQ(f.SearchEnd, steps.searchEnd);
        EXPECT_EQ(f.ReplaceMode, 1);
        EXPECT_EQ(f.Label1.Caption(), QStringLiteral("查找到符合条件的字符串%1个。").arg(steps.found));
        EXPECT_EQ(f.Label2.Caption(), QStringLiteral("替换符合条件的字符串%1个，替换完毕！").arg(steps.replaced));
        // The next search goes on from the caret as in the box searched step by step.
        f.FindNext_Click();
        EXPECT_EQ(SelStart(), reference.SelStart());
    }
}

// After a replace all over a long text the pane shows the caret at the last
// replacement once the events have run, and its text reads as replaced.
TEST_F(FindFormTest, AReplaceAllOverALongTextEndsWithTheCaretInView) {
    const std::u16string line = u"简体中文的一行字，宝玉在此。繁體中文转换测试文本，还有一些字。\r\n";
    Open(Repeat(line, 4000), QStringLiteral("宝玉"), QStringLiteral("宝二爷"));
    f.ReplaceAll_Click();
    ASSERT_EQ(f.ReplacedCount, 4000);
    for (int round = 0; round < 2000; ++round) QCoreApplication::processEvents();
    platform::RichTextBox& pane = *w.RichTextBox1;
    const QRect caret = pane.cursorRect();
    EXPECT_TRUE(pane.viewport()->rect().contains(caret.center())) << caret.y();
    EXPECT_GT(pane.verticalScrollBar()->value(), 0);
    // Each of the 3999 replacements before the last made the text one longer.
    EXPECT_EQ(SelStart(), static_cast<int>(Repeat(line, 3999).size() + 3999 + line.find(u"宝玉") + 3));
    const std::u16string after = Text();
    EXPECT_EQ(after.find(u"宝玉"), std::u16string::npos);
}

// A replace all is undone in one step, and the red marks of a find all with it.
TEST_F(FindFormTest, OneUndoTakesBackAWholeReplaceAll) {
    Open(u"a1\r\na2\na3", QStringLiteral("A"), QStringLiteral("bc"));
    f.ReplaceAll_Click();
    ASSERT_EQ(Text(), u"bc1\r\nbc2\nbc3");
    w.RichTextBox1->document()->undo();
    EXPECT_EQ(Text(), u"a1\r\na2\na3");
}

TEST_F(FindFormTest, ReplaceActsOnTheLastSearchsMatchNotOnTheUsersSelection) {
    Open(u"one two one", QStringLiteral("one"), QStringLiteral("1"));
    f.FindNext_Click();   // selects the first "one"
    // The user selects "two" meanwhile.
    w.RichTextBox1->SetSelStart(4);
    w.RichTextBox1->SetSelLength(3);
    f.Replace_Click();
    EXPECT_EQ(Text(), u"1 two one");
    EXPECT_EQ(SelStart(), 6);
    EXPECT_EQ(SelLength(), 3);
}

TEST_F(FindFormTest, MatchesStayRed) {
    Open(u"red a red b", QStringLiteral("RED"));
    const auto before = ColourAt(4, 1);
    f.Findall_Click();
    EXPECT_EQ(ColourAt(0, 3), std::optional<platform::OleColor>(kRed));
    EXPECT_EQ(ColourAt(6, 3), std::optional<platform::OleColor>(kRed));
    // Text between the matches keeps its colour.
    EXPECT_EQ(ColourAt(4, 1), before);
    EXPECT_NE(before, std::optional<platform::OleColor>(kRed));
}

TEST_F(FindFormTest, TypingClearsCountsAsEachBoxSays) {
    Open(u"a a a", QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_TRUE(f.FindNext.Enabled());
    f.FindNext_Click();
    f.Replace_Click();
    ASSERT_EQ(f.FoundCount, 1);
    ASSERT_EQ(f.ReplacedCount, 1);
    const QString line1 = f.Label1.Caption(), line2 = f.Label2.Caption();
    f.txtReplace.SetText(QStringLiteral("c"));
    EXPECT_EQ(f.ReplacedCount, 0);
    EXPECT_EQ(f.FoundCount, 1);
    EXPECT_EQ(f.Label1.Caption(), line1);
    EXPECT_EQ(f.Label2.Caption(), line2);
    f.txtFind.SetText(QStringLiteral("b"));
    EXPECT_EQ(f.FoundCount, 0);
    EXPECT_EQ(f.Label1.Caption(), QString());
    EXPECT_EQ(f.Label2.Caption(), QString());
    // An empty search text disables the four search buttons; the handlers
    // refuse it as well.
    f.txtFind.SetText(QString());
    for (platform::CommandButton* b : {&f.FindNext, &f.Findall, &f.Replace, &f.ReplaceAll}) EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(f.Cancel.Enabled());
    f.FindNext_Click();
    EXPECT_EQ(f.Label1.Caption(), QStringLiteral("请先输入要查找的字符再查找！"));
    f.ReplaceAll_Click();
    EXPECT_EQ(f.Label2.Caption(), QStringLiteral("请先输入要查找的字符再查找！"));
    EXPECT_EQ(Text(), u"b a a");
}

TEST_F(FindFormTest, ClosingAndReopeningKeepsWhereSearchesStand) {
    Open(u"x1 x2 x3", QStringLiteral("x"));
    f.FindNext_Click();
    f.FindNext_Click();
    ASSERT_EQ(SelStart(), 3);
    const int start = f.SearchStart, end = f.SearchEnd;
    f.Cancel_Click();
    EXPECT_FALSE(f.IsLoaded());
    f.Show();
    // Fresh boxes, buttons and lines; the caret at the start; the search
    // variables as they were.
    EXPECT_EQ(f.txtFind.Text(), QString());
    EXPECT_FALSE(f.FindNext.Enabled());
    EXPECT_EQ(f.Label1.Caption(), QString());
    EXPECT_EQ(f.FoundCount, 0);
    EXPECT_EQ(SelStart(), 0);
    EXPECT_EQ(SelLength(), 0);
    EXPECT_EQ(f.SearchStart, start);
    EXPECT_EQ(f.SearchEnd, end);
    EXPECT_TRUE(f.IsOnTop());
    EXPECT_FALSE(f.ShowInTaskbar());
    EXPECT_EQ(f.Outline(), FindForm::OutlinePoints());
    // The next find next starts at position 1.
    f.txtFind.SetText(QStringLiteral("x"));
    f.FindNext_Click();
    EXPECT_EQ(SelStart(), 0);
}

TEST_F(FindFormTest, EscClosesTheWindowWhenItIsActive) {
    Open(u"abc", QStringLiteral("b"));
    f.window()->activateWindow();
    QApplication::setActiveWindow(f.window());
    f.txtFind.SetFocus();
    QTest::keyClick(f.txtFind.widget(), Qt::Key_Escape);
    EXPECT_FALSE(f.IsLoaded());
}

TEST_F(FindFormTest, ASearchLeavesTheFocusInThePane) {
    Open(u"abc", QStringLiteral("b"));
    f.txtFind.SetFocus();
    f.FindNext_Click();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.RichTextBox1.data());
    EXPECT_TRUE(f.IsLoaded());
}

// Every search gives the pane the focus, and so asks for its window's
// activation. The window manager works through such requests after the click
// has ended; thousands of them took the focus back from the find window the
// user clicked next, and the typing meant for it replaced the selected match.
TEST_F(FindFormTest, AClickAsksForThePanesWindowOnceHoweverManyMatches) {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) text += u"ab ";
    int asked = 0;
    platform::RichTextBox::SetActivateHook([&](QWidget& top) {
        EXPECT_EQ(&top, w.RichTextBox1->window());
        ++asked;
    });
    struct Click {
        const char* name;
        void (FindForm::*handler)();
    };
    const Click clicks[] = {{"find all", &FindForm::Findall_Click},
                            {"replace all", &FindForm::ReplaceAll_Click},
                            {"find next", &FindForm::FindNext_Click}};
    for (const Click& click : clicks) {
        Open(text, QStringLiteral("ab"), QStringLiteral("ab"));
        QApplication::processEvents();
        asked = 0;
        (f.*click.handler)();
        EXPECT_EQ(asked, 1) << click.name;
        // Once events have run, the next request goes out again.
        QApplication::processEvents();
        w.RichTextBox1->SetFocus();
        EXPECT_EQ(asked, 2) << click.name;
        QApplication::processEvents();
    }
    platform::RichTextBox::SetActivateHook({});
}

TEST_F(FindFormTest, ReplacingWaitsWhileAConversionRuns) {
    Open(u"a a", QStringLiteral("a"), QStringLiteral("b"));
    f.FindNext_Click();
    {
        TextWork conversion;
        f.Replace_Click();
        f.ReplaceAll_Click();
        EXPECT_EQ(Text(), u"a a");
    }
    f.ReplaceAll_Click();
    EXPECT_EQ(Text(), u"b b");
}

}  // namespace
