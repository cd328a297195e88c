#pragma once
// Facts about the system and the few services the program asks of it.
#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// The folder of the program's executable, ending in "/".
QString ProgramFolder();

// The system's default locale identifier, from the process locale (LC_ALL,
// then LC_MESSAGES, then LANG; QLocale::system() when none is set):
// zh_TW 0x0404, zh_CN 0x0804, zh_HK 0x0C04, zh_SG 0x1004, zh_MO 0x1404,
// en_US 0x0409, en_GB 0x0809, ja_JP 0x0411, ko_KR 0x0412, de_DE 0x0407,
// fr_FR 0x040C, ...; C and POSIX give 0x0409. A language without a country
// takes its main country (zh -> 0x0804); an unknown locale gives 0x0409.
int DefaultLocaleId();
// The identifier of one locale name such as "zh_TW.UTF-8" or "en-GB"; 0 when
// the name is not known.
int LocaleIdOf(const QString& localeName);

// The computer's name (the host name).
QString ComputerName();

// Opens a file or a web address with the desktop's program for it (the shell
// verb "open"). The text is never given to a command interpreter: a path
// becomes a file URL, an address with a scheme is used as it is. Returns
// whether the desktop accepted it.
bool ShellOpen(const QString& fileOrUrl);
// Test hook: while set, ShellOpen hands the address it made to `hook` (whose
// answer it returns) instead of the desktop.
void SetShellOpenHook(std::function<bool(const QUrl&)> hook);

// A short system beep.
void Beep();

// The drives: root folders of the mounted file systems that hold files
// ("/" first, then the others by path), without pseudo file systems.
QStringList Drives();
// The drive that holds `path` (the longest drive root that contains it).
QString DriveOf(const QString& path);

// The process's current folder, and changing it (the folder lists keep it in
// step). ChDrive makes the drive's root the current folder unless the current
// folder already lies on that drive. Each returns whether it succeeded.
QString CurDir();
bool ChDir(const QString& folder);
bool ChDrive(const QString& drive);

// The clipboard's text ("" when it holds none).
QString ClipboardText();

// Queues key strokes for the window that has the keyboard focus: "^X" is
// Ctrl+X, "+" Shift and "%" Alt before a key, any other character is typed as
// itself. The keys arrive when control returns to the event loop.
void SendKeys(const QString& keys);

// The screen in twips (15 twips per pixel).
namespace Screen {
int Width();
int Height();
int TwipsPerPixelX();
int TwipsPerPixelY();
}  // namespace Screen

}  // namespace platform
