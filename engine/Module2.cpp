#include "engine/Module2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "codepage/Codepage.h"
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

}  // namespace Module2
