#include "mainwindow/FindForm.h"

#include <exception>

#include "mainwindow/TextWork.h"
#include "mainwindow/WindowPictures.h"
#include "platform/Charset.h"
#include "mainwindow/qvzh.h"
#include "platform/RichTextBox.h"
#include "platform/System.h"
#include "platform/Step.h"

using platform::RGB;

namespace {

constexpr platform::OleColor kNavy = RGB(0, 0, 128);
constexpr platform::OleColor kButtonColour = RGB(232, 238, 240);
constexpr platform::OleColor kRed = 255;

platform::RichTextBox* Pane() { return platform::FormInstance<qvzh>().RichTextBox1; }

QString Number(std::int32_t n) { return QString::number(n); }

QString FoundSoFar(std::int32_t n) { return QStringLiteral("查找到符合条件的字符串") + Number(n) + QStringLiteral("个。"); }
QString ReplacedSoFar(std::int32_t n) { return QStringLiteral("替换符合条件的字符串") + Number(n) + QStringLiteral("个。"); }
QString FoundInAll(std::int32_t n) { return QStringLiteral("共查找到") + Number(n) + QStringLiteral("个，查找完毕！"); }
QString ReplacedInAll(std::int32_t n) {
    return QStringLiteral("替换符合条件的字符串") + Number(n) + QStringLiteral("个，替换完毕！");
}

using platform::Step;

}  // namespace

FindForm::FindForm() : Form(QStringLiteral("FindForm")) {
    FindNext.Click = [this] { FindNext_Click(); };
    Findall.Click = [this] { Findall_Click(); };
    Replace.Click = [this] { Replace_Click(); };
    ReplaceAll.Click = [this] { ReplaceAll_Click(); };
    Cancel.Click = [this] { Cancel_Click(); };
    txtFind.Change = [this] { txtFind_Change(); };
    txtReplace.Change = [this] { txtReplace_Change(); };
}

const std::vector<QPoint>& FindForm::OutlinePoints() {
    static const std::vector<QPoint> points{{0, 9},     {1, 7},     {3, 5},     {6, 2},     {278, 2},
                                            {280, 0},   {351, 0},   {353, 1},   {354, 2},   {355, 4},
                                            {356, 5},   {356, 160}, {355, 161}, {354, 162}, {351, 166},
                                            {12, 166},  {6, 160},   {6, 156},   {0, 150},   {0, 7}};
    return points;
}

void FindForm::CreateControls() {
    SetCaption(QStringLiteral("查找"));
    SetShowInTaskbar(false);
    SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    SetPicture(WindowPictures::DialogBackground());
    // Opens over the middle of the screen.
    SetSize(5400, 5400);
    Move((platform::Screen::Width() - 5400) / 2, (platform::Screen::Height() - 2500) / 2);

    Label3.Create(*this, 210, 120, 1425, 195);
    Label3.SetBackStyle(0);
    Label3.SetFont(QStringLiteral("宋体"), 10.5, platform::kGb2312Charset);
    Label3.SetForeColor(platform::vbHighlightText);
    Label3.SetCaption(QStringLiteral("查找--替换"));

    lblfind.Create(*this, 330, 630, 855, 255);
    lblfind.SetBackStyle(0);
    lblfind.SetAutoSize(true);
    lblfind.SetCaption(QStringLiteral("寻找字符"));
    txtFind.Create(*this, 1200, 570, 2775, 285);
    txtFind.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    lblReplace.Create(*this, 330, 1110, 855, 255);
    lblReplace.SetBackStyle(0);
    lblReplace.SetCaption(QStringLiteral("替换字符"));
    txtReplace.Create(*this, 1200, 1050, 2745, 285);

    struct Button {
        platform::CommandButton& button;
        int top;
        const char16_t* caption;
        bool enabled;
    };
    const Button buttons[] = {
        {FindNext, 480, u"寻  找", false},  {Findall, 870, u"全文寻找", false},
        {Replace, 1260, u"替  换", false},  {ReplaceAll, 1650, u"全部替换", false},
        {Cancel, 2040, u"关  闭", true},
    };
    for (const Button& b : buttons) {
        b.button.Create(*this, 4110, b.top, 1050, 300);
        b.button.SetStyle(1);
        b.button.SetBackColor(kButtonColour);
        b.button.SetPicture(WindowPictures::ButtonFace());
        b.button.SetCaption(QString::fromUtf16(b.caption));
        b.button.SetEnabled(b.enabled);
    }
    Cancel.SetCancel(true);

    // The status lines hold one line each, and their counts can grow: a long
    // one is drawn a little smaller rather than losing its end.
    Label1.Create(*this, 390, 1590, 3510, 225);
    Label1.SetBackStyle(0);
    Label1.SetForeColor(kNavy);
    Label1.SetFitWidth(Label1.Width());
    Label2.Create(*this, 390, 1830, 3510, 225);
    Label2.SetBackStyle(0);
    Label2.SetForeColor(kNavy);
    Label2.SetFitWidth(Label2.Width());

    Image1.Create(*this, 210, 450, 5025, 1940);
    Image1.SetStretch(true);
    Image1.SetPicture(WindowPictures::Panel());
}

