// The engine's converters as they stood before they were made fast, copied
// verbatim but for their namespace, their own tables and marks, and their own
// copy of the progress policy: see ReferenceEngine.h.
#include "reference/ReferenceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Resources.h"

namespace enginetest::reference {

using Mod::Big5Index;
using Mod::GbkIndex;
using Mod::kBig5Entries;
using Mod::kGbkEntries;

namespace {
std::int16_t GbkToBig5Table[kGbkEntries];
std::int16_t Big5ToGbkSimplifiedTable[kBig5Entries];
std::int16_t Big5ToGbkTraditionalTable[kBig5Entries];
std::int16_t GbkTraditionalToSimplifiedTable[kGbkEntries];
std::int16_t GbkSimplifiedToTraditionalTable[kGbkEntries];
std::int32_t TableLoaded[7];
}  // namespace

void UnloadTables() {
    std::memset(TableLoaded, 0, sizeof TableLoaded);
    std::memset(GbkToBig5Table, 0, sizeof GbkToBig5Table);
    std::memset(Big5ToGbkSimplifiedTable, 0, sizeof Big5ToGbkSimplifiedTable);
    std::memset(Big5ToGbkTraditionalTable, 0, sizeof Big5ToGbkTraditionalTable);
    std::memset(GbkTraditionalToSimplifiedTable, 0, sizeof GbkTraditionalToSimplifiedTable);
    std::memset(GbkSimplifiedToTraditionalTable, 0, sizeof GbkSimplifiedToTraditionalTable);
}

void ForgetMarks() { std::memset(TableLoaded, 0, sizeof TableLoaded); }

std::vector<std::int32_t> Marks() { return {std::begin(TableLoaded), std::end(TableLoaded)}; }

// ---- The progress policy ------------------------------------------------------

namespace engine {
using ::engine::CurrentHost;
using ::engine::Host;

class ConversionProgress {
public:
    // Set up from n, the converter's size figure (index of the last byte, or
    // the length of a hexadecimal text), and the track's width in twips.
    ConversionProgress(std::int64_t n, int trackWidth);
    // Set up with the current track width of the installed host.
    explicit ConversionProgress(std::int64_t n);

    // After a step, with the converter's position q. Returns true at a chunk
    // end, where the converter joins the output it has gathered.
    bool AfterStep(std::int64_t q) {
        if (q < limit_) return false;
        ChunkEnd();
        return true;
    }

    // The bar takes the track's full width.
    void Finish();

    double Factor() const { return factor_; }          // x
    std::int64_t Chunks() const { return chunks_; }    // R
    std::int64_t ChunkLength() const { return chunkLength_; }  // c
    std::int64_t StepWidth() const { return stepWidth_; }      // s
    std::int64_t NextChunk() const { return next_; }           // k
    std::int64_t Limit() const { return limit_; }              // L

private:
    void ChunkEnd();

    double factor_;
    std::int64_t chunks_;
    std::int64_t chunkLength_;
    std::int64_t stepWidth_;
    std::int64_t next_ = 1;
    std::int64_t limit_;
};

namespace {
// Halves go to the even neighbour, as the classic whole-number conversion does.
std::int64_t RoundHalfEven(double v) {
    double r = std::floor(v);
    const double diff = v - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<std::int64_t>(r);
}

bool Drawing() { return Mod::BatchMode != 2; }
}  // namespace

ConversionProgress::ConversionProgress(std::int64_t n, int trackWidth) {
    // Whole-number division first (truncating towards zero), then a real one:
    // the factor moves in steps of 0.001, one per 100 bytes.
    double x = static_cast<double>((n * 100) / 10000) / 1000.0;
    if (x < 0.1) x = 0.1;
    if (x > 5) x = 5;
    factor_ = x;
    chunks_ = RoundHalfEven(100 * x);
    chunkLength_ = n / chunks_;
    stepWidth_ = RoundHalfEven(static_cast<double>(trackWidth) / (100 * x));
    limit_ = chunkLength_;
}

ConversionProgress::ConversionProgress(std::int64_t n)
    : ConversionProgress(n, CurrentHost().ProgressTrackWidth()) {}

void ConversionProgress::ChunkEnd() {
    if (Drawing()) CurrentHost().SetProgressBarWidth(static_cast<int>(next_ * stepWidth_));
    ++next_;
    limit_ = next_ * chunkLength_;
}

void ConversionProgress::Finish() {
    if (Drawing()) {
        Host& host = CurrentHost();
        host.SetProgressBarWidth(host.ProgressTrackWidth());
    }
}

}  // namespace engine

// ---- The table converters -----------------------------------------------------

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


// ---- The internal-code conversions ----------------------------------------------

std::int32_t InternalCodeError = 0;

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Value of one hexadecimal digit of either case, or -1.
constexpr signed char HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<signed char>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<signed char>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<signed char>(c - 'a' + 10);
    return -1;
}

