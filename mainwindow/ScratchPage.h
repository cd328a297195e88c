#pragma once
// The web preview's scratch page "bak.htm". The program keeps it in the
// working folder, but a "bak.htm" that was there before the program wrote one
// belongs to the user: it is never overwritten or deleted, and the program's
// page then lives in a private temporary folder instead, which no file dialog
// opens in. So does the page of a working folder the program cannot write. Every writer and deleter of the scratch page goes through here.
#include <QString>

namespace platform {
class RichTextBox;
}

namespace ScratchPage {

// The scratch page's name.
inline constexpr char16_t kName[] = u"bak.htm";

// Where the scratch page of `folder` (a path ending in "/") lives: folder &
// "bak.htm" while that name is free or holds the program's own page of this
// run and the folder can be written, else "bak.htm" in the program's private
// temporary folder.
QString PathFor(const QString& folder);
// The scratch page of the working folder, th::CurrentFolder.
QString Path();

// Records that the program has just written `path` (a path PathFor gave).
void Written(const QString& path);
// Whether `path` holds a page the program wrote in this run: the very file
// it wrote last there, not one that took its place since.
bool IsOurs(const QString& path);

// Saves the box's text as plain text to Path() and records it. False when the
// program has ended or the save failed.
bool Save(platform::RichTextBox& box);

// Rewrites the plain-text page at `path` (a page of ours) in the web
// preview's simple-HTML form and records it. False when it could not be read
// or written.
bool RewriteAsSimpleHtml(const QString& path);

// Deletes the scratch page of `folder` when the program wrote it; a user's own
// "bak.htm" is left alone. False when there was nothing of ours to delete or
// the deletion failed.
bool Remove(const QString& folder);

// At the program's end: deletes the scratch page of `folder` as Remove does,
// and the page in the private folder while it is still the one the program
// wrote; the private folder goes only when nothing else is left in it (a file
// the user saved there stays, and the folder with it). True when a page of
// ours was deleted.
bool RemoveAtExit(const QString& folder);

// The private folder while it exists, ending in "/"; else empty (tests).
QString PrivateFolderForTests();

// Deletes what RemoveAtExit would and forgets every page written so far (tests).
void ResetForTests();

}  // namespace ScratchPage