void FindForm::Form_Load() {
    Step([&] { SetSize(5400, 5400); });
    Step([&] { SetOutline(OutlinePoints()); });
    FoundCount = 0;
    ReplacedCount = 0;
    Step([] {
        if (auto* pane = Pane()) pane->SetSelStart(0);
    });
    Step([&] { StayOnTop(); });
    // SearchStart, SearchEnd and ReplaceMode keep their values from earlier openings.
}

void FindForm::Form_MouseDown(int, int, float, float) { StartDrag(); }

// One click's many searches: the window keeps its copy of the pane's text
// meanwhile, and the pane lays itself out once, at the end.
class FindForm::Batch {
public:
    explicit Batch(FindForm& form) : form_(form), outer_(form.batch_) {
        form_.batch_ = true;
        if (platform::RichTextBox* pane = Pane()) pane_.emplace(*pane);
    }
    ~Batch() {
        pane_.reset();
        form_.batch_ = outer_;
        if (!outer_) form_.mirror_.reset();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    FindForm& form_;
    bool outer_;
    std::optional<platform::RichTextBox::Batch> pane_;
};

namespace {
// Characters the pane turns into or reads as line breaks: a replacement or
// match holding one may not read back as it was written.
bool ReadsBackAsWritten(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC)
            return false;
    }
    return true;
}
}  // namespace

qsizetype FindForm::Search(platform::RichTextBox& pane, const QString& strFind, qsizetype from, qsizetype& length) {
    // Letter case is ignored by Unicode case folding (Qt::CaseInsensitive
    // folds each character on both sides before comparing).
    if (mirror_ && from >= mirror_->frontier) {
        length = mirror_->base.size() + mirror_->shift;
        if (from > length) return -1;
        const qsizetype at = mirror_->base.indexOf(strFind, from - mirror_->shift, Qt::CaseInsensitive);
        return at < 0 ? -1 : at + mirror_->shift;
    }
    QString text = QString::fromStdU16String(pane.Text());
    length = text.size();
    const qsizetype at = from > length ? -1 : text.indexOf(strFind, from, Qt::CaseInsensitive);
    if (batch_) mirror_ = Mirror{std::move(text), 0, 0};
    return at;
}

void FindForm::FollowReplacement(platform::RichTextBox& pane, qsizetype at, const QString& strFind,
                                 qsizetype removed, const QString& strReplace) {
    if (!mirror_) return;
    const qsizetype length = mirror_->base.size() + mirror_->shift - removed + strReplace.size();
    const qsizetype end = at + strReplace.size();
    // The pane must hold just what was written, the caret after it;
    // otherwise the next search reads the text afresh.
    if (!ReadsBackAsWritten(strFind) || !ReadsBackAsWritten(strReplace) || pane.TextLength() != length ||
        pane.SelStart() != end) {
        mirror_.reset();
        return;
    }
    mirror_->shift += strReplace.size() - removed;
    mirror_->frontier = end;
}

