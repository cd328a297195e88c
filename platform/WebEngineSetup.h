#pragma once
// What the web pane's engine (Chromium, inside Qt WebEngine) needs settled
// before the application object exists.
#include <QByteArray>

namespace platform {

// What a program running as root writes once on standard error.
inline constexpr char kNoSandboxNotice[] =
    "qorvela: running as root, so the web pane runs without its sandbox; "
    "run the program as an ordinary user to keep it.\n";

// Call from main before the QApplication is created: shares OpenGL contexts as
// WebEngine requires, and sets the engine's switches (see ChromiumFlags); as
// root it writes kNoSandboxNotice on standard error. On every platform the
// engine's scene graph draws in software (QT_QUICK_BACKEND "software"), unless
// QT_QUICK_BACKEND already names another: drawn through OpenGL, the web pane
// would have its whole window composed through OpenGL at every repaint of any
// of its controls, a caret's blink included.
void PrepareWebEngine();

// The engine's command-line switches: `existing` (what QTWEBENGINE_CHROMIUM_FLAGS
// already holds, kept as it is) plus ours. The program only shows local pages,
// so the engine's own background traffic is switched off. Chromium's sandbox
// cannot start in a process running as root; only then is it switched off.
QByteArray ChromiumFlags(const QByteArray& existing, bool runningAsRoot);

}  // namespace platform
