#pragma once
// Local files shown in the web pane come through a URL scheme of our own
// rather than "file:". Two reasons:
//
// - Code page. A page that declares no charset is in the system's code page
//   (GBK). The engine would guess such a page's encoding from its bytes (a
//   short GBK text may come out as EUC-KR) and takes no default or reply-type
//   charset over its guess, so the scheme puts a GBK declaration into the
//   served bytes of an undeclared page; the pane takes that element out of the
//   document again once it has been parsed, so the page's source reads as the
//   file has it. A plain text file without a byte-order mark is served as the
//   GBK text it is (in UTF-8 behind a mark), as it has no place for a
//   declaration.
// - Confinement. A page from a local file (a fetched web page saved as the
//   scratch page, a text shown as a page, any file clicked) is hostile: its
//   script must not read the user's other files, nor send anything anywhere.
//   The pane runs no script of its pages at all (WebBrowser.h); besides,
//   every document of the scheme has an opaque origin of its own; the guard
//   (GuardLocalFiles) decides what else a page may load and how, and no page
//   of the profile reaches the network at all (ServeLocalFiles).
#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;

namespace platform {

// The scheme's name: "qvfile:/home/user/page.htm" serves /home/user/page.htm.
inline constexpr char kLocalScheme[] = "qvfile";

// Registers the scheme with the engine; call before the application object
// exists (PrepareWebEngine does).
void RegisterLocalScheme();
// Installs the scheme's server on `profile` (once per profile), and shuts the
// profile off the network: every request of its pages, frames and workers to
// an address that is neither local nor self-contained (StaysLocal) is
// refused, WebSockets included. The pane shows local pages only.
void ServeLocalFiles(QWebEngineProfile* profile);
// What a page shown in `page` may load besides itself. Style sheets,
// pictures, fonts and media of its own folder and the folders below it load
// as "file:" resources, which the engine shows but keeps from the page's
// script (no rules, no pixels); scripts load only from the page's own folder,
// since a script that runs hands its variables to the page; frames from the
// folder and below, each document its own origin. Nothing else local loads:
// no file outside that folder, nothing asked for by script (XHR, fetch,
// workers, beacons). Nothing non-local loads either. "The folder" is where
// the files really are (InPageFolder): a symbolic link in it to a file or a
// folder elsewhere loads nothing.
void GuardLocalFiles(QWebEnginePage* page);
// True for an address that never leaves the machine: a local file (our
// scheme or "file:"), or "data:", "blob:" and "about:".
bool StaysLocal(const QUrl& url);
// True when `url` (our scheme or "file:") names a file in the folder of the
// local page `page` or in a folder below it, judged by where the files
// really are: a symbolic link there that leads to a file or folder elsewhere
// counts as elsewhere, and a file that does not exist counts nowhere.
bool InPageFolder(const QUrl& url, const QUrl& page);

// The scheme's URL of an absolute local path, and the way back (an empty
// string for a URL of another scheme).
QUrl LocalPageUrl(const QString& absolutePath);
QString LocalPagePath(const QUrl& url);

// The URL that shows the local file `file` as the page `shownAs` (an absolute
// path): the scheme serves the bytes of `file`, unchanged, while the page's
// relative addresses resolve beside `shownAs` and the guard takes the folder
// of `shownAs` for the page's own. For a page the program keeps elsewhere
// than the document it stands for; the program chooses `shownAs`, never a
// page. Such an address that the program did not make serves the file its
// path names, like any other.
QUrl LocalPageUrlAs(const QString& file, const QString& shownAs);

// True when the HTML bytes declare their charset: a byte-order mark, or a
// `meta` element with a charset (its own attribute or in an http-equiv
// content) before the body starts.
bool DeclaresCharset(const QByteArray& html);

// The attribute that marks the declaration the scheme puts in (unique to the
// running program, so a file cannot carry it by chance).
QString InjectedMarker();

// `html` with a GBK declaration put in where the engine reads it first: after
// any doctype or leading comments and the opening `html` and `head` tags.
// Unchanged when the bytes declare a charset already.
QByteArray WithGbkDeclaration(const QByteArray& html);

// The script that takes the put-in declaration out of the document again.
QString RemoveInjectedDeclarationScript();

}  // namespace platform
