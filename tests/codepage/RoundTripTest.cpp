// Any byte string survives decode-then-encode. The one exception is code page
// 950's ten characters with two codes: their other code comes back as the one
// the encoder prefers, in the same place (after a stray lead byte such as A3
// the new code can then pair differently when decoded again; that is Windows'
// own choice of codes, not a fault of the stray-byte scheme).
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

// 950's second codes of the doubled characters, and the code they come back as.
constexpr std::array<std::pair<unsigned, unsigned>, 10> kTwins950{{
    {0xA2A4, 0xF9F9}, {0xA2A5, 0xF9E9}, {0xA2A7, 0xF9EB}, {0xA2A6, 0xF9EA}, {0xF9FA, 0xA27E},
    {0xF9FB, 0xA2A1}, {0xF9FD, 0xA2A3}, {0xF9FC, 0xA2A2}, {0xA2CC, 0xA451}, {0xA2CE, 0xA4CA}}};

unsigned codeAt(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
}

bool isTwinSwap(const std::string& in, const std::string& out, std::size_t at) {
  if (at + 1 >= in.size()) return false;
  for (const auto& [other, preferred] : kTwins950)
    if (codeAt(in, at) == other && codeAt(out, at) == preferred) return true;
  return false;
}

std::string around(const std::string& s, std::size_t i) {
  const std::size_t from = i < 8 ? 0 : i - 8;
  return hexOf(std::string_view(s).substr(from, 16));
}

// Checks one byte string; returns how many 950 twins came back as their partner
// (each of the ten differs from its partner in the lead byte).
int expectRoundTrip(const Codec& codec, const std::string& in) {
  const std::string out = codec.encode(codec.decode(in));
  if (out == in) return 0;
  if (out.size() != in.size()) {
    ADD_FAILURE() << in.size() << " bytes came back as " << out.size() << ": " << around(in, 0);
    return 0;
  }
  int swaps = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == out[i]) continue;
    if (&codec == &k950 && isTwinSwap(in, out, i)) {
      ++swaps;
      ++i;  // the code's trail byte
      continue;
    }
    ADD_FAILURE() << codec.name << ": byte " << i << " differs: " << around(in, i) << " came back as "
                  << around(out, i);
    break;
  }
  return swaps;
}

class RoundTrip : public ::testing::TestWithParam<const Codec*> {};

TEST_P(RoundTrip, EveryStringOfOneOrTwoBytes) {
  const Codec& codec = *GetParam();
  int swaps = 0;
  for (unsigned a = 0; a < 256; ++a) {
    swaps += expectRoundTrip(codec, std::string(1, static_cast<char>(a)));
    for (unsigned b = 0; b < 256; ++b)
      swaps += expectRoundTrip(codec, std::string{static_cast<char>(a), static_cast<char>(b)});
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(swaps, &codec == &k950 ? 10 : 0);
}

TEST_P(RoundTrip, ManyAwkwardStrings) {
  const Codec& codec = *GetParam();
  AwkwardBytes source(20260806);
  int swaps = 0;
  for (int i = 0; i < 50000; ++i) {
    swaps += expectRoundTrip(codec, source.next());
    if (::testing::Test::HasFailure()) return;
  }
  if (&codec == &k950) {
    EXPECT_GT(swaps, 0);      // the generator does reach the twins
    EXPECT_LT(swaps, 2500);   // and they stay an exception
  }
}

TEST_P(RoundTrip, LongUniformAndAwkwardTexts) {
  const Codec& codec = *GetParam();
  AwkwardBytes source(936950);
  std::string awkward;
  while (awkward.size() < (1u << 20)) awkward += source.next();
  expectRoundTrip(codec, source.uniform(1u << 20));
  expectRoundTrip(codec, awkward);
}

TEST(RoundTrip950, TwinAfterAStrayLeadPairsDifferentlyOnceReplaced) {
  // A3 F9 is no code, so A3 stands alone and F9FA is U+256D; that character's
  // preferred code A27E makes A3 A2 a code when the bytes are read again.
  EXPECT_EQ(decode950(bytes("A3 F9 FA")), u"\uF8A3\u256D");
  EXPECT_EQ(hexOf(encode950(decode950(bytes("A3 F9 FA")))), "A3 A2 7E");
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, RoundTrip, ::testing::Values(&k936, &k950),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace codepage::test