bool FindForm::FindString(const QString& strFind, const QString& strReplace, std::int32_t lngStart,
                          std::int32_t lngEnd) {
    platform::RichTextBox* pane = Pane();
    if (!pane) return false;
    // 1. The main window becomes the active window; this one stays on top.
    pane->SetFocus();
    // 2.
    if (lngStart < 1) return false;
    qsizetype length = 0;
    const qsizetype at = Search(*pane, strFind, lngStart - 1, length);
    // 3.
    if (at < 0) return false;
    const std::int64_t pos = at + 1;
    // 4. A match that reaches past the end the search was prepared for.
    if (pos + strFind.size() - 1 > lngEnd) return false;
    // 5.
    pane->SetSelStart(static_cast<int>(pos - 1));
    pane->SetSelLength(static_cast<int>(strFind.size()));
    pane->SetSelColor(kRed);
    // 6.
    if (ReplaceMode == 1) {
        pane->SetSelText(strReplace.toStdU16String());
        FollowReplacement(*pane, at, strFind, strFind.size(), strReplace);
        ++ReplacedCount;
        Label1.SetCaption(FoundSoFar(FoundCount));
        Label2.SetCaption(ReplacedSoFar(ReplacedCount));
    }
    return true;
}

void FindForm::PrepareSearch() {
    platform::RichTextBox* pane = Pane();
    if (!pane) return;
    SearchStart = SearchStart == 0 ? 1 : pane->SelStart() + pane->SelLength() + 1;
    SearchEnd = pane->TextLength();
    pane->SetSelColor(kRed);
}

bool FindForm::SearchTextMissing(platform::Label& status) {
    if (!txtFind.Text().isEmpty()) return false;
    status.SetCaption(QStringLiteral("请先输入要查找的字符再查找！"));
    return true;
}

void FindForm::FindNext_Click() {
    if (SearchTextMissing(Label1)) return;
    SetCaption(QStringLiteral("查找"));
    ReplaceMode = 0;
    PrepareSearch();
    if (FindString(txtFind.Text(), txtReplace.Text(), SearchStart, SearchEnd)) {
        ++FoundCount;
        Label1.SetCaption(FoundSoFar(FoundCount));
    } else {
        // The selection stays: every further click says the same until the
        // caret is moved.
        Label1.SetCaption(FoundInAll(FoundCount));
    }
}

void FindForm::Findall_Click() {
    if (SearchTextMissing(Label1)) return;
    FoundCount = 0;
    ReplaceMode = 0;
    SetCaption(QStringLiteral("全文查找"));
    if (auto* pane = Pane()) pane->SetSelStart(0);
    const QString find = txtFind.Text(), replace = txtReplace.Text();
    Batch batch(*this);
    // The count goes up before every search, the last, fruitless one too: it
    // ends one above the number of matches.
    do {
        PrepareSearch();
        ++FoundCount;
    } while (FindString(find, replace, SearchStart, SearchEnd));
    Label1.SetCaption(FoundInAll(FoundCount - 1));
}

void FindForm::Replace_Click() {
    if (SearchTextMissing(Label2)) return;
    // Replacing waits while a conversion works on the pane's text.
    if (TextWork::Running()) return;
    SetCaption(QStringLiteral("替换"));
    platform::RichTextBox* pane = Pane();
    if (!pane) return;
    pane->SetSelStart(0);
    const QString find = txtFind.Text(), replace = txtReplace.Text();
    // The match of the last search, found again from where that search began.
    // Before any search there is none.
    ReplaceMode = 1;
    Step([&] {
        if (SearchStart >= 1) FindString(find, replace, SearchStart, SearchEnd);
    });
    // The next match, selected in red but not counted.
    Step([&] { PrepareSearch(); });
    ReplaceMode = 0;
    Step([&] { FindString(find, replace, SearchStart, SearchEnd); });
}

void FindForm::ReplaceAll_Click() {
    if (SearchTextMissing(Label2)) return;
    if (TextWork::Running()) return;
    ReplaceMode = 1;
    if (auto* pane = Pane()) pane->SetSelStart(0);
    const QString find = txtFind.Text(), replace = txtReplace.Text();
    Batch batch(*this);
    // Each search begins just after the text put in, so a replacement is
    // never searched again and the loop ends.
    do {
        PrepareSearch();
    } while (FindString(find, replace, SearchStart, SearchEnd));
    Label2.SetCaption(ReplacedInAll(ReplacedCount));
}

void FindForm::txtFind_Change() {
    const bool any = !txtFind.Text().isEmpty();
    FindNext.SetEnabled(any);
    Findall.SetEnabled(any);
    Replace.SetEnabled(any);
    ReplaceAll.SetEnabled(any);
    Label1.SetCaption(QString());
    Label2.SetCaption(QString());
    FoundCount = 0;
    ReplacedCount = 0;
}

void FindForm::txtReplace_Change() { ReplacedCount = 0; }

void FindForm::Cancel_Click() {
    StayOnTop();
    Unload();
}
