#pragma once
// Giving the memory of a dropped long document back to the system.
//
// A long text of short lines is held as millions of small blocks (a
// paragraph, its layout, its lines), tens of millions of small allocations.
// When they are freed, the C library keeps the freed heap for its own later
// use: after a 40 MiB text the process stayed at well over a gigabyte for as
// long as it ran, whatever it showed afterwards. Only the library can hand
// those pages back (glibc's malloc_trim), and that walks the whole free heap:
// about a quarter of a second after a 40 MiB text, far less when little is
// free. So it is done once a long document has been dropped, not on every
// change.
namespace platform {

// A document (a pane's whole content) of at least this many characters is
// long: with its layout it holds tens of megabytes.
inline constexpr int kLongDocument = 1 << 20;

// The whole content of a pane holding `characters` characters was just
// replaced or cleared: when that was a long document, the freed memory is
// given back at the next round of events. Drops that come before it are
// served by the same giving back.
void DocumentDropped(int characters);

// Gives the free memory of the heap back to the system now.
void GiveBackFreedMemory();

// Whether a giving back waits for the current events to end.
bool GiveBackPending();

}  // namespace platform
