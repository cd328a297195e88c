#include "engine/Module2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/CodeUnits.h"
#include "engine/ConversionProgress.h"
#include "engine/Host.h"

namespace Module2 {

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

// Two upper-case digits per byte value, as they stand in the result.
struct HexPairs {
    char16_t digits[256][2];
    constexpr HexPairs() : digits{} {
        for (int b = 0; b < 256; ++b) {
            digits[b][0] = kHexDigits[b >> 4];
            digits[b][1] = kHexDigits[b & 0x0F];
        }
    }
};
constexpr HexPairs kHexPairs;

inline char16_t* PutHex(char16_t* out, unsigned byte) {
    std::memcpy(out, kHexPairs.digits[byte], 2 * sizeof(char16_t));
    return out + 2;
}

// Where CharsToInternalCode stands: at unit i, with q bytes done; `limit` is
// the next chunk end.
struct HexCursor {
    std::size_t i;
    std::int64_t q;
    std::int64_t limit;
};

// Writes the digits of units i up to `blockEnd` to `room`; returns how many
// were written. Every byte is one step, and the progress hears of each; no
// events run (the default host's would do nothing).
std::size_t HexBlock(HexCursor& at, std::size_t blockEnd, const char16_t* in, std::size_t size,
                     engine::ConversionProgress& progress, char16_t* room) {
    const engine::units::Cp936& cp = engine::units::Table936();
    std::size_t i = at.i;
    std::int64_t q = at.q;
    std::int64_t limit = at.limit;
    char16_t* out = room;
    auto afterStep = [&] {
        if (++q >= limit) [[unlikely]] {
            progress.AfterStep(q);
            limit = progress.Limit();
        }
    };
    // A whole character at a time, with its bytes counted one by one only
    // where a chunk ends among them...
    while (i < blockEnd) {
        const char16_t c = in[i];
        if (engine::units::IsHighSurrogate(c) || engine::units::IsLowSurrogate(c)) break;
        const unsigned code = cp.code[c];
        const unsigned length = engine::units::Length(cp, c);
        if (length == 2) out = PutHex(out, code >> 8);
        out = PutHex(out, code & 0xFF);
        ++i;
        if (q + length >= limit) [[unlikely]] {
            if (length == 2) afterStep();
            afterStep();
        } else {
            q += length;
        }
    }
    // ... and from a surrogate on, with the pairs a surrogate may make.
    while (i < blockEnd) {
        const engine::units::Form f = engine::units::FormAt(cp, in, size, i);
        i += f.units;
        if (f.length == 2) {
            out = PutHex(out, f.code >> 8);
            afterStep();
        }
        out = PutHex(out, f.code & 0xFF);
        afterStep();
    }
    at = {i, q, limit};
    return static_cast<std::size_t>(out - room);
}


}  // namespace

