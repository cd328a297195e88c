// The embedded tables: their sizes, and (when the mapping data sits next to the
// project) every entry against the data they were generated from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "codepage/Codepage.h"
#include "codepage/Tables.h"
#include "tests/codepage/CodepageTestSupport.h"

namespace codepage::test {
namespace {

// The difference between each end pointer and its start must equal the entry count shared by both
// pages.
TEST(CodepageTables, EmbeddedFilesHaveTheirSizes) {
  for (const tables::Page* page : {&tables::k936, &tables::k950}) {
    EXPECT_EQ(static_cast<std::size_t>(page->decodeEnd - page->decode), tables::kDecodeEntries);
    EXPECT_EQ(static_cast<std::size_t>(page->encodeEnd - page->encode), tables::kEncodeEntries);
  }
}

// "0xXX<TAB>0xUUUU" or "0xXXXX<TAB>0xUUUU" lines, "#" comments.
struct Mapping {
  // Keys are byte codes and values are UTF-16 units; single holds one-byte codes and pairs holds
  // two-byte codes.
  std::map<unsigned, char16_t> single, pairs;
};

std::filesystem::path dataFile(const char* name) {
  return std::filesystem::path(QORVELA_CODETABLES_DATA) / name;
}

Mapping readMapping(const std::filesystem::path& path) {
  Mapping mapping;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Drops a "#" comment. When there is none, find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string code, uni;
    // Lines without two fields, such as blank or comment-only ones, are skipped.
    if (!(fields >> code >> uni)) continue;
    // With base 16, stoul accepts the "0x" prefix. A field that cannot be parsed makes it throw.
    const auto value = static_cast<char16_t>(std::stoul(uni, nullptr, 16));
    (code.size() == 4 ? mapping.single : mapping.pairs)[std::stoul(code, nullptr, 16)] = value;
  }
  return mapping;
}

void expectSameAsData(const Codec& codec, const Mapping& data, std::size_t pairCount) {
  // This assert ends only this helper, not the whole test.
  ASSERT_EQ(data.pairs.size(), pairCount);
  for (const auto& [b, uni] : data.single)
    EXPECT_EQ(codec.decodeByte(static_cast<std::uint8_t>(b)), uni) << codec.name << " byte " << b;
  std::size_t defined = 0;
  // Scans all 65536 lead and trail combinations rather than only the data's keys, so a pair the
  // decoder defines but the data lacks also fails. The count of defined pairs must then equal
  // pairCount.
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const char16_t got = codec.decodePair(static_cast<std::uint8_t>(code >> 8),
                                          static_cast<std::uint8_t>(code & 0xFF));
    const auto it = data.pairs.find(code);
    const char16_t want = it == data.pairs.end() ? 0 : it->second;
    if (got != want) ADD_FAILURE() << codec.name << " pair " << std::hex << code << ": " << unsigned{got} << " not " << unsigned{want};
    defined += got != 0;
  }
  EXPECT_EQ(defined, pairCount);
}

TEST(CodepageTables, Cp936MatchesItsData) {
  const auto path = dataFile("cp936_ext.txt");
  // Without the mapping file the test is skipped rather than failed.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no mapping data at " << path;
  expectSameAsData(k936, readMapping(path), 23940);
}

TEST(CodepageTables, Cp950MatchesItsDataAndPreferences) {
  const auto path = dataFile("cp950_ext.txt");
  const auto preferences = dataFile("cp950_encode_preference.txt");
  if (!std::filesystem::exists(path) || !std::filesystem::exists(preferences))
    GTEST_SKIP() << "no mapping data at " << path;
  expectSameAsData(k950, readMapping(path), 19720);
  // Same line format, Unicode value first: read as a "pairs" map keyed by it.
  const Mapping preferred = readMapping(preferences);
  // A Unicode key written as "0xUUUU" is six characters long, so it lands in pairs. The code after
  // it is held as a char16_t.
  ASSERT_EQ(preferred.pairs.size(), 10u);
  for (const auto& [uni, code] : preferred.pairs) {
    // The code is split high byte first; for example, 0xF9F9 becomes F9 F9.
    const std::string want{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    EXPECT_EQ(hexOf(encode950(std::u16string(1, static_cast<char16_t>(uni)))), hexOf(want));
  }
}

}  // namespace
}  // namespace codepage::test
