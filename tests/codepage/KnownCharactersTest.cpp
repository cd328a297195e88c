// Characters with known codes in both code pages, "?" for what a code page
// lacks, and the surrogate rules of the encoder.
#include <gtest/gtest.h>

#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

struct Known {
  std::u16string_view text;
  std::string_view cp936;  // hex
  std::string_view cp950;  // hex
  bool roundTrip936;       // decoding the bytes gives the text back
  bool roundTrip950;
};

void PrintTo(const Known& k, std::ostream* os) { *os << hexOf(k.text); }

class KnownCharacters : public ::testing::TestWithParam<Known> {};

TEST_P(KnownCharacters, EncodeToTheirCodes) {
  const Known& k = GetParam();
  EXPECT_EQ(hexOf(encode936(k.text)), hexOf(bytes(k.cp936)));
  EXPECT_EQ(hexOf(encode950(k.text)), hexOf(bytes(k.cp950)));
}

TEST_P(KnownCharacters, DecodeFromTheirCodes) {
  const Known& k = GetParam();
  if (k.roundTrip936) {
    EXPECT_EQ(hexOf(decode936(bytes(k.cp936))), hexOf(k.text));
  }
  if (k.roundTrip950) {
    EXPECT_EQ(hexOf(decode950(bytes(k.cp950))), hexOf(k.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KnownCharacters, ::testing::Values(
    // text                       936               950           936 back, 950 back
    Known{u"",                    "",               "",               true,  true},
    Known{u"A\t~",                "41 09 7E",       "41 09 7E",       true,  true},
    Known{std::u16string_view(u"\0", 1), "00",      "00",             true,  true},
    Known{u"中",                  "D6 D0",          "A4 A4",          true,  true},
    Known{u"国",                  "B9 FA",          "3F",             true,  false},
    Known{u"國",                  "87 F8",          "B0 EA",          true,  true},
    Known{u"€",                   "80",             "A3 E1",          true,  true},
    Known{u"臺灣",                "C5 5F 9E B3",    "BB 4F C6 57",    true,  true},
    Known{u"丟丢",                "81 47 B6 AA",    "A5 E1 3F",       true,  false},
    Known{u"碁裏",                "B3 9E D1 59",    "F9 D6 F9 D8",    true,  true},
    Known{u"·—…「」",             "A1 A4 A1 AA A1 AD A1 B8 A1 B9",
                                  "A1 50 A1 58 A1 4B A1 75 A1 76", true, true},
    Known{u"ぁé",                 "A4 A1 A8 A6",    "3F 3F",          true,  false},
    Known{u"가",                  "3F",             "3F",             false, false},
    Known{u"?",                   "3F",             "3F",             true,  true},
    // Private use: 936's user-defined areas first, 950's EUDC rows and extensions.
    Known{u"\uE000",              "AA A1",          "FA 40",          true,  true},
    Known{u"\uE765",              "A7 A0",          "95 49",          true,  true},
    Known{u"\uE864",              "FE A0",          "96 CD",          true,  true},
    Known{u"\uEEB8",              "3F",             "81 40",          false, true},
    Known{u"\uF848",              "3F",             "C8 FE",          false, true},
    Known{u"\uF849\uF87F\uFFFF",  "3F 3F 3F",       "3F 3F 3F",       false, false},
    // Characters 950 has twice: the encoder's choice; 936 has each once.
    Known{u"═十",                 "A8 54 CA AE",    "F9 F9 A4 51",    true,  true},
    Known{u"╭卅",                 "A8 71 D8 A6",    "A2 7E A4 CA",    true,  true},
    // The stray-byte code points give back their bytes (0x80's too, in 936).
    Known{u"\uF880\uF881\uF8A3\uF8FF", "80 81 A3 FF", "80 81 A3 FF",  false, false},
    // One "?" per code point: a pair beyond the BMP, lone halves, halves reversed.
    Known{u"中\U0001F600国",      "D6 D0 3F B9 FA", "A4 A4 3F 3F",    false, false},
    Known{u"\U00020000",          "3F",             "3F",             false, false},
    Known{u"a\xD800",             "61 3F",          "61 3F",          false, false},
    Known{u"\xDC00z",             "3F 7A",          "3F 7A",          false, false},
    Known{u"\xD800\xD83D\xDE00",  "3F 3F",          "3F 3F",          false, false},
    Known{u"\xDE00\xD83D",        "3F 3F",          "3F 3F",          false, false}));

TEST(KnownCharacters950, EitherCodeOfATwinDecodesToTheSameCharacter) {
  EXPECT_EQ(decode950(bytes("A2 A4 F9 F9")), u"══");
  EXPECT_EQ(decode950(bytes("A2 CC A4 51")), u"十十");
  EXPECT_EQ(encode950(decode950(bytes("A2 A4"))), bytes("F9 F9"));
}

}  // namespace
}  // namespace codepage::test
