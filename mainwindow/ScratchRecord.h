#pragma once
// What the scratch page leaves behind when a run does not end in order (it is
// killed, it crashes, the power goes): its "bak.htm" in a working folder and
// its private temporary folder. So that a later run can tell them from a
// user's files:
//
// - each run keeps a record of the pages it writes with the program's own
//   data (one file per run), noting what is about to be written before the
//   bytes go out and what stands there afterwards;
// - each run's private folder is named for its process;
// - a run holds a lock (flock) on its record and on its private folder for as
//   long as it lives. The system drops the lock when the process ends, however
//   it ends, so a record or a folder whose lock nobody holds belongs to a run
//   that is over: no process id is trusted on its own, as ids are reused.
//
// A record or a folder appears under its name only once its lock is held, so
// no live run's is ever taken for an ended one.
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <QString>

namespace ScratchRecord {

// What identifies a file the program wrote: a file that replaced it (another
// program saving its own "bak.htm" there) differs in at least one.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// The identity of the regular file at `path` itself (a link is not followed).
std::optional<Identity> IdentityOf(const QString& path);

// Before `bytes` are written to `path`: notes what is about to stand there,
// on the disk before the write begins, so a run that ends during the write or
// just after it still leaves its page known by its contents.
void Writing(const QString& path, std::string_view bytes);
// The program's page at `path` is now the file of identity `id`.
void Wrote(const QString& path, const Identity& id);
// `path` holds no page of the program's any more (deleted, or taken over).
void Dropped(const QString& path);

// The pages the runs that have ended left behind, each still the file they
// wrote (by identity, or by contents when the run ended before it could note
// the identity): they become this run's pages, recorded as such, and the
// ended runs' records go. A record that this run cannot lock is a live run's
// and stays untouched.
std::vector<std::pair<QString, Identity>> TakeOverEndedRuns();

// A new private folder for this run in the temporary folder, locked for the
// run and readable by the user alone, ending in "/"; empty when none can be
// made.
QString MakePrivateFolder();
// Lets go of this run's private folder (after it has been removed).
void ReleasePrivateFolder();
// The private folders in the temporary folder, each ending in "/", of runs
// that have ended: the user's own folders of the program's naming, which no
// live run holds.
std::vector<QString> EndedPrivateFolders();

// At the run's end: the record goes when it names no page any more, else it
// stays for the next run to take over; either way it is let go. A later write
// starts a new record.
void EndRecord(bool keep);

// Lets go of this run's record and private folder and forgets them, removing
// nothing: what a run that is killed leaves (tests).
void AbandonRunForTests();

}  // namespace ScratchRecord
