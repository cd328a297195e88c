#pragma once
// The system's "ANSI code page": code page 936 (GBK, the program's own) and
// code page 950 (BIG5, for the simulated display's BIG5 font).
//
// Every byte string survives decode-then-encode unchanged: a byte that forms no
// character (a lone lead byte, a lead byte before an invalid trail, 0xFF) decodes
// to a reserved private-use code point, U+F880 + (byte - 0x80), which encodes
// back to that byte. A character the code page cannot hold encodes as "?".
#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// First of the 128 reserved code points standing for bytes 0x80..0xFF that form
// no character; outside U+E000..U+F848, which the code pages themselves use.
inline constexpr char16_t kStrayByteBase = 0xF880;

std::string encode936(std::u16string_view text);
std::u16string decode936(std::string_view bytes);
std::string encode950(std::u16string_view text);
std::u16string decode950(std::string_view bytes);

// Fast single-unit look-ups for hot loops (the converters).
// The character code page 936 gives for one byte standing alone.
char16_t decode936Byte(std::uint8_t b);
// The character of a code page 936 double-byte code (lead 0x81..0xFE,
// trail 0x40..0x7E or 0x80..0xFE); 0 when the pair is not such a code.
char16_t decode936Pair(std::uint8_t lead, std::uint8_t trail);
// Appends the code page 936 bytes of one UTF-16 unit ("?" when it has none).
// Surrogates are handled by encode936 as a whole; this is for BMP units.
void appendEncoded936(std::string& out, char16_t c);

// The same three for code page 950 (pairs: lead 0x81..0xFE, trail 0x40..0x7E or
// 0xA1..0xFE, as far as the code page defines them).
char16_t decode950Byte(std::uint8_t b);
char16_t decode950Pair(std::uint8_t lead, std::uint8_t trail);
void appendEncoded950(std::string& out, char16_t c);

}  // namespace codepage