namespace {

// With the default host: nothing can change the text, which is read where it
// stands, a whole character at a time.
std::u16string HexOfStillText(const std::u16string& text) {
    const char16_t* in = text.data();
    const std::size_t size = text.size();
    const std::size_t count = engine::units::EncodedLength(in, size);  // the text's bytes
    const std::int64_t n = static_cast<std::int64_t>(count) - 1;
    engine::ConversionProgress progress(n);
    constexpr std::size_t kBlock = (engine::units::Output::kRoom - 8) / 4;  // four digits a unit at most
    engine::units::Output output(2 * count);

    HexCursor at{0, 0, progress.Limit()};
    while (at.i < size) {
        char16_t* const room = output.Room();
        const std::size_t blockEnd = std::min(size, at.i + kBlock);
        output.Written(room + HexBlock(at, blockEnd, in, size, progress, room));
    }
    progress.Finish();
    return output.Take();
}

// With a window: events run at every step and a handler may change the
// caller's variable, so the text's bytes are taken first. They are kept in
// the last quarter of the result's own storage until read: the digits of byte
// i end at offset 4i + 4, never past byte i + 1 at offset 3N + i + 1, so
// writing never overtakes reading, and the conversion holds no more than its
// result.
std::u16string HexOfTextTakenFirst(const std::u16string& text) {
    const engine::units::Cp936& cp = engine::units::Table936();
    const char16_t* in = text.data();
    const std::size_t size = text.size();
    const std::size_t count = engine::units::EncodedLength(in, size);
    std::u16string result;
    engine::units::ReserveForLargeResult(result, 2 * count);
    result.resize(2 * count);
    auto* bytes = reinterpret_cast<unsigned char*>(result.data()) + 3 * count;
    for (std::size_t i = 0, k = 0; i < size;) {
        const engine::units::Form f = engine::units::FormAt(cp, in, size, i);
        if (f.length == 2) bytes[k++] = static_cast<unsigned char>(f.code >> 8);
        bytes[k++] = static_cast<unsigned char>(f.code & 0xFF);
        i += f.units;
    }

    const std::int64_t n = static_cast<std::int64_t>(count) - 1;
    engine::ConversionProgress progress(n);
    std::int64_t limit = progress.Limit();
    char16_t* const out = result.data();
    for (std::int64_t i = 0; i <= n;) {
        // Steps whose DoEvents calls the host counts as quiet go as a run
        // without calls, up to the next chunk end; the count is settled
        // before the host hears of the chunk end.
        engine::Host& host = engine::CurrentHost();
        int* const quietCount = host.QuietCalls();
        const int quiet = quietCount ? *quietCount : 0;
        if (quiet > 0) {
            const std::int64_t end = std::min({n + 1, i + quiet, std::max(limit, i + 1)});
            for (std::int64_t j = i; j < end; ++j) PutHex(out + 2 * j, bytes[j]);
            *quietCount -= static_cast<int>(end - i);
            i = end;
            if (i >= limit) [[unlikely]] {
                progress.AfterStep(i);
                limit = progress.Limit();
            }
            continue;
        }
        const unsigned b = bytes[i];
        host.DoEvents();
        PutHex(out + 2 * i, b);
        if (i + 1 >= limit) [[unlikely]] {
            progress.AfterStep(i + 1);
            limit = progress.Limit();
        }
        ++i;
    }
    progress.Finish();
    return result;
}

}  // namespace

std::u16string CharsToInternalCode(const std::u16string& text) {
    engine::CurrentHost().DoEvents();
    return engine::DefaultHostInstalled() ? HexOfStillText(text) : HexOfTextTakenFirst(text);
}

namespace {

// The text as the conversion reads it, taken once: events run at every step
// and a handler may change the caller's variable meanwhile. Pairs always start
// at an even offset (every step advances by two or four digits), so the copy
// holds each pair as the byte it stands for, a quarter of the text's size.
// Digits from `bad` on are never reached: the first step that reads the first
// character that is no hexadecimal digit rejects the whole text.
struct Digits {
    std::size_t n = 0;    // number of characters
    std::size_t bad = 0;  // offset of the first non-digit, or n
    std::string bytes;    // pair k = digits 2k and 2k+1; a final odd digit alone
    const std::uint8_t* pair = nullptr;

    explicit Digits(const std::u16string& text) : n(text.size()), bad(text.size()) {
        engine::units::ReserveForLargeResult(bytes, n / 2 + 1);
        Read(text.data());
        bytes.push_back('\0');  // room for a final odd digit, or never read
        if (n % 2 == 1 && bad == n) {
            const int last = Digit(text[n - 1]);
            if (last < 0)
                bad = n - 1;
            else
                bytes[n / 2] = static_cast<char>(last);
        }
        pair = reinterpret_cast<const std::uint8_t*>(bytes.data());
    }

private:
    static int Digit(char16_t ch) { return ch < 0x80 ? kHex.value[ch] : -1; }

