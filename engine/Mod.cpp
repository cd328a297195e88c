#include "engine/Mod.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/CodeUnits.h"
#include "engine/ConversionProgress.h"
#include "engine/Host.h"
#include "engine/Resources.h"

namespace Mod {

std::u16string TextToConvert;
std::u16string OriginalText;
std::int32_t BatchMode = 0;
std::int32_t PreviewOwnFile = 0;
std::int32_t PreviewUpToDate = 0;
std::int32_t RightClickX = 0;
std::int32_t RightClickY = 0;
std::int32_t SystemLocale = 0;

std::int16_t GbkToBig5Table[kGbkEntries];
std::int16_t Big5ToGbkSimplifiedTable[kBig5Entries];
std::int16_t Big5ToGbkTraditionalTable[kBig5Entries];
std::int16_t GbkTraditionalToSimplifiedTable[kGbkEntries];
std::int16_t GbkSimplifiedToTraditionalTable[kGbkEntries];

std::int32_t TableLoaded[7];

namespace {

using engine::units::Cp936;
using engine::units::Form;
using engine::units::FormAt;
using engine::units::Table936;

struct TableInfo {
    int resource;
    std::int16_t* entries;
    int count;
    int mark;
};

constexpr TableInfo kGbkToBig5{101, GbkToBig5Table, kGbkEntries, 1};
constexpr TableInfo kBig5ToGbkSimplified{102, Big5ToGbkSimplifiedTable, kBig5Entries, 2};
constexpr TableInfo kBig5ToGbkTraditional{103, Big5ToGbkTraditionalTable, kBig5Entries, 4};
constexpr TableInfo kGbkSimplifiedToTraditional{105, GbkSimplifiedToTraditionalTable, kGbkEntries, 5};
constexpr TableInfo kGbkTraditionalToSimplified{104, GbkTraditionalToSimplifiedTable, kGbkEntries, 6};

// BIG5 has its own euro sign; the code page 936 euro is the single byte 0x80.
constexpr std::uint16_t kBig5Euro = 0xA3E1;

// Fills the table from its resource unless its mark says it is in memory. The
// mark itself is set by the converter when its conversion returns, so a
// conversion started meanwhile fills the table again with the same values.
void EnsureLoaded(const TableInfo& table) {
    if (TableLoaded[table.mark] == table.mark) return;
    const std::string_view bytes = Resources::Load("CUSTOM", table.resource);
    const std::size_t count = std::min<std::size_t>(table.count, bytes.size() / 2);
    // Resource 103 carries its table twice; only the first copy is read.
    for (std::size_t i = 0; i < count; ++i) {
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        table.entries[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
    }
}

// ---- The pair rules, a byte at a time ------------------------------------------
//
// Each step looks at b, the byte at p, and at t, the byte after it unless b
// is the last byte; it emits zero, one or two characters and returns how many
// bytes it took.

enum class Rule { GbkLead, Big5, GbkIndex };

// A byte standing alone becomes the character code page 936 gives for it.
inline void EmitByte(char16_t*& out, const Cp936& cp, std::uint8_t b) { *out++ = cp.single[b]; }

// A table entry becomes the characters of its two bytes: one character for a
// double-byte code, two otherwise (0x2020, the mark of a missing counterpart,
// thus gives two spaces).
inline void EmitEntry(char16_t*& out, const Cp936& cp, std::uint16_t code) {
    if (const char16_t c = cp.pair[code]) {
        *out++ = c;
        return;
    }
    *out++ = cp.single[code >> 8];
    *out++ = cp.single[code & 0xFF];
}

inline std::uint16_t Entry(const std::int16_t* table, int index) { return static_cast<std::uint16_t>(table[index]); }

// Column of a BIG5 trail byte within its lead's row, -1 for no trail.
struct Big5Columns {
    std::int16_t column[256];
    constexpr Big5Columns() : column{} {
        for (int t = 0; t < 256; ++t) column[t] = static_cast<std::int16_t>(Big5Index(0xA1, t));
    }
};
constexpr Big5Columns kBig5Columns;

template <Rule R>
int StepBytes(std::uint8_t b, std::uint8_t t, bool last, const std::int16_t* table, char16_t*& out, const Cp936& cp) {
    if constexpr (R == Rule::GbkLead) {
        // A byte of 0x81 or more takes the next byte as its trail, whatever it
        // is; a pair outside the table is dropped with both bytes.
        if (b < 0x80) {
            *out++ = static_cast<char16_t>(b);
            return 1;
        }
        if (b == 0x80) {
            // The euro sign is a character of its own in code page 936; taken
            // as a lead byte it would swallow the byte after it.
            EmitEntry(out, cp, kBig5Euro);
            return 1;
        }
        if (last) return 1;  // a lead byte with nothing after it
        const int i = GbkIndex(b, t);
        if (i >= 0 && i < kGbkEntries) EmitEntry(out, cp, Entry(table, i));
        return 2;
    } else if constexpr (R == Rule::Big5) {
        // Only a lead of 0xA1 or more followed by a BIG5 trail is looked up;
        // any other byte is copied alone and the next step looks at what follows.
        if (b <= 0xA0 || last) {
            EmitByte(out, cp, b);
            return 1;
        }
        const int column = kBig5Columns.column[t];
        const int i = (b - 0xA1) * 157 + column;
        if (column < 0 || i >= kBig5Entries) {
            EmitByte(out, cp, b);
            return 1;
        }
        EmitEntry(out, cp, Entry(table, i));
        return 2;
    } else {
        // Every byte but the last is tried as a lead; an index outside the
        // table (always so for ASCII and for the euro sign) copies the byte.
        if (last) {
            EmitByte(out, cp, b);
            return 1;
        }
        const int i = GbkIndex(b, t);
        if (i < 0 || i >= kGbkEntries) {
            EmitByte(out, cp, b);
            return 1;
        }
        EmitEntry(out, cp, Entry(table, i));
        return 2;
    }
}

// ---- One map per table, from a UTF-16 unit straight to its result ------------------
//
// For almost every character the rule takes exactly the character's bytes in
// one step and gives one character, whatever comes before or after it (a pair
// rule never looks past a double-byte code it takes whole, nor past an ASCII
// byte). The map holds that character together with the number of bytes
// taken. Units it cannot answer for hold 0 and go the byte-level way:
// surrogates, the stray-byte stand-ins and other single bytes of 0x80 or more
// that may start a pair with what follows, the leads the BIG5 rule copies
// alone, and codes whose result is not one character.
struct FastMap {
    std::uint32_t unit[0x10000];       // character | bytes taken << 16; 0: byte-level way
    std::int16_t source[kGbkEntries];  // the table as the map was built from it
    bool built = false;
};

template <Rule R>
void BuildMap(FastMap& map, const TableInfo& table) {
    const Cp936& cp = Table936();
    // A single byte: one step of one byte and one character, the same after
    // any byte and at the end of the text.
    std::uint32_t singleByte[256];
    for (int b = 0; b < 256; ++b) {
        char16_t first[4];
        char16_t* out = first;
        bool uniform = StepBytes<R>(static_cast<std::uint8_t>(b), 0, true, table.entries, out, cp) == 1 &&
                       out - first == 1;
        for (int t = 0; t < 256 && uniform; ++t) {
            char16_t other[4];
            char16_t* o = other;
            uniform = StepBytes<R>(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(t), false, table.entries, o,
                                   cp) == 1 &&
                      o - other == 1 && other[0] == first[0];
        }
        singleByte[b] = uniform ? (std::uint32_t{1} << 16 | first[0]) : 0;
    }
    for (int c = 0; c < 0x10000; ++c) {
        const auto unit = static_cast<char16_t>(c);
        std::uint32_t value = 0;
        if (engine::units::IsHighSurrogate(unit) || engine::units::IsLowSurrogate(unit)) {
            value = 0;
        } else if (engine::units::Length(cp, unit) == 1) {
            value = singleByte[cp.code[c]];
        } else {
            // A double-byte code: one step that takes both bytes.
            char16_t result[4];
            char16_t* out = result;
            const int taken = StepBytes<R>(static_cast<std::uint8_t>(cp.code[c] >> 8),
                                           static_cast<std::uint8_t>(cp.code[c] & 0xFF), false, table.entries, out, cp);
            if (taken == 2 && out - result == 1) value = std::uint32_t{2} << 16 | result[0];
        }
        map.unit[c] = value;
    }
    std::copy(table.entries, table.entries + table.count, map.source);
    map.built = true;
}

// The map of a table, built on first use and again whenever the table no
// longer holds what the map was built from.
template <Rule R>
const FastMap& MapFor(const TableInfo& table) {
    static FastMap* maps[7] = {};
    FastMap*& map = maps[table.mark];
    if (!map) map = new FastMap;  // lives as long as the tables do
    if (!map->built ||
        !std::equal(table.entries, table.entries + table.count, map->source))
        BuildMap<R>(*map, table);
    return *map;
}

// Where a conversion stands: the character holding byte p starts at unit i,
// and p is its byte number `offset`; `limit` is the next chunk end.
struct Cursor {
    std::size_t i;
    unsigned offset;
    std::int64_t p;
    std::int64_t limit;
};

struct Source {
    const char16_t* in;
    std::size_t size;
    const std::uint32_t* fast;
    const std::int16_t* table;
    const Cp936& cp;
};

// Steps until unit `blockEnd` is reached; returns how many characters were
// written to `room`. Each step lets events run first (when `Events`) and tells
// the progress its position after.
template <Rule R, bool Events>
std::size_t ConvertBlock(Cursor& at, std::size_t blockEnd, const Source& src, engine::ConversionProgress& progress,
                         char16_t* room) {
    const char16_t* const in = src.in;
    const std::uint32_t* const fast = src.fast;
    std::size_t i = at.i;
    unsigned offset = at.offset;
    std::int64_t p = at.p;
    std::int64_t limit = at.limit;
    std::size_t written = 0;
    while (i < blockEnd) {
        if (offset == 0) {
            // A run of characters the map answers for, one step each.
            const char16_t* ip = in + i;
            const char16_t* const ipEnd = in + blockEnd;
            char16_t* out = room + written;
            while (ip < ipEnd) {
                if constexpr (Events) {
                    // Steps whose DoEvents calls the host counts as quiet go
                    // as a run without calls; the count is settled before
                    // the host hears of anything else (a chunk end, a call
                    // that is due).
                    engine::Host& host = engine::CurrentHost();
                    int* const quietCount = host.QuietCalls();
                    const int quiet = quietCount ? *quietCount : 0;
                    if (quiet > 0) {
                        const char16_t* const start = ip;
                        const char16_t* const runEnd =
                            ipEnd - ip > quiet ? ip + quiet : ipEnd;
                        bool chunkEnd = false;
                        while (ip < runEnd) {
                            const std::uint32_t m = fast[*ip];
                            if (m == 0) break;
                            *out++ = static_cast<char16_t>(m);
                            p += m >> 16;
                            ++ip;
                            if (p >= limit) [[unlikely]] {
                                chunkEnd = true;
                                break;
                            }
                        }
                        *quietCount -= static_cast<int>(ip - start);
                        if (chunkEnd) {
                            progress.AfterStep(p);
                            limit = progress.Limit();
                        }
                        if (ip == start || (ip < runEnd && !chunkEnd)) break;  // a unit for the byte level
                        continue;
                    }
                }
                // Looked up before events run, so that the look-up overlaps
                // the call: nothing a handler does can change the call's text
                // or the map.
                const std::uint32_t m = fast[*ip];
                if (m == 0) break;
                if constexpr (Events) engine::CurrentHost().DoEvents();
                *out++ = static_cast<char16_t>(m);
                p += m >> 16;
                ++ip;
                if (p >= limit) [[unlikely]] {
                    progress.AfterStep(p);
                    limit = progress.Limit();
                }
            }
            i = static_cast<std::size_t>(ip - in);
            written = static_cast<std::size_t>(out - room);
            if (i >= blockEnd) break;
        }
        // One step at the byte level.
        if constexpr (Events) engine::StepEvents();
        {
            const Cp936& cp = src.cp;
            const Form f = FormAt(cp, in, src.size, i);
            const auto b = static_cast<std::uint8_t>(f.length == 2 && offset == 0 ? f.code >> 8 : f.code);
            std::uint8_t t = 0;
            bool last = false;
            if (offset + 1 < f.length) {
                t = static_cast<std::uint8_t>(f.code);
            } else if (i + f.units < src.size) {
                const Form g = FormAt(cp, in, src.size, i + f.units);
                t = static_cast<std::uint8_t>(g.length == 2 ? g.code >> 8 : g.code);
            } else {
                last = true;
            }
            char16_t* out = room + written;
            const int taken = StepBytes<R>(b, t, last, src.table, out, cp);
            written = static_cast<std::size_t>(out - room);
            p += taken;
            offset += static_cast<unsigned>(taken);
            for (Form g = f; offset >= g.length;) {
                offset -= g.length;
                i += g.units;
                if (i >= src.size) break;
                g = FormAt(cp, in, src.size, i);
            }
        }
        if (p >= limit) [[unlikely]] {
            progress.AfterStep(p);
            limit = progress.Limit();
        }
    }
    at = {i, offset, p, limit};
    return written;
}

struct ConverterTraits {
    const TableInfo& table;
    int eventsAtStart;     // 1, or 2 in a row
    bool resetsBar;        // the bar drops to 0 before set-up, also in a batch run
    bool eventsAfterLoop;  // one more round of events after the last step
};

// The frame all five table converters share. Steps follow the member's pair
// rule over the text's code page 936 bytes, with events let run before each
// and the progress told after each; the map takes a whole character per step
// where it can, and the bytes are looked at one by one where it cannot.
template <Rule R>
std::u16string Convert(const std::u16string& text, const ConverterTraits& traits) {
    // The text as it is now is the input of the whole call. With a window
    // installed, a handler served while events run may change the caller's
    // variable, so the call keeps its own copy, unless the window holds that
    // variable still; with the default host nothing runs, and the text is
    // read where it stands.
    std::u16string copy;
    const char16_t* in = text.data();
    const std::size_t size = text.size();
    std::size_t bytes = 0;
    if (engine::DefaultHostInstalled() || engine::CurrentHost().HoldsStill(text)) {
        bytes = engine::units::EncodedLength(in, size);
    } else {
        bytes = engine::units::CopyAndMeasure(in, size, copy);
        in = copy.data();
    }

    for (int i = 0; i < traits.eventsAtStart; ++i) engine::CurrentHost().DoEvents();
    EnsureLoaded(traits.table);
    const FastMap& map = MapFor<R>(traits.table);
    if (traits.resetsBar) engine::CurrentHost().SetProgressBarWidth(0);

    const std::int64_t n = static_cast<std::int64_t>(bytes) - 1;
    engine::ConversionProgress progress(n);

    const Cp936& cp = Table936();
    const std::uint32_t* fast = map.unit;
    const std::int16_t* table = traits.table.entries;
    // Written a block of input at a time. A step takes at least one byte and
    // gives at most two characters, and a block's units hold at most twice
    // their number in bytes (a byte-level step may run one byte past them).
    // Almost every character gives one, so the result is reserved at about
    // the text's length; a text full of codes that give two grows it once.
    constexpr std::size_t kBlock = (engine::units::Output::kRoom - 8) / 4;
    engine::units::Output output(size + size / 16 + 64);

    Cursor at{0, 0, 0, progress.Limit()};
    while (at.i < size) {
        char16_t* const room = output.Room();
        const std::size_t blockEnd = std::min(size, at.i + kBlock);
        // With the default host installed nothing can run inside a step, not
        // even a change of host, and its DoEvents does nothing: the block
        // goes without calling it. Otherwise every step calls the host.
        const std::size_t written =
            engine::DefaultHostInstalled()
                ? ConvertBlock<R, false>(at, blockEnd, Source{in, size, fast, table, cp}, progress, room)
                : ConvertBlock<R, true>(at, blockEnd, Source{in, size, fast, table, cp}, progress, room);
        output.Written(room + written);
    }
    if (traits.eventsAfterLoop) engine::CurrentHost().DoEvents();

    std::u16string result = output.Take();
    progress.Finish();
    engine::CurrentHost().Beep();
    TableLoaded[traits.table.mark] = traits.table.mark;
    return result;
}

}  // namespace

std::u16string GbkToBig5(const std::u16string& text) {
    return Convert<Rule::GbkLead>(text, {kGbkToBig5, 1, false, false});
}

std::u16string Big5ToGbkSimplified(const std::u16string& text) {
    return Convert<Rule::Big5>(text, {kBig5ToGbkSimplified, 1, true, false});
}

std::u16string Big5ToGbkTraditional(const std::u16string& text) {
    return Convert<Rule::Big5>(text, {kBig5ToGbkTraditional, 2, true, true});
}

std::u16string GbkSimplifiedToTraditional(const std::u16string& text) {
    return Convert<Rule::GbkIndex>(text, {kGbkSimplifiedToTraditional, 1, true, false});
}

std::u16string GbkTraditionalToSimplified(const std::u16string& text) {
    return Convert<Rule::GbkIndex>(text, {kGbkTraditionalToSimplified, 1, true, false});
}

}  // namespace Mod
