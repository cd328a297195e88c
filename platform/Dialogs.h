#pragma once
// Message boxes and the file, folder and font dialogs, all in one place so
// that tests can answer them without a person.
//
// Normally each call shows a real Qt dialog and waits for the user. While a
// ScriptedDialogs object exists, no dialog is shown: every call takes the next
// scripted answer (in the order they were queued), and every call is recorded
// with what it asked. A call that finds no answer left is answered as
// cancelled (a message box by its cancel, No or only button) and marked
// unanswered in the record.
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Color.h"

namespace platform {

// Message box styles: buttons + icon (+ default button), and its answers.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Shows `prompt` with the buttons and icon of `style`; returns the button
// chosen (vbOK, vbYes, vbNo, ...). An empty title gives "Qorvela". Closing the
// box without a button gives its cancel answer (vbCancel, or vbNo for Yes/No,
// or vbOK for a box with only OK).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// File dialog flags that matter here (the common dialog's Flags).
inline constexpr int cdlOFNReadOnly = 0x1;
inline constexpr int cdlOFNOverwritePrompt = 0x2;
inline constexpr int cdlOFNHideReadOnly = 0x4;
inline constexpr int cdlOFNNoChangeDir = 0x8;
inline constexpr int cdlOFNAllowMultiselect = 0x200;
inline constexpr int cdlOFNFileMustExist = 0x1000;
inline constexpr int cdlOFNExplorer = 0x80000;
inline constexpr int cdlOFNNoDereferenceLinks = 0x100000;

struct FileDialogRequest {
    bool save = false;        // Save As; else Open
    QString title;            // empty: the dialog's own ("打开" / "另存为")
    // "description|patterns|description|patterns|..." (patterns separated by
    // ";" or ","), a trailing "|" allowed.
    QString filter;
    int filterIndex = 1;      // 1-based entry of `filter` chosen first
    QString fileName;         // offered name (path or bare name)
    QString initDir;          // starting folder; empty: the current folder
    int flags = 0;            // cdlOFN... bits
};

struct FileDialogResult {
    bool accepted = false;    // false: cancelled, nothing else set
    // One file: its full path. Several files (multiple selection): the folder,
    // then for each file a NUL character and its name.
    QString fileName;
    int filterIndex = 1;      // the filter entry the user left chosen
};

// Shows an open or save dialog. Unless cdlOFNNoChangeDir is set, an accepted
// dialog makes the chosen files' folder the process's current folder (the
// multiple-selection result is read against it).
FileDialogResult ShowFileDialog(const FileDialogRequest& request);

// Lets the user choose a folder; returns its path (no trailing "/" except for
// the root), or nothing when cancelled.
std::optional<QString> BrowseForFolder(const QString& title);

struct FontChoice {
    QString name = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    OleColor color = 0;       // &H00BBGGRR&
};

// Font dialog flags that matter here.
inline constexpr int cdlCFScreenFonts = 0x1;
inline constexpr int cdlCFPrinterFonts = 0x2;
inline constexpr int cdlCFEffects = 0x100;   // strikethrough, underline, colour

// Shows a font dialog opening on `initial`; returns the choice, or nothing when
// cancelled.
std::optional<FontChoice> ChooseFont(const FontChoice& initial, int flags);

// ---- Scripted answers for tests -----------------------------------------

enum class DialogKind { MsgBox, OpenFile, SaveFile, Folder, Font };

// One scripted answer; build it with the named makers.
struct DialogAnswer {
    int button = vbOK;        // message box: the button chosen
    bool cancel = false;      // file, folder and font dialogs: cancelled
    QStringList files;        // file dialogs: the chosen paths
    int filterIndex = 0;      // file dialogs: filter left chosen (0: as asked)
    QString folder;           // folder chooser
    FontChoice font;          // font dialog

    static DialogAnswer Button(int button);
    static DialogAnswer Cancel();
    static DialogAnswer File(const QString& path, int filterIndex = 0);
    static DialogAnswer Files(const QStringList& paths, int filterIndex = 0);
    static DialogAnswer Folder(const QString& path);
    static DialogAnswer Font(const FontChoice& font);
};

// What one call asked, as recorded while scripting.
struct AskedDialog {
    DialogKind kind = DialogKind::MsgBox;
    QString title;
    QString prompt;           // message box text
    int style = 0;            // message box style
    FileDialogRequest file;   // file dialogs
    FontChoice font;          // font dialog: the choice it opened on
    int flags = 0;            // font dialog flags
    bool answered = true;     // false: no scripted answer was left
};

class ScriptedDialogs {
public:
    ScriptedDialogs();        // starts scripting (nesting is not supported)
    ~ScriptedDialogs();       // back to real dialogs; the record is dropped
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the answer for the next call.
    ScriptedDialogs& Answer(const DialogAnswer& answer);
    // Runs `hook` at each call, while the dialog is being asked (to look at
    // the program's state at that moment).
    ScriptedDialogs& OnAsked(std::function<void(const AskedDialog&)> hook);
    // What was asked so far, in order.
    const std::vector<AskedDialog>& Asked() const;
    int Remaining() const;    // answers not used yet
};

// Whether a ScriptedDialogs object is active.
bool DialogsScripted();

}  // namespace platform
