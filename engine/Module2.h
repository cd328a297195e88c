#pragma once
// Characters to internal codes (each code page 936 byte as two hexadecimal
// digits) and back.
#include <cstdint>
#include <string>

namespace Module2 {

// Set to 1 when InternalCodeToChars rejects its input; only the main window's
// conversion command reads and clears it.
extern std::int32_t InternalCodeError;

// "中" gives "D6D0", a CR LF line break "0D0A", "abc" "616263".
std::u16string CharsToInternalCode(const std::u16string& text);

// Rebuilds the characters of an internal-code text. A text that holds anything
// but hexadecimal digits is rejected as a whole: a message, InternalCodeError
// set to 1 and an empty result.
std::u16string InternalCodeToChars(const std::u16string& text);

}  // namespace Module2
