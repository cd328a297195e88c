#pragma once
// Shared by the code page tests: the two codecs behind one interface, byte
// strings written as hex ("D6 D0"), readable failure output, and a seeded
// generator of awkward byte strings.
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "codepage/Codepage.h"

namespace codepage::test {

// One code page's functions, so that a test can run over both.
struct Codec {
  const char* name;
  std::string (*encode)(std::u16string_view);
  std::u16string (*decode)(std::string_view);
  char16_t (*decodeByte)(std::uint8_t);
  char16_t (*decodePair)(std::uint8_t, std::uint8_t);
  void (*appendEncoded)(std::string&, char16_t);
  bool (*validTrail)(std::uint8_t);  // trail bytes the code page's grid allows
};

inline const Codec k936{"cp936", encode936, decode936, decode936Byte, decode936Pair,
                        appendEncoded936,
                        [](std::uint8_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE); }};
inline const Codec k950{"cp950", encode950, decode950, decode950Byte, decode950Pair,
                        appendEncoded950,
                        [](std::uint8_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }};

inline void PrintTo(const Codec& codec, std::ostream* os) { *os << codec.name; }
inline void PrintTo(const Codec* codec, std::ostream* os) { *os << codec->name; }

// "D6 D0 41" -> the bytes D6 D0 41.
inline std::string bytes(std::string_view hex) {
  std::string out;
  unsigned value = 0;
  int digits = 0;
  for (char ch : hex) {
    if (ch == ' ') continue;
    value = value * 16 + static_cast<unsigned>(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
    if (++digits == 2) {
      out.push_back(static_cast<char>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

inline std::string hexOf(std::string_view s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

inline std::string hexOf(std::u16string_view s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t c : s) {
    if (!out.empty()) out.push_back(' ');
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(c >> shift) & 15]);
  }
  return out;
}

// Byte strings that hit the decoder's corners: lead bytes, trail bytes of both
// grids, 0x7F, 0x80, 0xA0, 0xFF, and strings cut short after a lead byte.
// Fixed seed and our own draws from the raw engine, so every run (and every
// standard library) sees the same strings.
class AwkwardBytes {
 public:
  explicit AwkwardBytes(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

  std::uint8_t byte() {
    const std::uint32_t kind = below(100);
    if (kind < 25) return static_cast<std::uint8_t>(below(0x80));          // ASCII
    if (kind < 55) return static_cast<std::uint8_t>(0x81 + below(0x7E));   // lead
    if (kind < 65) return static_cast<std::uint8_t>(0x40 + below(0x3F));   // low trail
    if (kind < 75) return static_cast<std::uint8_t>(0xA1 + below(0x5E));   // high trail
    if (kind < 82) return static_cast<std::uint8_t>(0x80 + below(0x21));   // 80..A0
    if (kind < 87) return 0x80;
    if (kind < 92) return 0xFF;
    if (kind < 96) return 0x7F;
    return static_cast<std::uint8_t>(below(0x40));                         // below any trail
  }

  std::string next() {
    std::string s;
    const std::uint32_t length = below(48);
    for (std::uint32_t i = 0; i < length; ++i) s.push_back(static_cast<char>(byte()));
    if (below(4) == 0) s.push_back(static_cast<char>(0x81 + below(0x7E)));  // cut after a lead
    return s;
  }

  std::string uniform(std::size_t length) {
    std::string s(length, '\0');
    for (auto& c : s) c = static_cast<char>(below(256));
    return s;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace codepage::test
