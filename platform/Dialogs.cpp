#include "platform/Dialogs.h"

#include <algorithm>
#include <deque>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/System.h"

namespace platform {

namespace {

struct Script {
    bool active = false;
    std::deque<DialogAnswer> answers;
    std::vector<AskedDialog> asked;
    std::function<void(const AskedDialog&)> onAsked;
};

Script& TheScript() {
    static Script script;
    return script;
}

// The next scripted answer, or nothing when none is left (recorded as such).
std::optional<DialogAnswer> NextAnswer(AskedDialog asked) {
    Script& s = TheScript();
    std::optional<DialogAnswer> answer;
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    asked.answered = answer.has_value();
    s.asked.push_back(std::move(asked));
    if (s.onAsked) s.onAsked(s.asked.back());
    return answer;
}

// The answer of a message box closed without choosing a button.
int CancelAnswer(int buttons) {
    switch (buttons) {
    case vbOKOnly: return vbOK;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbCancel;
    }
}

QString DefaultTitle(const QString& title) { return title.isEmpty() ? QStringLiteral("Qorvela") : title; }

int RealMsgBox(const QString& prompt, int style, const QString& title) {
    const int buttons = style & 0xF;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(DefaultTitle(title));
    box.setText(prompt);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The buttons as a Simplified-Chinese system labels them, with their answers.
    struct Choice {
        const char16_t* text;
        int answer;
        QMessageBox::ButtonRole role;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case vbOKCancel: choices = {{u"确定", vbOK, QMessageBox::AcceptRole}, {u"取消", vbCancel, QMessageBox::RejectRole}}; break;
    case vbAbortRetryIgnore:
        choices = {{u"中止(&A)", vbAbort, QMessageBox::RejectRole},
                   {u"重试(&R)", vbRetry, QMessageBox::AcceptRole},
                   {u"忽略(&I)", vbIgnore, QMessageBox::AcceptRole}};
        break;
    case vbYesNoCancel:
        choices = {{u"是(&Y)", vbYes, QMessageBox::YesRole},
                   {u"否(&N)", vbNo, QMessageBox::NoRole},
                   {u"取消", vbCancel, QMessageBox::RejectRole}};
        break;
    case vbYesNo: choices = {{u"是(&Y)", vbYes, QMessageBox::YesRole}, {u"否(&N)", vbNo, QMessageBox::NoRole}}; break;
    case vbRetryCancel: choices = {{u"重试(&R)", vbRetry, QMessageBox::AcceptRole}, {u"取消", vbCancel, QMessageBox::RejectRole}}; break;
    default: choices = {{u"确定", vbOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const Choice& c : choices) made.emplace_back(box.addButton(QString::fromUtf16(c.text), c.role), c.answer);
    const int defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex < static_cast<int>(made.size()))
        box.setDefaultButton(static_cast<QPushButton*>(made[defaultIndex].first));
    // Esc and the close command give the box's cancel answer.
    const int cancel = CancelAnswer(buttons);
    for (const auto& [button, answer] : made)
        if (answer == cancel) box.setEscapeButton(button);
    box.exec();
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button) return answer;
    return cancel;
}

// "desc|patterns|desc|patterns|" as Qt name filters "desc (p1 p2)". A
// description that already ends in its own patterns in brackets, as
// "TEXT文件(*.txt)" does, is shown as it stands rather than with the
// patterns a second time.
QStringList NameFilters(const QString& filter) {
    static const QRegularExpression kSeparators(QStringLiteral("[;,]"));
    static const QRegularExpression kListed(QStringLiteral("[;, ]+"));
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(kSeparators, Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty()) patterns << pattern;
        }
        const QString& desc = parts[i];
        const QString joined = patterns.join(QLatin1Char(' '));
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && desc.endsWith(QLatin1Char(')')) &&
            desc.mid(open + 1, desc.size() - open - 2).split(kListed, Qt::SkipEmptyParts) == patterns) {
            out << desc.left(open) + QLatin1Char('(') + joined + QLatin1Char(')');
            continue;
        }
        out << desc + QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    return out;
}

// The result text of chosen paths: one path, or the folder and NUL + name
// for each of several.
FileDialogResult ResultOf(const QStringList& files, int filterIndex, int flags) {
    FileDialogResult result;
    if (files.isEmpty()) return result;
    result.accepted = true;
    result.filterIndex = filterIndex;
    const QString folder = QFileInfo(files.front()).absolutePath();
    if (files.size() == 1) {
        result.fileName = files.front();
    } else {
        result.fileName = folder;
        for (const QString& f : files) result.fileName += QChar(0) + QFileInfo(f).fileName();
    }
    // The dialog leaves its folder as the current one, unless told not to.
    if (!(flags & cdlOFNNoChangeDir)) ChDir(folder);
    return result;
}

