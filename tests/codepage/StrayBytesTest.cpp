// Bytes that form no character decode to U+F880 + (byte - 0x80); the byte after
// a stray lead byte is read on its own (and may start a character itself).
#include <gtest/gtest.h>

#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

// One table row: the code page, the input written as hex text, the text it must decode to, and a
// label.
struct StrayCase {
  const Codec* codec;
  std::string_view bytes;  // hex
  std::u16string_view text;
  const char* why;
};

// Lets gtest name a failing row by code page and label.
void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.codec->name << " " << c.why; }

class StrayBytes : public ::testing::TestWithParam<StrayCase> {};

// Checks both directions on the same row: the bytes decode to the expected text, and encoding that
// text gives back exactly the input bytes. This only holds if each stray-byte code point encodes
// to its own byte.
TEST_P(StrayBytes, DecodeToReservedCodePointsAndEncodeBack) {
  const StrayCase& c = GetParam();
  const std::string in = bytes(c.bytes);
  const std::u16string text = c.codec->decode(in);
  EXPECT_EQ(hexOf(text), hexOf(c.text));
  EXPECT_EQ(hexOf(c.codec->encode(text)), hexOf(in));
}

// Worked rows: in 936, "D6 D6 D0" pairs D6 D6 to U+79CD, then D0 stands alone as 0xF880 + (0xD0 -
// 0x80) = U+F8D0. In 950, "A3 E2 A4 A4": A3 E2 is undefined, so A3 is stray, E2 A4 pairs to
// U+6EEE, and the last A4 is stray.
INSTANTIATE_TEST_SUITE_P(Table, StrayBytes, ::testing::Values(
    StrayCase{&k936, "81",          u"\uF881",              "lone lead at the end"},
    StrayCase{&k936, "41 FE",       u"A\uF8FE",             "last lead at the end"},
    StrayCase{&k936, "FF",          u"\uF8FF",              "FF alone"},
    StrayCase{&k936, "FF FF 40",    u"\uF8FF\uF8FF@",       "FF is no lead"},
    StrayCase{&k936, "80",          u"€",                   "80 is the euro"},
    StrayCase{&k936, "80 40",       u"€@",                  "80 is no lead"},
    StrayCase{&k936, "81 30",       u"\uF881" "0",          "trail below 40"},
    StrayCase{&k936, "81 7F",       u"\uF881\x7F",          "trail 7F"},
    StrayCase{&k936, "81 FF",       u"\uF881\uF8FF",        "trail FF"},
    StrayCase{&k936, "81 80",       u"\u4E90",              "trail 80 is valid in 936"},
    StrayCase{&k936, "FF 81 40",    u"\uF8FF\u4E02",        "character after FF"},
    StrayCase{&k936, "D6 D6 D0",    u"\u79CD\uF8D0",        "pair then lone lead"},
    StrayCase{&k936, "D6 0A D6 D0", u"\uF8D6\n中",          "newline after a lead"},
    StrayCase{&k950, "80",          u"\uF880",              "80 undefined in 950"},
    StrayCase{&k950, "FF",          u"\uF8FF",              "FF alone"},
    StrayCase{&k950, "A4",          u"\uF8A4",              "lone lead at the end"},
    StrayCase{&k950, "A4 7F",       u"\uF8A4\x7F",          "trail 7F"},
    StrayCase{&k950, "A4 80",       u"\uF8A4\uF880",        "trail 80 invalid in 950"},
    StrayCase{&k950, "A4 A0",       u"\uF8A4\uF8A0",        "trail A0 invalid in 950"},
    StrayCase{&k950, "A3 C0",       u"\uF8A3\uF8C0",        "undefined A3C0, C0 then alone"},
    StrayCase{&k950, "A3 E0 0A",    u"\uF8A3\uF8E0\n",      "undefined A3E0"},
    StrayCase{&k950, "A3 E1",       u"€",                   "A3E1 is the euro"},
    StrayCase{&k950, "A3 E2 A4 A4", u"\uF8A3\u6EEE\uF8A4",  "undefined A3E2, E2 starts a pair"},
    StrayCase{&k950, "A3 FE",       u"\uF8A3\uF8FE",        "undefined A3FE"},
    StrayCase{&k950, "81 40",       u"\uEEB8",              "user-defined area"},
    StrayCase{&k950, "FE FE FE",    u"\uE310\uF8FE",        "last code then lone lead"}));

TEST(StrayCodePoints, EachEncodesToItsByteInBothCodePages) {
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    // For b = 0xA3 the unit is kStrayByteBase + 0x23.
    const std::u16string text(1, static_cast<char16_t>(kStrayByteBase + (b - 0x80)));
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(encode936(text), byte) << std::hex << b;
    EXPECT_EQ(encode950(text), byte) << std::hex << b;
  }
}

}  // namespace
}  // namespace codepage::test