struct HexTable {
    signed char value[256];
    constexpr HexTable() : value{} {
        for (int c = 0; c < 256; ++c) value[c] = HexValue(static_cast<char>(c));
    }
};
constexpr HexTable kHex;

std::u16string Reject() {
    engine::CurrentHost().MsgBox(u"转换时请不要含非内码!", 48, u"Qorvela");
    InternalCodeError = 1;
    return {};
}

// Calls f with the code page 936 bytes of the text, a piece at a time, so
// that no copy of the whole text in bytes is ever held. A surrogate pair is
// kept in one piece: the code page holds it as a single "?".
template <class F>
void ForEachEncodedPiece(const std::u16string& text, F f) {
    constexpr std::size_t kPiece = 1 << 16;
    const std::u16string_view all(text);
    for (std::size_t at = 0; at < all.size();) {
        std::size_t length = std::min(kPiece, all.size() - at);
        if (at + length < all.size() && all[at + length - 1] >= 0xD800 && all[at + length - 1] <= 0xDBFF) ++length;
        f(codepage::encode936(all.substr(at, length)));
        at += length;
    }
}

}  // namespace

std::u16string CharsToInternalCode(const std::u16string& text) {
    engine::CurrentHost().DoEvents();

    // Two digits per byte, written in place. The text's bytes are kept in the
    // last quarter of the result's own storage until read: the digits of byte
    // i end at offset 4i + 4, never past byte i + 1 at offset 3N + i + 1, so
    // writing never overtakes reading, and the conversion holds no more than
    // its result. (Events run only in the loop; the text cannot change before.)
    std::size_t count = 0;
    ForEachEncodedPiece(text, [&](const std::string& piece) { count += piece.size(); });
    std::u16string result(count * 2, u'0');
    auto* bytes = reinterpret_cast<unsigned char*>(result.data()) + 3 * count;
    std::size_t filled = 0;
    ForEachEncodedPiece(text, [&](const std::string& piece) {
        std::memcpy(bytes + filled, piece.data(), piece.size());
        filled += piece.size();
    });

    const std::int64_t n = static_cast<std::int64_t>(count) - 1;
    engine::ConversionProgress progress(n);
    char16_t* out = result.data();
    for (std::int64_t i = 0; i <= n; ++i) {
        engine::CurrentHost().DoEvents();
        const unsigned b = bytes[i];
        out[2 * i] = kHexDigits[b >> 4];
        out[2 * i + 1] = kHexDigits[b & 0x0F];
        progress.AfterStep(i + 1);
    }
    progress.Finish();
    return result;
}

namespace {

// The text as the conversion reads it, taken once: events run at every step
// and a handler may change the caller's variable meanwhile. Pairs always start
// at an even offset (every step advances by two or four digits), so the copy
// holds each pair as the byte it stands for, a quarter of the text's size.
// Digits from `bad` on are never reached: the first step that reads the first
// character that is no hexadecimal digit rejects the whole text.
struct Digits {
    std::size_t n = 0;                     // number of characters
    std::size_t bad = 0;                   // offset of the first non-digit, or n
    std::unique_ptr<std::uint8_t[]> pair;  // pair k = digits 2k and 2k+1; a final odd digit alone

