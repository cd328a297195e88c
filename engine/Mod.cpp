#include "engine/Mod.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "codepage/Codepage.h"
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

// The characters code page 936 gives for every byte alone and for every
// double-byte code, looked up once: the converters' output units.
struct Decoded936 {
    char16_t single[256];
    char16_t pair[0x10000];  // 0 where the two bytes make no double-byte code

    Decoded936() {
        for (int b = 0; b < 256; ++b) single[b] = codepage::decode936Byte(static_cast<std::uint8_t>(b));
        for (int code = 0; code < 0x10000; ++code)
            pair[code] = codepage::decode936Pair(static_cast<std::uint8_t>(code >> 8),
                                                 static_cast<std::uint8_t>(code & 0xFF));
    }
};

const Decoded936& Units() {
    static const Decoded936 units;
    return units;
}

// A byte standing alone becomes the character code page 936 gives for it.
inline void EmitByte(char16_t*& out, const Decoded936& units, std::uint8_t b) { *out++ = units.single[b]; }

// A table entry becomes the characters of its two bytes: one character for a
// double-byte code, two otherwise (0x2020, the mark of a missing counterpart,
// thus gives two spaces).
inline void EmitEntry(char16_t*& out, const Decoded936& units, std::uint16_t code) {
    if (const char16_t c = units.pair[code]) {
        *out++ = c;
        return;
    }
    *out++ = units.single[code >> 8];
    *out++ = units.single[code & 0xFF];
}

inline std::uint16_t Entry(const std::int16_t* table, int index) {
    return static_cast<std::uint16_t>(table[index]);
}

struct ConverterTraits {
    const TableInfo& table;
    int eventsAtStart;     // 1, or 2 in a row
    bool resetsBar;        // the bar drops to 0 before set-up, also in a batch run
    bool eventsAfterLoop;  // one more round of events after the last step
};

