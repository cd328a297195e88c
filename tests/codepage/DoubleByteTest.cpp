// Every double-byte position of the grid: what each code page defines there,
// and that each defined code comes back from the encoder.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

// This is the upper bound of the 0x80 code units starting at kStrayByteBase. Tests reject any pair
// that decodes into that range or below 0x80.
constexpr char16_t kStrayEnd = kStrayByteBase + 0x80;

// Splits a code into its lead byte and trail byte: 0xA451 gives A4 then 51.
std::string pair(unsigned code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Code page 950's ten characters with two codes, and the code the encoder gives.
const std::map<char16_t, unsigned> kPreferred950{
    {0x2550, 0xF9F9}, {0x255E, 0xF9E9}, {0x2561, 0xF9EB}, {0x256A, 0xF9EA}, {0x256D, 0xA27E},
    {0x256E, 0xA2A1}, {0x256F, 0xA2A3}, {0x2570, 0xA2A2}, {0x5341, 0xA451}, {0x5345, 0xA4CA}};

// There are 126 lead bytes from 0x81 to 0xFE, each with 190 trails from 0x40 to 0xFE skipping
// 0x7F. Every one of these 23940 positions must decode to one distinct character that encodes back
// to the same pair.
TEST(Cp936DoubleByte, EveryGridPositionIsOneCharacterThatEncodesBack) {
  std::set<char16_t> seen;
  int privateUse = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const unsigned code = lead << 8 | trail;
      const std::u16string text = decode936(pair(code));
      ASSERT_EQ(text.size(), 1u) << std::hex << code;
      const char16_t c = text[0];
      EXPECT_FALSE(c < 0x80 || (c >= kStrayByteBase && c < kStrayEnd)) << std::hex << code;
      EXPECT_TRUE(seen.insert(c).second) << std::hex << code << " repeats U+" << unsigned{c};
      // This counts decoded characters in the private-use range E000 to E864.
      privateUse += c >= 0xE000 && c <= 0xE864;
      EXPECT_EQ(hexOf(encode936(text)), hexOf(pair(code)));
    }
  }
  EXPECT_EQ(seen.size(), 23940u);
  EXPECT_EQ(privateUse, 2149);
  // The euro sign must not be the decoding of any pair.
  EXPECT_EQ(seen.count(u'€'), 0u);  // the euro is the single byte 0x80 only
}

// Positions where the pair decoder returns 0 are undefined and skipped. Each defined code must sit
// on a valid trail, agree with the string decoder and encode back to itself, except the ten
// characters that encode to their preferred twin.
TEST(Cp950DoubleByte, EveryListedCodeIsOneCharacterThatEncodesBackOrToItsPreferredTwin) {
  std::map<char16_t, std::vector<unsigned>> codesOf;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned code = lead << 8 | trail;
      const char16_t c = decode950Pair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      if (c == 0) continue;
      ASSERT_TRUE(k950.validTrail(static_cast<std::uint8_t>(trail))) << std::hex << code;
      ASSERT_EQ(decode950(pair(code)), std::u16string(1, c)) << std::hex << code;
      EXPECT_FALSE(c < 0x80 || (c >= kStrayByteBase && c < kStrayEnd)) << std::hex << code;
      codesOf[c].push_back(code);
      const auto preferred = kPreferred950.find(c);
      const unsigned want = preferred == kPreferred950.end() ? code : preferred->second;
      EXPECT_EQ(hexOf(encode950(std::u16string(1, c))), hexOf(pair(want))) << std::hex << code;
    }
  }
  std::size_t codes = 0;
  for (const auto& [c, list] : codesOf) {
    codes += list.size();
    // Every character has exactly one code, except the ten listed in kPreferred950, which have
    // exactly two.
    EXPECT_EQ(list.size(), kPreferred950.count(c) ? 2u : 1u) << "U+" << std::hex << unsigned{c};
  }
  EXPECT_EQ(codes, 19720u);
}

// In row A3, trails from C0 to FE are undefined except E1, which decodes to the euro sign.
TEST(Cp950DoubleByte, UndefinedRunsOfRowA3AreNoCharacters) {
  for (unsigned trail = 0xC0; trail <= 0xFE; ++trail)
    EXPECT_EQ(decode950Pair(0xA3, static_cast<std::uint8_t>(trail)) == 0, trail != 0xE1) << std::hex << trail;
  EXPECT_EQ(decode950Pair(0xA3, 0xE1), u'€');
}

}  // namespace
}  // namespace codepage::test
