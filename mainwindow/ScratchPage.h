#pragma once
// The web preview's scratch page "bak.htm". The program keeps it in the
// working folder, but a "bak.htm" that was there before the program wrote one
// belongs to the user: it is never overwritten or deleted, and the program's
// page then lives in a private temporary folder instead, which no file dialog
// opens in. So does the page of a working folder the program cannot write. Every writer and deleter of the scratch page goes through here.
//
// The pages written are recorded where the program keeps its own data, and
// the private folder is held for the run (ScratchRecord.h): a page left by a
// run that was killed is known at the next start as the program's own and
// taken back, and the private folder of such a run goes.
#include <string_view>

#include <QString>

namespace platform {
class RichTextBox;
}

namespace ScratchPage {

// The scratch page's name.
inline constexpr char16_t kName[] = u"bak.htm";

// Where the scratch page of `folder` (a path ending in "/") lives: folder &
// "bak.htm" while that name is free or holds the program's own page (of this
// run, or taken back from an ended one) and the folder can be written, else "bak.htm" in the program's private
// temporary folder.
QString PathFor(const QString& folder);
// The scratch page of the working folder, th::CurrentFolder.
QString Path();

// Records that the program has just written `path` (a path PathFor gave).
void Written(const QString& path);
// Whether `path` holds a page the program wrote in this run, or took back
// from an ended run: the very file written last there, not one that took its
// place since.
bool IsOurs(const QString& path);

// Writes `bytes` as the page at `path` (a path PathFor gave) and records it,
// noting what is about to be written before the bytes go out. False when the
// write failed; the page then keeps its earlier bytes.
bool WritePage(const QString& path, std::string_view bytes);

// Saves the box's text as plain text to Path() and records it. False when the
// program has ended or the save failed.
bool Save(platform::RichTextBox& box);

// The address the web pane shows the scratch page of `folder` under: the
// file itself while it lies in that folder; from the private folder, a page
// of our scheme that reads as one of `folder`, so its relative addresses
// (pictures, style sheets) resolve in the document's folder, as they would
// beside it. Empty when there is no scratch page path.
QString AddressFor(const QString& folder);
// That of the working folder, th::CurrentFolder.
QString Address();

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

// At start: takes back the pages that runs which have ended (killed, crashed)
// left and that are still as they wrote them, so they are the program's again
// (replaced in place, removed on leaving their folder and at the exit), and
// removes those runs' private folders, whatever in them is the user's aside.
void TidyUpAfterEndedRuns();

// The private folder while it exists, ending in "/"; else empty (tests).
QString PrivateFolderForTests();

// Deletes what RemoveAtExit would and forgets every page written so far,
// record included (tests).
void ResetForTests();
// Forgets every page, the record and the private folder without deleting
// anything, and lets go of the run's locks: what a killed run leaves (tests).
void AbandonRunForTests();

}  // namespace ScratchPage
