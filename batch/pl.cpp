#include "batch/pl.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "batch/ModDlgSelectFileInfo.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/Module2.h"
#include "engine/TextBox.h"
#include "engine/th.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Charset.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Rtf.h"
#include "platform/SafeWrite.h"
#include "platform/System.h"
#include "platform/Step.h"

using platform::RGB;

namespace {

constexpr platform::OleColor kWindowBack = 0x00FFECE1;   // light blue-grey
constexpr platform::OleColor kOrange = RGB(255, 128, 0);

const QString kPrompt = QStringLiteral("提示");

// The dialogs of the two ways of adding files: several files, shortcuts
// returned as themselves, no read-only box; the current folder is left at the
// selection's folder.
constexpr int kMultiSelectFlags = platform::cdlOFNExplorer | platform::cdlOFNNoDereferenceLinks |
                                  platform::cdlOFNAllowMultiselect | platform::cdlOFNHideReadOnly;

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

platform::Picture Pic(const char* name) {
    return platform::Picture::Load(QStringLiteral(":/pictures/") + QLatin1String(name));
}

using platform::Step;

// ---- Directions ---------------------------------------------------------------

using Routine = std::u16string (*)(const std::u16string&);
enum class CharsetStep { None, ToBig5, ToGb2312 };
struct Direction {
    const char16_t* text;
    Routine routine;
    CharsetStep charset;
};
const std::array<Direction, 8> kDirections{{
    {u"GBK简->BIG5", Mod::GbkToBig5, CharsetStep::ToBig5},
    {u"BIG5->GBK简", Mod::Big5ToGbkSimplified, CharsetStep::ToGb2312},
    {u"GBK繁->BIG5", Mod::GbkToBig5, CharsetStep::ToBig5},
    {u"BIG5->GBK繁", Mod::Big5ToGbkTraditional, CharsetStep::ToGb2312},
    {u"GBK简->GBK繁", Mod::GbkSimplifiedToTraditional, CharsetStep::None},
    {u"GBK繁->GBK简", Mod::GbkTraditionalToSimplified, CharsetStep::None},
    {u"字符->内码", Module2::CharsToInternalCode, CharsetStep::None},
    {u"内码->字符", Module2::InternalCodeToChars, CharsetStep::None},
}};

// The direction a text names exactly; nullptr for any other text.
const Direction* DirectionOf(const QString& text) {
    for (const Direction& d : kDirections)
        if (text == QString::fromUtf16(d.text)) return &d;
    return nullptr;
}

// Types that are never converted: only the last three characters count.
const std::array<const char*, 21> kRefusedTypes{"DOC", "EXE", "COM", "HLP", "BMP", "GIF", "ICO",
                                                "CHM", "RAR", "ZIP", "WPS", "OCX", "DLL", "FAX",
                                                "RES", "JPG", "ISO", "DAT", "XLS", "DBF", "DWG"};

bool IsRefused(const QString& path) {
    const QString tail = path.toUpper().right(3);
    for (const char* type : kRefusedTypes)
        if (tail == QLatin1String(type)) return true;
    return false;
}

bool IsWebPage(const QString& path) {
    const QString upper = path.toUpper();
    return upper.right(3) == QLatin1String("HTM") || upper.right(4) == QLatin1String("HTML");
}

// ---- File system -------------------------------------------------------------

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// A source must be a regular file that is not hidden: a pipe would block the
// load and a device never ends, so they count as missing.
bool IsPlainFile(const QString& path) {
    struct stat st {};
    if (::stat(Bytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return !QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
}

// Whether two paths name the very same file, however they are spelled
// (symbolic links, "..", "//", relative paths, hard links).
bool SameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(Bytes(a).constData(), &sa) != 0 || ::stat(Bytes(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(Bytes(path).constData(), &st) == 0;
}

// A symbolic link at the target name: a save would write through it into
// whatever file it points to, somewhere the user never chose.
bool IsSymLink(const QString& path) {
    struct stat st {};
    return ::lstat(Bytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether a save to `target` would replace a file that stands there and is
// not the source itself. A folder there only makes the save fail.
bool TakenByAnotherFile(const QString& entry, const QString& target) {
    struct stat st {};
    if (::lstat(Bytes(target).constData(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return !SameFile(entry, target);
}

// A converted name may only be used as a name within its folder.
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Renames without ever replacing a file of the new name.
bool RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = Bytes(from), t = Bytes(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that kind of rename: a hard link fails when the
    // name is taken.
    if (::link(f.constData(), t.constData()) == 0) {
        if (::unlink(f.constData()) == 0) return true;
        ::unlink(t.constData());  // keep the file under its old name only
        return false;
    }
    if (errno == EEXIST) return false;
    if (Exists(to)) return false;
    return ::rename(f.constData(), t.constData()) == 0;
}

// The text of the file being converted, as the charset rewriters see it:
// positions and selections count UTF-16 units of the whole text.
class WorkText final : public engine::TextBox {
public:
    std::u16string Text() const override { return text_; }
    void SetText(std::u16string text) {
        text_ = std::move(text);
        start_ = length_ = 0;
    }
    int SelStart() const override { return start_; }
    void SetSelStart(int start) override {
        start_ = std::clamp(start, 0, Size());
        length_ = 0;
    }
    int SelLength() const override { return length_; }
    void SetSelLength(int length) override { length_ = std::clamp(length, 0, Size() - start_); }
    std::u16string SelText() const override { return text_.substr(start_, length_); }
    void SetSelText(const std::u16string& text) override {
        text_.replace(start_, length_, text);
        start_ += static_cast<int>(text.size());
        length_ = 0;
    }

private:
    int Size() const { return static_cast<int>(text_.size()); }
    std::u16string text_;
    int start_ = 0, length_ = 0;
};

bool ReadFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Written beside the target and renamed over it only when complete.
bool WriteFile(const QString& path, const std::string& bytes) {
    return platform::SafeWrite(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

// ---- Design ---------------------------------------------------------------------

pl::pl() : Form(QStringLiteral("pl")) {
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Check2.Click = [this] { Check2_Click(); };
    List1.MouseMove = [this](int b, int s, float x, float y) { List1_MouseMove(b, s, x, y); };
    List2.MouseMove = [this](int b, int s, float x, float y) { List2_MouseMove(b, s, x, y); };
    Label14.MouseMove = [this](int b, int s, float x, float y) { Label14_MouseMove(b, s, x, y); };
    Label15.MouseMove = [this](int b, int s, float x, float y) { Label15_MouseMove(b, s, x, y); };
    Label14.MouseUp = [this](int b, int s, float x, float y) { Label14_MouseUp(b, s, x, y); };
    Label15.MouseUp = [this](int b, int s, float x, float y) { Label15_MouseUp(b, s, x, y); };
}

const std::vector<QPoint>& pl::OutlinePoints() {
    static const std::vector<QPoint> points{
        {0, 8},     {1, 6},     {3, 4},     {7, 2},     {496, 2},   {500, 0},
        {569, 0},   {573, 2},   {575, 5},   {575, 436}, {573, 438}, {571, 440},
        {569, 441}, {12, 441},  {6, 435},   {6, 432},   {0, 426},   {0, 8}};
    return points;
}

void pl::CreateControls() {
    SetCaption(QStringLiteral("批量转换"));
    SetSize(8655, 6660);
    SetBackColor(kWindowBack);
    SetPicture(Pic("batch_background.png"));
    SetIcon(Pic("icon64.png"));
    SetFont(QStringLiteral("宋体"), 9.75, platform::kGb2312Charset);

    const platform::Picture face = Pic("face_normal.png");
    auto button = [&](platform::CommandButton& b, int left, int top, const QString& caption) {
        b.Create(*this, left, top, 975, 315);
        b.SetStyle(1);
        b.SetCaption(caption);
        b.SetPicture(face);
    };
    auto label = [&](platform::Label& l, int left, int top, int width, int height, const QString& caption) {
        l.Create(*this, left, top, width, height);
        l.SetCaption(caption);
        l.SetBackStyle(0);
    };

    List1.Create(*this, 240, 750, 4035, 3210);
    List1.SetMultiSelect(2);
    List1.SetFont(QStringLiteral("Arial"), 9, platform::kDefaultCharset);
    // The header was written as BIG5 bytes; drawn with the BIG5 character set
    // it reads as traditional characters.
    label(Label2[0], 300, 510, 1845, 225,
          Q(codepage::decode936("\xA7\xE5\xB6\x71\xC2\xE0\xB4\xAB\xAD\xEC\xA4\xE5\xA5\xF3\xA6\x43\xAA\xED")));
    Label2[0].SetFont(QStringLiteral("PMingLiU"), 9, platform::kBig5Charset);
    List2.Create(*this, 4320, 750, 4125, 3210);
    List2.SetFont(QStringLiteral("Arial"), 9, platform::kDefaultCharset);
    label(Label2[1], 4260, 510, 1425, 225, QStringLiteral("转换文件列表"));
    label(Label5, 5670, 510, 1695, 195, QString());
    Label5.SetForeColor(kOrange);
    Label3.Create(*this, 360, 5295, 1005, 255);
    Label3.SetCaption(QStringLiteral("存放目录"));
    Label3.SetBackStyle(0);
    Text1.Create(*this, 1110, 5235, 4335, 285);
    Command2.Create(*this, 5430, 5250, 465, 285);
    Command2.SetStyle(1);
    Command2.SetPicture(Pic("small_open.png"));
    label(Label1, 360, 5745, 1275, 255, QStringLiteral("转换方向"));
    Combo2.Create(*this, 1110, 5655, 1785, 315);
    // The two captions' labels reach under the boxes beside them: their text
    // ends before the boxes begin.
    Label3.SetFitWidth(Text1.Left() - Label3.Left());
    Label1.SetFitWidth(Combo2.Left() - Label1.Left());
    Combo2.SetStyle(0);
    for (const Direction& d : kDirections) Combo2.AddItem(QString::fromUtf16(d.text));
    Combo2.SetText(QString::fromUtf16(kDirections[0].text));
    Check1.Create(*this, 3270, 5595, 225, 255);
    Check1.SetValue(platform::vbChecked);
    label(Label10, 3540, 5640, 1905, 255, QStringLiteral("转换文件内容"));
    Check2.Create(*this, 3270, 5925, 255, 255);
    label(Label11, 3540, 5970, 1455, 285, QStringLiteral("转换文件名"));
    button(Command1, 6360, 5280, QStringLiteral("批量添加"));
    button(Command7, 6360, 5655, QStringLiteral("中断转换"));
    button(Command4, 6360, 6030, QStringLiteral("开始转换"));
    button(Command3, 7440, 5280, QStringLiteral("清除文件"));
    Command3.SetToolTipText(QStringLiteral("删除选定的列表项"));
    button(Command5, 7440, 5655, QStringLiteral("全部清除"));
    Command5.SetToolTipText(QStringLiteral("清除全部列表项"));
    button(Command6, 7440, 6030, QStringLiteral("关   闭"));
    label(Label9, 330, 3990, 885, 255, QStringLiteral("警 告："));
    label(Label6[0], 720, 4200, 2595, 225, QStringLiteral("1、非文本文件不能转换！"));
    Label6[0].SetForeColor(kOrange);
    label(Label6[1], 720, 4410, 7665, 225,
          QStringLiteral("2、若不转换文件名，存放目录应选择与原文件不同的目录，以免覆盖原文件！"));
    Label6[1].SetForeColor(kOrange);
    label(Label7, 720, 4620, 7455, 435,
          QStringLiteral("3、为加快转换速度，在批量转换时，程序将不自动识别文件的内码，不提示转换方向错误。"
                         "转换前请注意选择好要转换的文件和转换方向！"));
    Label7.SetForeColor(kOrange);
    label(Label8, 330, 120, 1335, 285, QStringLiteral("批量转换"));
    Label8.SetFont(QStringLiteral("宋体"), 10.5, platform::kGb2312Charset);
    Label8.SetForeColor(platform::vbHighlightText);

    // Title glyphs in front of their hidden hover pictures.
    Label14.Create(*this, 7650, 30, 285, 315);
    Label14.SetBackStyle(0);
    Image1[2].Create(*this, 7680, 40, 285, 315);
    Image1[2].SetPicture(Pic("minimise_hover.png"));
    Image1[2].SetVisible(false);
    Label15.Create(*this, 8145, 60, 285, 315);
    Label15.SetBackStyle(0);
    Image2[2].Create(*this, 8110, 40, 285, 300);
    Image2[2].SetPicture(Pic("close_hover.png"));
    Image2[2].SetVisible(false);

    Image3.Create(*this, 180, 450, 8355, 6060);
    Image3.SetStretch(true);
    Image3.SetPicture(Pic("strip.png"));

    RichTextBox1 = new platform::RichTextBox(window());
    RichTextBox1->SetLeft(2550);
    RichTextBox1->SetTop(480);
    RichTextBox1->SetWidth(585);
    RichTextBox1->SetHeight(255);
    RichTextBox1->hide();

    CommonDialog1.Create(*this);
}

// ---- Life cycle ---------------------------------------------------------------------

void pl::Form_Load() {
    // 1. From here on failures are passed over.
    Step([] { platform::DoEventsNow(); });
    // Centred on the screen.
    Step([&] {
        SetLeft((platform::Screen::Width() - Width()) / 2);
        SetTop((platform::Screen::Height() - Height()) / 2);
    });
    // 2-4.
    Step([&] { SetOutline(OutlinePoints()); });
    Step([&] { Show(); });
    Mod::BatchMode = 2;
    // 5. Long paths scroll sideways.
    Step([&] { List1.SetHorizontalExtent(500); });
    Step([&] { List2.SetHorizontalExtent(500); });
}

void pl::Form_Unload(int& Cancel) {
    // A run reads its list and writes its files through this window: it keeps
    // the window until it has ended or been interrupted. When the program
    // ends the run sees it and stops.
    if (running_ && !platform::Ended()) {
        Cancel = 1;
        return;
    }
    Step([] {
        if (!platform::Ended()) platform::FormInstance<qvzh>().Show();
    });
}

// ---- Window frame ------------------------------------------------------------------------

void pl::Form_MouseDown(int, int, float, float) { StartDrag(); }

void pl::Form_MouseMove(int, int, float, float) {
    Image1[2].SetVisible(false);
    Image2[2].SetVisible(false);
}

void pl::Label14_MouseMove(int, int, float, float) { Image1[2].SetVisible(true); }

void pl::Label15_MouseMove(int, int, float, float) { Image2[2].SetVisible(true); }

void pl::Label14_MouseUp(int, int, float, float) {
    Image1[2].SetVisible(false);
    SetWindowState(1);
}

void pl::Label15_MouseUp(int, int, float, float) {
    if (running_) return;
    Unload();
}

// ---- Lists and switches ------------------------------------------------------------------

QString pl::StripPath(const QString& t) const {
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? t : t.mid(slash + 1);
}

void pl::Command1_Click() {
    if (running_) return;
    try {
        CommonDialog1.SetCancelError(true);
        CommonDialog1.SetMaxFileSize(32767);
        CommonDialog1.SetFlags(kMultiSelectFlags);
        CommonDialog1.SetDialogTitle(QStringLiteral("批量添加文件"));
        CommonDialog1.SetFilter(
            QStringLiteral("所有文件(*.*)|*.*|TEXT文件(*.txt)|*.txt|HTM文件(*.htm)|*.htm|RTF文件(*.rtf)|*.rtf|"));
        if (!CommonDialog1.ShowOpen()) return;
        const QString fileName = CommonDialog1.FileName();
        const ModDlgSelectFileInfo::FileSelection selection =
            ModDlgSelectFileInfo::SplitFileNames(fileName, ModDlgSelectFileInfo::DialogFolder(fileName));
        CommonDialog1.SetFileName(QString());
        for (int i = 1; i <= selection.Count; ++i) {
            List1.AddItem(selection.Folder + selection.Names[i]);
            if (Text1.Text().isEmpty()) Text1.SetText(selection.Folder);
        }
    } catch (const std::exception&) {
    }
}

void pl::Command2_Click() {
    if (running_) return;
    const std::optional<QString> folder = platform::BrowseForFolder(QStringLiteral("请选择文件目录并按确定键："));
    Text1.SetText(folder ? *folder : QString());
}

void pl::Command3_Click() {
    if (running_) return;
    Step([&] {
        for (int i = List1.ListCount() - 1; i >= 0; --i)
            if (List1.Selected(i)) List1.RemoveItem(i);
    });
}

void pl::Command5_Click() {
    if (running_) return;
    List1.Clear();
    List2.Clear();
}

void pl::Command6_Click() {
    if (running_) return;
    Unload();
}

void pl::Command7_Click() { StopFlag = 1; }

void pl::Check2_Click() {
    if (running_) return;
    if (Check2.Value() != platform::vbChecked || Check1.Value() == platform::vbChecked) return;
    const QString first = List1.ListCount() > 0 ? List1.List(0) : QString();
    Text1.SetText(first.left(first.size() - StripPath(first).size()));
}

void pl::List1_MouseMove(int, int, float X, float Y) { ListMouseMove(List1, X, Y); }

void pl::List2_MouseMove(int, int, float X, float Y) { ListMouseMove(List2, X, Y); }

void pl::ListMouseMove(platform::ListBox& list, float X, float Y) {
    const int x = static_cast<int>(std::lround(X / platform::Screen::TwipsPerPixelX()));
    const int y = static_cast<int>(std::lround(Y / platform::Screen::TwipsPerPixelY()));
    const int answer = list.ItemFromPoint(x, y);
    if (answer >= 65536) return;
    list.SetToolTipText(list.List(answer));
}

// ---- The batch run ------------------------------------------------------------------------

namespace {
// What a file's line in the result list adds when the file was not written.
const QString kNotRead = QStringLiteral("  (原文件无法读取，未转换)");
const QString kRejected = QStringLiteral("  (内码有误，未转换)");
const QString kSaveFailed = QStringLiteral("  (保存失败！)");
const QString kRenameFailed = QStringLiteral("  (改名失败！)");
const QString kKeptExisting = QStringLiteral("  (目标文件已存在，已跳过)");
const QString kInvalidName = QStringLiteral("  (转换后的文件名无效，未转换)");
const QString kTargetTaken = QStringLiteral("  (目标文件已存在，未转换)");
const QString kTargetIsLink = QStringLiteral("  (目标是符号链接，未转换)");
}  // namespace

void pl::SetRunControlsEnabled(bool enabled) {
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &List1, &Text1, &Command2, &Combo2, &Check1, &Check2, &Command1, &Command4, &Command3, &Command5,
             &Command6})
        Step([&] { c->SetEnabled(enabled); });
}

void pl::Command4_Click() {
    // One run at a time, and none while another piece of work converts text.
    if (running_ || TextWork::Running() || platform::Ended()) return;
    TextWork work;
    running_ = true;
    SetRunControlsEnabled(false);
    struct Done {
        pl& form;
        ~Done() {
            form.running_ = false;
            if (!platform::Ended() && form.IsLoaded()) form.SetRunControlsEnabled(true);
        }
    } done{*this};

    // 1.
    List2.Clear();
    // 2, 3. Until the loop a failing step is passed over.
    Step([] { platform::DoEventsNow(); });
    if (platform::Ended()) return;
    // 4.
    if (List1.ListCount() == 0) {
        platform::MsgBox(QStringLiteral("请先添加文件！"), platform::vbExclamation, kPrompt);
        return;
    }
    // 5.
    if (Text1.Text().isEmpty() && Check1.Value() == platform::vbChecked) {
        platform::MsgBox(QStringLiteral("请先输入或浏览选择文件存放目录！"), platform::vbExclamation, kPrompt);
        return;
    }
    // 6.
    Step([&] {
        if (!Text1.Text().endsWith(QLatin1Char('/'))) Text1.SetText(Text1.Text() + QLatin1Char('/'));
    });
    // 7. A target folder not yet there is made, one level only; failing that,
    // every save fails and says so in the result list.
    Step([&] {
        const QString folder = Text1.Text();
        if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    });
    // 8.
    if (Check1.Value() != platform::vbChecked && Check2.Value() != platform::vbChecked) {
        platform::MsgBox(QStringLiteral("请选择转换文件内容或转换文件名！"), platform::vbOKOnly, kPrompt);
        return;
    }

    OverwriteAllAnswer = 0;
    GiveUpAllAnswer = 0;
    ReplaceAllExisting = 0;
    SkipAllExisting = 0;
    ConvertEntries();
    if (platform::Ended()) return;

    // 18, 19.
    StopFlag = 0;
    OverwriteAllAnswer = 0;
    GiveUpAllAnswer = 0;
    ReplaceAllExisting = 0;
    SkipAllExisting = 0;
    Label5.SetCaption(QStringLiteral("转换结束！"));
}

void pl::ConvertEntries() {
    // 9. The number of entries is taken once; each is read by its index.
    const int n = List1.ListCount();
    for (int i = 0; i < n; ++i) {
        bool goOn = true;
        try {
            goOn = ConvertEntry(List1.List(i));
        } catch (const std::exception&) {
        }
        if (!goOn || platform::Ended()) return;
        // 17. An interrupt is seen after the file it came during.
        if (StopFlag == 1) return;
    }
}

pl::SameFileAnswer pl::AskOverwrite(const QString& entry) {
    if (OverwriteAllAnswer == 1) return SameFileAnswer::Overwrite;
    if (GiveUpAllAnswer == 1) return SameFileAnswer::Skip;
    // No is the default, here and for all the other files: Enter never
    // overwrites a source.
    const int answer = platform::MsgBox(QStringLiteral("警告！\r\n") + StripPath(entry) +
                                            QStringLiteral("与源文件在同一目录中！\r\n如果继续则会覆盖源文件,覆盖吗？"),
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                        kPrompt);
    if (answer == platform::vbYes) {
        if (OverwriteAllAnswer != 2)
            OverwriteAllAnswer = platform::MsgBox(QStringLiteral("所有文件都覆盖保存吗？"),
                                                  platform::vbYesNo | platform::vbExclamation |
                                                      platform::vbDefaultButton2,
                                                  kPrompt) == platform::vbYes ? 1 : 2;
        return SameFileAnswer::Overwrite;
    }
    if (GiveUpAllAnswer != 2)
        GiveUpAllAnswer = platform::MsgBox(QStringLiteral("所有同目录文件都放弃吗？"),
                                           platform::vbYesNo | platform::vbExclamation,
                                           kPrompt) == platform::vbYes ? 1 : 2;
    return SameFileAnswer::Skip;
}

bool pl::AskReplaceExisting(const QString& target) {
    if (ReplaceAllExisting == 1) return true;
    if (SkipAllExisting == 1) return false;
    // No is the default: Enter never costs a file.
    const int answer = platform::MsgBox(target + QStringLiteral("\r\n目标文件已存在，覆盖吗？"),
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                        kPrompt);
    if (answer == platform::vbYes) {
        if (ReplaceAllExisting != 2)
            ReplaceAllExisting = platform::MsgBox(QStringLiteral("所有已存在的目标文件都覆盖吗？"),
                                                  platform::vbYesNo | platform::vbExclamation |
                                                      platform::vbDefaultButton2,
                                                  kPrompt) == platform::vbYes ? 1 : 2;
        return true;
    }
    if (SkipAllExisting != 2)
        SkipAllExisting = platform::MsgBox(QStringLiteral("所有已存在的目标文件都跳过吗？"),
                                           platform::vbYesNo | platform::vbExclamation,
                                           kPrompt) == platform::vbYes ? 1 : 2;
    return false;
}

bool pl::ConvertEntry(const QString& entry) {
    const bool contents = Check1.Value() == platform::vbChecked;
    const bool names = Check2.Value() == platform::vbChecked;

    // ---- Checking phase ----
    // 10. Only regular, visible files are sources.
    if (!IsPlainFile(entry)) {
        platform::MsgBox(entry + QStringLiteral("原文件不存在!"), platform::vbOKOnly, kPrompt);
        return true;
    }
    // 11. A copy that would replace its source needs the user's Yes. Besides
    // the same text, any other spelling of the same file counts.
    if (!names) {
        const QString target = Text1.Text() + StripPath(entry);
        if (entry.toUpper() == target.toUpper() || SameFile(entry, target)) {
            if (AskOverwrite(entry) == SameFileAnswer::Skip) return true;
        }
    }
    // 12.
    if (IsRefused(entry)) {
        platform::MsgBox(StripPath(entry) + QStringLiteral("不能批量转换！跳过此文件！"), platform::vbExclamation,
                         kPrompt);
        return true;
    }

    // ---- Converting phase ----
    const Direction* direction = DirectionOf(Combo2.Text());
    // 13.
    Mod::BatchMode = 2;
    SourceName = StripPath(entry);
    // 14. The name pass.
    TargetName = SourceName;
    if (names && direction) {
        TargetName = Q(direction->routine(SourceName.toStdU16String()));
        if (platform::Ended()) return false;
        // A converted name is used only as a name within the folder: "内码->字符"
        // can make "../x", "/etc/x" or nothing at all of it.
        if (!IsPlainName(TargetName)) {
            platform::MsgBox(SourceName + QStringLiteral("转换后的文件名无效！跳过此文件！"), platform::vbExclamation,
                             kPrompt);
            // The converted name is no path to show: the source's line says it.
            if (!platform::Ended()) List2.AddItem(entry + kInvalidName);
            return true;
        }
    }

    // 15. Names only: the file gets its new name in its own folder.
    if (!contents) {
        const QString folder = entry.left(entry.size() - SourceName.size());
        Text1.SetText(folder);
        const QString target = folder + TargetName;
        if (TargetName == SourceName) {
            List2.AddItem(target);
            return true;
        }
        // Renaming onto a taken name would destroy the other file.
        if (Exists(target)) {
            platform::MsgBox(target + QStringLiteral("已存在！跳过此文件！"), platform::vbExclamation, kPrompt);
            if (!platform::Ended()) List2.AddItem(target + kTargetTaken);
            return true;
        }
        List2.AddItem(RenameNoReplace(entry, target) ? target : target + kRenameFailed);
        return true;
    }

    // 16. Contents.
    platform::RichTextBox* box = RichTextBox1;
    if (!box) return true;
    const QString target = Text1.Text() + TargetName;
    // With the name converted to itself the copy would replace its source
    // just the same; it needs the same Yes.
    if (names && SameFile(entry, target) && AskOverwrite(entry) == SameFileAnswer::Skip) return true;
    // The copy goes into the target folder, never through a link lying there
    // into a file elsewhere; the link and what it points to stay as they are.
    if (IsSymLink(target)) {
        platform::MsgBox(target + QStringLiteral("是符号链接！跳过此文件！"), platform::vbExclamation, kPrompt);
        if (!platform::Ended()) List2.AddItem(target + kTargetIsLink);
        return true;
    }
    // 16.1. A file that cannot be read leaves nothing under its target name,
    // neither the previous file's text nor an empty one. An RTF document goes
    // through the rich-text box, which reads it; any other file is plain code
    // page 936 text, which the box would hold and give back unchanged, so it
    // is held as text alone: filling the box's document twice per file would
    // cost more than the conversion itself.
    WorkText work;
    QByteArray bytes;
    const bool read = ReadFile(entry, bytes);
    const bool rich = read && platform::rtf::IsRtf(bytes);
    const bool loaded = read && (!rich || box->LoadFile(entry));
    // 16.2. The status line tells of the contents pass, whether or not this
    // file could be loaded.
    Label5.SetCaption(QStringLiteral("转换进行......"));
    if (!loaded) {
        List2.AddItem(target + kNotRead);
        return true;
    }
    if (rich) {
        work.SetText(box->Text());
    } else {
        work.SetText(codepage::decode936(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    bytes = QByteArray();
    // 16.3.
    Mod::TextToConvert = work.Text();
    // 16.4. Setting the converted text drops an RTF source's formatting.
    bool keepsFormatting = rich;
    if (direction) {
        Module2::InternalCodeError = 0;
        std::u16string converted = direction->routine(Mod::TextToConvert);
        if (platform::Ended() || !RichTextBox1) return false;
        if (direction->routine == Module2::InternalCodeToChars && Module2::InternalCodeError == 1) {
            List2.AddItem(target + kRejected);
            return true;
        }
        work.SetText(std::move(converted));
        keepsFormatting = false;
        if (IsWebPage(entry)) {
            if (direction->charset == CharsetStep::ToBig5) Step([&] { th::RewriteCharsetToBig5(work); });
            if (direction->charset == CharsetStep::ToGb2312) Step([&] { th::RewriteCharsetToGb2312(work); });
        }
    }
    // 16.5. An entry ending in the separator names no file to write.
    if (StripPath(entry).isEmpty()) return true;
    // A file already at the target name, the user's own or a copy this run
    // wrote from another source of the same name, is replaced only after a
    // Yes; a No writes nothing and says so. The source itself had its own
    // question above. Asked only now, when there is something to write.
    if (TakenByAnotherFile(entry, target)) {
        const bool replace = AskReplaceExisting(target);
        if (platform::Ended() || !RichTextBox1) return false;
        if (!replace) {
            List2.AddItem(target + kKeptExisting);
            return true;
        }
    }
    // 16.6. The type follows the source's name. Every save is written beside
    // the target and renamed over it, so a failed save leaves the old file
    // as it was.
    const bool asRtf = StripPath(entry).toUpper().right(3) == QLatin1String("RTF");
    bool saved = false;
    if (asRtf) {
        if (!keepsFormatting) box->SetText(work.Text());
        saved = box->SaveFile(target, platform::RichTextBox::rtfRTF);
    } else {
        saved = WriteFile(target, codepage::encode936(work.Text()));
    }
    // 16.7.
    List2.AddItem(saved ? target : target + kSaveFailed);
    return true;
}