// The files named in a file dialog's name box, as full paths: several names
// each in double quotes ("a.htm" "b.txt"), otherwise the whole text as one
// name; names without a folder are in `folder`.
QStringList TypedFiles(const QString& text, const QDir& folder) {
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        // Every second part lies between quotes; the others only separate.
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            if (!parts[i].isEmpty()) names << parts[i];
    } else if (!text.isEmpty()) {
        names << text;
    }
    QStringList paths;
    for (const QString& name : names) paths << QDir::cleanPath(folder.absoluteFilePath(name));
    return paths;
}

// The existing files that the name box of a file dialog names: every name
// the user typed or picked there. With `all`, nothing unless every name in
// the box is an existing file; otherwise names of no file are passed over.
QStringList NamedFiles(const QFileDialog& dialog, bool all) {
    const auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box) return {};
    QStringList files;
    for (const QString& path : TypedFiles(box->text(), dialog.directory())) {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            if (all) return {};
            continue;
        }
        if (!files.contains(path)) files << path;
    }
    return files;
}

// Qt's dialog takes a typed name only while its list shows that file, so a
// name that the current file type hides greys out the open button or is
// dropped from a selection in silence. In a dialog for several files every
// typed name of an existing file counts, whatever the file type: the open
// button is kept usable for them, and they make up the choice.
class TypedFilesKeeper : public QObject {
public:
    TypedFilesKeeper(QFileDialog& dialog, QPushButton* open) : QObject(&dialog), dialog_(dialog), open_(open) {}

    // Gives the open button back whenever the name box names existing files.
    void Allow() {
        if (!open_->isEnabled() && !NamedFiles(dialog_, true).isEmpty()) open_->setEnabled(true);
    }

protected:
    // The dialog greys the button out again on its own occasions (a click
    // in its list, its folder read anew); each time it is given back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == open_ && event->type() == QEvent::EnabledChange && !open_->isEnabled()) Allow();
        return false;
    }

private:
    QFileDialog& dialog_;
    QPushButton* open_;
};

void AcceptTypedFiles(QFileDialog& dialog) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!box || !open) return;
    auto* keeper = new TypedFilesKeeper(dialog, open);
    open->installEventFilter(keeper);
    // Connected after the dialog's own handler, so this one runs after it.
    QObject::connect(box, &QLineEdit::textChanged, keeper, &TypedFilesKeeper::Allow);
}

QStringList ChosenFiles(const QFileDialog& dialog) {
    const QStringList named = NamedFiles(dialog, false);
    return named.isEmpty() ? dialog.selectedFiles() : named;
}