// The frame all five table converters share. `Step` performs one step of the
// member's pair rule on the byte copy at p, appends what it emits to the
// chunk buffer and returns the next p.
template <auto Step>
std::u16string Convert(const std::u16string& text, const ConverterTraits& traits) {
    const std::string copy = codepage::encode936(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(copy.data());

    for (int i = 0; i < traits.eventsAtStart; ++i) engine::CurrentHost().DoEvents();
    EnsureLoaded(traits.table);
    if (traits.resetsBar) engine::CurrentHost().SetProgressBarWidth(0);

    const std::int64_t n = static_cast<std::int64_t>(copy.size()) - 1;
    engine::ConversionProgress progress(n);
    const Decoded936& units = Units();

    // No rule gives more characters than it takes bytes, so the result never
    // grows past its first allocation (only the pages written are touched). A
    // chunk never spans more than c + 1 bytes (at most one chunk end per step,
    // and a step takes one or two bytes) and no byte gives more than two
    // characters, so the chunk buffer never overflows.
    std::u16string result;
    result.reserve(copy.size());
    const std::size_t chunkCapacity = 2 * (static_cast<std::size_t>(progress.ChunkLength()) + 1) + 2;
    const std::unique_ptr<char16_t[]> chunk(new char16_t[chunkCapacity]);
    char16_t* out = chunk.get();

    std::int64_t p = 0;
    while (p <= n) {
        engine::CurrentHost().DoEvents();
        p = Step(bytes, p, n, out, units);
        if (progress.AfterStep(p)) {
            result.append(chunk.get(), out);
            out = chunk.get();
        }
    }
    if (traits.eventsAfterLoop) engine::CurrentHost().DoEvents();

    result.append(chunk.get(), out);
    progress.Finish();
    engine::CurrentHost().Beep();
    TableLoaded[traits.table.mark] = traits.table.mark;
    return result;
}

// GBK lead rule: a byte of 0x81 or more takes the next byte as its trail,
// whatever it is; a pair outside the table is dropped with both bytes.
std::int64_t GbkLeadStep(const std::uint8_t* bytes, std::int64_t p, std::int64_t n, char16_t*& out,
                         const Decoded936& units) {
    const std::uint8_t b = bytes[p];
    if (b < 0x80) {
        *out++ = static_cast<char16_t>(b);
        return p + 1;
    }
    if (b == 0x80) {
        // The euro sign is a character of its own in code page 936; taken as a
        // lead byte it would swallow the byte after it.
        EmitEntry(out, units, kBig5Euro);
        return p + 1;
    }
    if (p == n) return p + 1;  // a lead byte with nothing after it
    const int i = GbkIndex(b, bytes[p + 1]);
    if (i >= 0 && i < kGbkEntries) EmitEntry(out, units, Entry(GbkToBig5Table, i));
    return p + 2;
}

// Column of a BIG5 trail byte within its lead's row, -1 for no trail. BIG5
// trails jump between the two ranges at random, so a look-up beats the
// two-way test of Big5Index in the hot loop.
struct Big5Columns {
    std::int16_t column[256];
    constexpr Big5Columns() : column{} {
        for (int t = 0; t < 256; ++t) column[t] = static_cast<std::int16_t>(Big5Index(0xA1, t));
    }
};
constexpr Big5Columns kBig5Columns;

// BIG5 rule: only a lead of 0xA1 or more followed by a BIG5 trail is looked
// up; any other byte is copied alone and the next step looks at what follows.
template <const std::int16_t* Table>
std::int64_t Big5Step(const std::uint8_t* bytes, std::int64_t p, std::int64_t n, char16_t*& out,
                      const Decoded936& units) {
    const std::uint8_t b = bytes[p];
    if (b <= 0xA0 || p == n) {
        EmitByte(out, units, b);
        return p + 1;
    }
    const int column = kBig5Columns.column[bytes[p + 1]];
    const int i = (b - 0xA1) * 157 + column;
    if (column < 0 || i >= kBig5Entries) {
        EmitByte(out, units, b);
        return p + 1;
    }
    EmitEntry(out, units, Entry(Table, i));
    return p + 2;
}

// GBK index rule: every byte but the last is tried as a lead; an index outside
// the table (always so for ASCII and for the euro sign) copies the byte alone.
template <const std::int16_t* Table>
std::int64_t GbkIndexStep(const std::uint8_t* bytes, std::int64_t p, std::int64_t n, char16_t*& out,
                         const Decoded936& units) {
    const std::uint8_t b = bytes[p];
    if (p == n) {
        EmitByte(out, units, b);
        return p + 1;
    }
    const int i = GbkIndex(b, bytes[p + 1]);
    if (i < 0 || i >= kGbkEntries) {
        EmitByte(out, units, b);
        return p + 1;
    }
    EmitEntry(out, units, Entry(Table, i));
    return p + 2;
}

}  // namespace

std::u16string GbkToBig5(const std::u16string& text) {
    return Convert<GbkLeadStep>(text, {kGbkToBig5, 1, false, false});
}

std::u16string Big5ToGbkSimplified(const std::u16string& text) {
    return Convert<Big5Step<Big5ToGbkSimplifiedTable>>(text, {kBig5ToGbkSimplified, 1, true, false});
}

std::u16string Big5ToGbkTraditional(const std::u16string& text) {
    return Convert<Big5Step<Big5ToGbkTraditionalTable>>(text, {kBig5ToGbkTraditional, 2, true, true});
}

std::u16string GbkSimplifiedToTraditional(const std::u16string& text) {
    return Convert<GbkIndexStep<GbkSimplifiedToTraditionalTable>>(
        text, {kGbkSimplifiedToTraditional, 1, true, false});
}

std::u16string GbkTraditionalToSimplified(const std::u16string& text) {
    return Convert<GbkIndexStep<GbkTraditionalToSimplifiedTable>>(
        text, {kGbkTraditionalToSimplified, 1, true, false});
}

}  // namespace Mod