    // The pairs, gathered a piece at a time and appended; reading stops at the
    // first character that is no digit.
    void Read(const char16_t* c) {
        constexpr std::size_t kPiece = 4096;
        char piece[kPiece];
        std::size_t filled = 0;
        for (std::size_t k = 0; k < n / 2; ++k) {
            const int hi = Digit(c[2 * k]);
            const int lo = Digit(c[2 * k + 1]);
            if (hi < 0 || lo < 0) {
                bad = 2 * k + (hi < 0 ? 0 : 1);
                break;
            }
            piece[filled++] = static_cast<char>(hi << 4 | lo);
            if (filled == kPiece) {
                bytes.append(piece, filled);
                filled = 0;
            }
        }
        bytes.append(piece, filled);
    }

public:
    // Whether every digit before offset `to` may be read (reads run in order,
    // so only where they end matters).
    bool Readable(std::size_t to) const { return to <= bad; }
};

}  // namespace

namespace {

// Where InternalCodeToChars stands: p is the 1-based position of the next
// pair, as the progress policy counts it; `limit` is the next chunk end.
struct CodeCursor {
    std::size_t p;
    std::int64_t limit;
};

// Takes up to `steps` steps, writing their characters to `room` (`written`
// tells how many). Returns false at a step that meets text that is no
// internal code; events have run before that step (when `Events`).
template <bool Events>
bool CodeBlock(CodeCursor& at, std::size_t steps, const Digits& digits, engine::ConversionProgress& progress,
               char16_t* room, std::size_t& written) {
    const engine::units::Cp936& cp = engine::units::Table936();
    const std::size_t n = digits.n;
    const std::uint8_t* pair = digits.pair;
    std::size_t p = at.p;
    std::int64_t limit = at.limit;
    char16_t* out = room;
    bool readable = true;
    for (; steps > 0 && p <= n; --steps) {
        const std::size_t offset = p - 1;  // 0-based
        const std::size_t k = offset / 2;
        if constexpr (Events) engine::StepEvents();
        if (!digits.Readable(offset + (p == n ? 1 : 2))) {
            readable = false;
            break;
        }
        const unsigned v = pair[k];
        const std::size_t rest = std::min<std::size_t>(4, n - offset);  // digits from p, four at most

        if (v < 0x80 && v != 0x0D) {
            *out++ = static_cast<char16_t>(v);
        } else if (v >= 0x81 && v <= 0xFE) {
            // A lead byte: the next pair is its trail.
            if (!digits.Readable(offset + rest)) {
                readable = false;
                break;
            }
            const char16_t c = rest == 4 ? cp.pair[v << 8 | pair[k + 1]] : 0;
            *out++ = c ? c : u'?';  // no such double-byte code, or a lead with no trail
            p += 2;
        } else if (v == 0x0D && rest >= 2) {
            // Only "0D0A" is a line break: the last two of the digits from p
            // decide, and a lone "0D" is dropped.
            if (!digits.Readable(offset + rest)) {
                readable = false;
                break;
            }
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
            *out++ = cp.single[v];
        }

        if (static_cast<std::int64_t>(p) >= limit) [[unlikely]] {
            progress.AfterStep(static_cast<std::int64_t>(p));
            limit = progress.Limit();
        }
        p += 2;
    }
    at = {p, limit};
    written = static_cast<std::size_t>(out - room);
    return readable;
}

}  // namespace

std::u16string InternalCodeToChars(const std::u16string& text) {
    const Digits digits(text);
    const std::size_t n = digits.n;

    engine::ConversionProgress progress(static_cast<std::int64_t>(n));
    // One character per pair at most (a CR LF takes two pairs); written a
    // block of steps at a time, two characters a step at most.
    constexpr std::size_t kBlock = (engine::units::Output::kRoom - 8) / 2;
    engine::units::Output output(n / 2 + 1);

    CodeCursor at{1, progress.Limit()};
    while (at.p <= n) {
        char16_t* const room = output.Room();
        std::size_t written = 0;
        // With the default host nothing can run inside a step and its DoEvents
        // does nothing: such a block goes without calling it.
        const bool readable = engine::DefaultHostInstalled()
                                  ? CodeBlock<false>(at, kBlock, digits, progress, room, written)
                                  : CodeBlock<true>(at, kBlock, digits, progress, room, written);
        if (!readable) return Reject();
        output.Written(room + written);
    }

    std::u16string result = output.Take();
    progress.Finish();
    return result;
}

}  // namespace Module2
