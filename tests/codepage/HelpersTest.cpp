// The single-unit helpers give what the string functions give.
#include <gtest/gtest.h>

#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

// The suite is instantiated below for k936 and k950, so every test in this fixture runs once per
// code page.
class Helpers : public ::testing::TestWithParam<const Codec*> {};

TEST_P(Helpers, DecodeByteIsTheByteStandingAlone) {
  const Codec& codec = *GetParam();
  // Each of the 256 bytes, decoded alone by decodeByte, must equal decode of the one-byte string;
  // the byte is printed in hex on failure.
  for (unsigned b = 0; b < 256; ++b)
    EXPECT_EQ(std::u16string(1, codec.decodeByte(static_cast<std::uint8_t>(b))),
              codec.decode(std::string(1, static_cast<char>(b))))
        << std::hex << b;
}

TEST_P(Helpers, DecodePairIsTheCharacterOfTheTwoBytesOrZero) {
  const Codec& codec = *GetParam();
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const char16_t c = codec.decodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      const std::u16string text = codec.decode(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      // inGrid means the lead is 0x81 to 0xFE and validTrail accepts the trail; a nonzero
      // decodePair result must lie there.
      const bool inGrid = lead >= 0x81 && lead <= 0xFE && codec.validTrail(static_cast<std::uint8_t>(trail));
      if (c != 0) {
        EXPECT_TRUE(inGrid) << std::hex << lead << " " << trail;
        EXPECT_EQ(text, std::u16string(1, c)) << std::hex << lead << " " << trail;
      } else {
        // A zero result means the two bytes form no character, so decode must give two units, one
        // per byte. Only 936 also requires zero to mean outside the grid; in 950, pairs such as A3
        // C0 lie in the grid yet stay undefined.
        EXPECT_EQ(text.size(), 2u) << std::hex << lead << " " << trail;
        if (&codec == &k936) {
          EXPECT_FALSE(inGrid) << std::hex << lead << " " << trail;
        }
      }
    }
  }
}

TEST_P(Helpers, AppendEncodedIsTheEncodingOfOneUnit) {
  const Codec& codec = *GetParam();
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const char16_t unit = static_cast<char16_t>(c);
    // Starting from "x" checks that appendEncoded appends to the buffer rather than replacing it.
    std::string out = "x";
    codec.appendEncoded(out, unit);
    EXPECT_EQ(hexOf(out), hexOf("x" + codec.encode(std::u16string_view(&unit, 1)))) << std::hex << c;
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, Helpers, ::testing::Values(&k936, &k950),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace codepage::test
