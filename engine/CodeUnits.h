#pragma once
// What the converters' hot loops look up per UTF-16 unit: its code page 936
// form and the characters of single bytes and double-byte codes, all in flat
// tables built once; and the output buffer they write into. Internal to the
// engine.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::units {

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct Cp936 {
    // The bytes the system's conversion gives a unit: `length` 1 (the byte is
    // `code`) or 2 (lead byte in the high half). "?" for a unit without a form.
    std::uint16_t code[0x10000];
    std::uint8_t length[0x10000];  // 0x80 marks a surrogate; Length() strips it
    // The character of one byte standing alone, and of every double-byte code
    // (0 where the two bytes make none).
    char16_t single[256];
    char16_t pair[0x10000];
};
const Cp936& Table936();

// A unit's byte count, 1 or 2.
inline std::uint8_t Length(const Cp936& cp, char16_t c) { return cp.length[c] & 3; }

// The code page 936 form of the character that starts at text[i], as the
// system's conversion of the whole text gives it: a surrogate pair is one
// character beyond the code page, one "?". `units` is how many units it takes.
struct Form {
    std::uint16_t code;
    std::uint8_t length;
    std::uint8_t units;
};
inline Form FormAt(const Cp936& cp, const char16_t* text, std::size_t size, std::size_t i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < size && IsLowSurrogate(text[i + 1])) return {u'?', 1, 2};
    return {cp.code[c], Length(cp, c), 1};
}

// Number of code page 936 bytes of a text.
std::size_t EncodedLength(const char16_t* text, std::size_t size);
// The same, while copying the text into `copy` in the same pass.
std::size_t CopyAndMeasure(const char16_t* text, std::size_t size, std::u16string& copy);

// Reserves at least `count` units, asking for huge pages when that is large.
void ReserveForLargeResult(std::u16string& text, std::size_t count);
void ReserveForLargeResult(std::string& bytes, std::size_t count);

// A result gathered a block at a time in a small buffer that stays in the
// cache and appended to storage reserved once: only what is written is ever
// touched (no zero-filled worst case), and large results may sit on huge pages.
class Output {
public:
    static constexpr std::size_t kRoom = 8192;  // units one block may write

    explicit Output(std::size_t expected);
    // Where the next block writes; it may write up to kRoom units.
    char16_t* Room() { return block_; }
    // The block wrote everything up to `end`.
    void Written(const char16_t* end) { text_.append(block_, static_cast<std::size_t>(end - block_)); }
    std::u16string Take() { return std::move(text_); }

private:
    std::u16string text_;
    char16_t block_[kRoom];
};

}  // namespace engine::units