FileDialogResult RealFileDialog(const FileDialogRequest& r) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(!r.title.isEmpty() ? r.title : r.save ? QStringLiteral("另存为") : QStringLiteral("打开"));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (r.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((r.flags & cdlOFNAllowMultiselect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (r.save && !(r.flags & cdlOFNOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (r.flags & cdlOFNNoDereferenceLinks) dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    const QStringList filters = NameFilters(r.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(r.filterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    const QFileInfo offered(r.fileName);
    QString folder = r.initDir;
    if (folder.isEmpty() && !r.fileName.isEmpty() && offered.isAbsolute()) folder = offered.absolutePath();
    if (folder.isEmpty()) folder = CurDir();
    dialog.setDirectory(folder);
    if (!r.fileName.isEmpty()) dialog.selectFile(offered.fileName());
    const bool several = !r.save && (r.flags & cdlOFNAllowMultiselect);
    if (several) AcceptTypedFiles(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    const int filterIndex = filters.isEmpty() ? r.filterIndex : static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return ResultOf(several ? ChosenFiles(dialog) : dialog.selectedFiles(), filterIndex > 0 ? filterIndex : r.filterIndex,
                    r.flags);
}

// The sixteen colours a font dialog offers, as the window system names them.
struct NamedColor {
    const char16_t* name;
    OleColor color;
};
constexpr NamedColor kFontColors[] = {
    {u"黑色", RGB(0, 0, 0)},         {u"褐红色", RGB(128, 0, 0)},   {u"绿色", RGB(0, 128, 0)},
    {u"橄榄色", RGB(128, 128, 0)},   {u"深蓝色", RGB(0, 0, 128)},   {u"紫色", RGB(128, 0, 128)},
    {u"深青色", RGB(0, 128, 128)},   {u"灰色", RGB(128, 128, 128)}, {u"银色", RGB(192, 192, 192)},
    {u"红色", RGB(255, 0, 0)},       {u"亮绿色", RGB(0, 255, 0)},   {u"黄色", RGB(255, 255, 0)},
    {u"蓝色", RGB(0, 0, 255)},       {u"紫红色", RGB(255, 0, 255)}, {u"水绿色", RGB(0, 255, 255)},
    {u"白色", RGB(255, 255, 255)},
};

std::optional<FontChoice> RealFontDialog(const FontChoice& initial, int flags) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("字体"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOption(QFontDialog::NoButtons, true);
    QFont start(initial.name);
    if (initial.size > 0) start.setPointSizeF(initial.size);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    start.setUnderline(initial.underline);
    start.setStrikeOut(initial.strikethru);
    fonts->setCurrentFont(start);
    layout->addWidget(fonts);
    QComboBox* colors = nullptr;
    if (flags & cdlCFEffects) {
        auto* row = new QFormLayout;
        colors = new QComboBox(&dialog);
        for (const NamedColor& c : kFontColors) {
            QPixmap swatch(16, 12);
            swatch.fill(ToQColor(c.color));
            colors->addItem(QIcon(swatch), QString::fromUtf16(c.name), static_cast<uint>(c.color));
        }
        const int at = colors->findData(static_cast<uint>(initial.color));
        colors->setCurrentIndex(at >= 0 ? at : 0);
        row->addRow(QStringLiteral("颜色(&C):"), colors);
        layout->addLayout(row);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont f = fonts->currentFont();
    FontChoice out = initial;
    out.name = f.family();
    out.size = f.pointSizeF();
    out.bold = f.bold();
    out.italic = f.italic();
    if (flags & cdlCFEffects) {
        out.underline = f.underline();
        out.strikethru = f.strikeOut();
        if (colors) out.color = colors->currentData().toUInt();
    }
    return out;
}

}  // namespace

// ---- Public calls ------------------------------------------------------------

int MsgBox(const QString& prompt, int style, const QString& title) {
    if (!DialogsScripted()) return RealMsgBox(prompt, style, title);
    AskedDialog asked;
    asked.kind = DialogKind::MsgBox;
    asked.title = DefaultTitle(title);
    asked.prompt = prompt;
    asked.style = style;
    const auto answer = NextAnswer(asked);
    return answer ? answer->button : CancelAnswer(style & 0xF);
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    if (!DialogsScripted()) return RealFileDialog(request);
    AskedDialog asked;
    asked.kind = request.save ? DialogKind::SaveFile : DialogKind::OpenFile;
    asked.title = request.title;
    asked.file = request;
    const auto answer = NextAnswer(asked);
    if (!answer || answer->cancel) return {};
    QStringList files = answer->files;
    // A single-file dialog takes only the first of several scripted paths.
    if (!(request.flags & cdlOFNAllowMultiselect) && files.size() > 1) files = files.mid(0, 1);
    return ResultOf(files, answer->filterIndex > 0 ? answer->filterIndex : request.filterIndex, request.flags);
}

std::optional<QString> BrowseForFolder(const QString& title) {
    if (!DialogsScripted()) {
        const QString folder = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), title, CurDir(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (folder.isEmpty()) return std::nullopt;
        return QDir::cleanPath(folder);
    }
    AskedDialog asked;
    asked.kind = DialogKind::Folder;
    asked.title = title;
    const auto answer = NextAnswer(asked);
    if (!answer || answer->cancel || answer->folder.isEmpty()) return std::nullopt;
    return QDir::cleanPath(answer->folder);
}

std::optional<FontChoice> ChooseFont(const FontChoice& initial, int flags) {
    if (!DialogsScripted()) return RealFontDialog(initial, flags);
    AskedDialog asked;
    asked.kind = DialogKind::Font;
    asked.font = initial;
    asked.flags = flags;
    const auto answer = NextAnswer(asked);
    if (!answer || answer->cancel) return std::nullopt;
    return answer->font;
}

// ---- Scripting -------------------------------------------------------------------

DialogAnswer DialogAnswer::Button(int button) {
    DialogAnswer a;
    a.button = button;
    return a;
}
DialogAnswer DialogAnswer::Cancel() {
    DialogAnswer a;
    a.cancel = true;
    a.button = vbCancel;
    return a;
}
DialogAnswer DialogAnswer::File(const QString& path, int filterIndex) { return Files({path}, filterIndex); }
DialogAnswer DialogAnswer::Files(const QStringList& paths, int filterIndex) {
    DialogAnswer a;
    a.files = paths;
    a.filterIndex = filterIndex;
    return a;
}
DialogAnswer DialogAnswer::Folder(const QString& path) {
    DialogAnswer a;
    a.folder = path;
    return a;
}
DialogAnswer DialogAnswer::Font(const FontChoice& font) {
    DialogAnswer a;
    a.font = font;
    return a;
}

ScriptedDialogs::ScriptedDialogs() {
    Script& s = TheScript();
    s.active = true;
    s.answers.clear();
    s.asked.clear();
}

ScriptedDialogs::~ScriptedDialogs() {
    Script& s = TheScript();
    s.active = false;
    s.answers.clear();
    s.asked.clear();
    s.onAsked = nullptr;
}

ScriptedDialogs& ScriptedDialogs::Answer(const DialogAnswer& answer) {
    TheScript().answers.push_back(answer);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::OnAsked(std::function<void(const AskedDialog&)> hook) {
    TheScript().onAsked = std::move(hook);
    return *this;
}

const std::vector<AskedDialog>& ScriptedDialogs::Asked() const { return TheScript().asked; }

int ScriptedDialogs::Remaining() const { return static_cast<int>(TheScript().answers.size()); }

bool DialogsScripted() { return TheScript().active; }

}  // namespace platform