    explicit Digits(const std::u16string& text) : n(text.size()), bad(text.size()) {
        pair.reset(new std::uint8_t[n / 2 + 1]);
        const char16_t* c = text.data();
        auto digit = [](char16_t ch) { return ch < 0x80 ? kHex.value[ch] : -1; };
        for (std::size_t k = 0; k < n / 2; ++k) {
            const int hi = digit(c[2 * k]);
            const int lo = digit(c[2 * k + 1]);
            if (hi < 0 || lo < 0) {
                bad = 2 * k + (hi < 0 ? 0 : 1);
                return;
            }
            pair[k] = static_cast<std::uint8_t>(hi << 4 | lo);
        }
        if (n % 2 == 1) {
            const int last = digit(c[n - 1]);
            if (last < 0)
                bad = n - 1;
            else
                pair[n / 2] = static_cast<std::uint8_t>(last);
        }
    }
    // Whether every digit before offset `to` may be read (reads run in order,
    // so only where they end matters).
    bool Readable(std::size_t to) const { return to <= bad; }
};

}  // namespace

std::u16string InternalCodeToChars(const std::u16string& text) {
    const Digits digits(text);
    const std::size_t n = digits.n;
    const std::uint8_t* pair = digits.pair.get();

    engine::ConversionProgress progress(static_cast<std::int64_t>(n));
    std::u16string result;
    result.reserve(n / 2 + 1);  // one character per pair at most (a CR LF takes two pairs)
    const std::size_t chunkCapacity = static_cast<std::size_t>(progress.ChunkLength()) + 4;
    const std::unique_ptr<char16_t[]> chunk(new char16_t[chunkCapacity]);
    char16_t* out = chunk.get();

    // p is 1-based, as the progress policy counts it; `at` is the 0-based offset.
    for (std::size_t p = 1; p <= n;) {
        const std::size_t at = p - 1;
        const std::size_t k = at / 2;
        engine::CurrentHost().DoEvents();
        if (!digits.Readable(at + (p == n ? 1 : 2))) return Reject();
        const unsigned v = pair[k];
        const std::size_t rest = std::min<std::size_t>(4, n - at);  // digits from p, four at most

        if (v >= 0x81 && v <= 0xFE) {
            // A lead byte: the next pair is its trail.
            if (!digits.Readable(at + rest)) return Reject();
            const char16_t c = rest == 4 ? codepage::decode936Pair(static_cast<std::uint8_t>(v), pair[k + 1]) : 0;
            *out++ = c ? c : u'?';  // no such double-byte code, or a lead with no trail
            p += 2;
        } else if (v == 0x0D && rest >= 2) {
            // Only "0D0A" is a line break: the last two of the digits from p
            // decide, and a lone "0D" is dropped.
            if (!digits.Readable(at + rest)) return Reject();
            unsigned next = v;  // rest 2: "0D" itself
            if (rest == 4) next = pair[k + 1];
            if (rest == 3) next = (pair[k] & 0x0F) << 4 | pair[k + 1];
            if (next == 0x0A) {
                *out++ = u'\r';
                *out++ = u'\n';
                p += 2;
            }
        } else if (v == 0x0D) {
            // A final single digit "D": read with nothing after it, dropped too.
        } else {
            // 0x80 is the euro sign, a character of its own in code page 936;
            // 0xFF is a byte no character starts with. Both stand alone.
            *out++ = v < 0x80 ? static_cast<char16_t>(v) : codepage::decode936Byte(static_cast<std::uint8_t>(v));
        }

        if (progress.AfterStep(static_cast<std::int64_t>(p))) {
            result.append(chunk.get(), out);
            out = chunk.get();
        }
        p += 2;
    }

    result.append(chunk.get(), out);
    progress.Finish();
    return result;
}


}  // namespace enginetest::reference
