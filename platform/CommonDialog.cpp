/*
 * Makes the common dialog control, which has no face of its own. Its settings live on the Control
 * object, and its widget is only a hidden marker that the control has been created. Every property
 * goes through S(), which touches widget() so that an unloaded form is loaded first; OnDetach
 * resets the settings when the form lets go of the control. ShowOpen and ShowSave build a
 * FileDialogRequest from the settings, move its starting place out of any kept-out folder, show
 * the dialog, and copy the chosen name and filter back only when the user accepts. ShowFont hands
 * the current font values to ChooseFont and takes back its choice the same way. The kept-out
 * folders form a single list shared by every dialog for the whole run.
 */
#include "platform/CommonDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include "platform/ControlWidget.h"
#include "platform/System.h"

namespace platform {

namespace {
// The control has no face; this invisible window only marks it as created.
class DialogWidget : public detail::Hooked<QWidget> {
public:
    explicit DialogWidget(QWidget* parent) : Hooked<QWidget>(parent) {}
};

// A function-local static, created on first use and shared by all dialogs. Entries are only ever
// added to it.
QStringList& KeptOut() {
    static QStringList folders;
    return folders;
}

bool IsKeptOut(const QString& path) {
    if (path.isEmpty()) return false;
    // Relative paths are resolved against the current folder and cleaned, so they compare in the
    // same form the folders were stored in.
    const QString clean = QDir::cleanPath(QDir(CurDir()).absoluteFilePath(path));
    for (const QString& folder : KeptOut())
        if (clean == folder || clean.startsWith(folder + QLatin1Char('/'))) return true;
    return false;
}

// Where a dialog asked with these settings opens never lies in a kept-out
// folder: it opens in the current folder, the one the user last saw, with only
// the offered file's name; or in the home folder should the current folder be
// kept out too.
void KeepOutOfHiddenFolders(FileDialogRequest& request) {
    const QFileInfo offered(request.fileName);
    // Only an absolute file name can place the dialog inside a folder. A bare name says nothing
    // about where it opens.
    const bool nameInside = offered.isAbsolute() && IsKeptOut(offered.absolutePath());
    // The starting folder is chosen in this order: InitDir if set, then the folder of an absolute
    // file name, then the current folder.
    const QString start = !request.initDir.isEmpty() ? request.initDir
                          : offered.isAbsolute()     ? offered.absolutePath()
                                                     : CurDir();
    if (nameInside) request.fileName = offered.fileName();
    // Example: InitDir is empty and FileName is "/s/h/a.txt", with "/s/h" kept out. FileName
    // becomes "a.txt", and because "/s/h" is kept out, InitDir becomes the current folder, or the
    // home folder if that is kept out as well.
    if (IsKeptOut(start)) request.initDir = IsKeptOut(CurDir()) ? QDir::homePath() : CurDir();
}
}  // namespace

// Empty names are ignored, and a folder already in the list is not added again.
void CommonDialog::KeepStartOutOf(const QString& folder) {
    if (folder.isEmpty()) return;
    const QString clean = QDir::cleanPath(QDir(CurDir()).absoluteFilePath(folder));
    if (!KeptOut().contains(clean)) KeptOut().append(clean);
}

QWidget* CommonDialog::MakeWidget(QWidget* parent) { return new DialogWidget(parent); }

// Made with zero size and hidden, so the control never shows on the form.
void CommonDialog::Create(ControlParent parent) {
    Control::Create(parent, 0, 0, 0, 0);
    if (QWidget* w = widget()) w->hide();
}

// Resets every setting to its default, MaxFileSize 260 among them, each time the form lets go of
// the control.
void CommonDialog::OnDetach() { settings_ = Settings(); }

CommonDialog::Settings& CommonDialog::S() const {
    // Returns the mutable member, which is how the const getters can give out a writable
    // reference.
    widget();   // a closed form is opened by touching its control
    return settings_;
}

QString CommonDialog::FileName() const { return S().fileName; }
void CommonDialog::SetFileName(const QString& name) { S().fileName = name; }
QString CommonDialog::Filter() const { return S().filter; }
void CommonDialog::SetFilter(const QString& filter) { S().filter = filter; }
int CommonDialog::FilterIndex() const { return S().filterIndex; }
void CommonDialog::SetFilterIndex(int index) { S().filterIndex = index; }
QString CommonDialog::DialogTitle() const { return S().dialogTitle; }
void CommonDialog::SetDialogTitle(const QString& title) { S().dialogTitle = title; }
QString CommonDialog::InitDir() const { return S().initDir; }
void CommonDialog::SetInitDir(const QString& folder) { S().initDir = folder; }
int CommonDialog::Flags() const { return S().flags; }
void CommonDialog::SetFlags(int flags) { S().flags = flags; }
bool CommonDialog::CancelError() const { return S().cancelError; }
void CommonDialog::SetCancelError(bool cancelError) { S().cancelError = cancelError; }
int CommonDialog::MaxFileSize() const { return S().maxFileSize; }
void CommonDialog::SetMaxFileSize(int size) { S().maxFileSize = size; }

QString CommonDialog::FontName() const { return S().font.name; }
void CommonDialog::SetFontName(const QString& name) { S().font.name = name; }
double CommonDialog::FontSize() const { return S().font.size; }
void CommonDialog::SetFontSize(double points) { S().font.size = points; }
bool CommonDialog::FontBold() const { return S().font.bold; }
void CommonDialog::SetFontBold(bool bold) { S().font.bold = bold; }
bool CommonDialog::FontItalic() const { return S().font.italic; }
void CommonDialog::SetFontItalic(bool italic) { S().font.italic = italic; }
bool CommonDialog::FontUnderline() const { return S().font.underline; }
void CommonDialog::SetFontUnderline(bool underline) { S().font.underline = underline; }
bool CommonDialog::FontStrikethru() const { return S().font.strikethru; }
void CommonDialog::SetFontStrikethru(bool strikethru) { S().font.strikethru = strikethru; }
OleColor CommonDialog::Color() const { return S().font.color; }
void CommonDialog::SetColor(OleColor color) { S().font.color = color; }

bool CommonDialog::ShowFile(bool save) {
    Settings& s = S();
    FileDialogRequest request;
    request.save = save;
    request.title = s.dialogTitle;
    request.filter = s.filter;
    // A FilterIndex of zero or less asks for the first filter.
    request.filterIndex = s.filterIndex > 0 ? s.filterIndex : 1;
    request.fileName = s.fileName;
    request.initDir = s.initDir;
    request.flags = s.flags;
    KeepOutOfHiddenFolders(request);
    const FileDialogResult result = ShowFileDialog(request);
    // A cancelled dialog leaves every setting unchanged; CancelError plays no part here.
    if (!result.accepted) return false;
    s.fileName = result.fileName;
    s.filterIndex = result.filterIndex;
    return true;
}

bool CommonDialog::ShowOpen() { return ShowFile(false); }
bool CommonDialog::ShowSave() { return ShowFile(true); }

bool CommonDialog::ShowFont() {
    Settings& s = S();
    // The current font values and Flags are passed in; an empty result means the user cancelled.
    const std::optional<FontChoice> choice = ChooseFont(s.font, s.flags);
    if (!choice) return false;
    s.font = *choice;
    return true;
}

}  // namespace platform
