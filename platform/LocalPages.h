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
//   scratch page, say) must not read the user's other files through script.
//   Every document of the scheme has an opaque origin of its own and the scheme
//   is not open to cross-origin requests, so XHR, fetch and frames of another
//   local file are refused, while the page's own pictures, style sheets and
//   frames still load and show.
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
// Installs the scheme's server on `profile` (once per profile).
void ServeLocalFiles(QWebEngineProfile* profile);
// Refuses the page's script requests (XHR, fetch, workers and the like) for
// local files, of our scheme or "file:". Pictures, style sheets, fonts,
// scripts and frames still load: the engine keeps their contents from the
// page's script unless they share its origin, which no two local documents do.
void GuardLocalFiles(QWebEnginePage* page);

// The scheme's URL of an absolute local path, and the way back (an empty
// string for a URL of another scheme).
QUrl LocalPageUrl(const QString& absolutePath);
QString LocalPagePath(const QUrl& url);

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
