// The values of the five embedded code tables, read as the converters read
// them: big-endian 16-bit entries, found by the GBK or BIG5 index of a code.
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint16_t kBlank = 0x2020;
constexpr int kGbkEntries = 23940;
constexpr int kBig5Entries = 14758;

int GbkIndex(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    return (lead - 0x81) * 190 + (trail - 0x40) - (trail >= 0x80 ? 1 : 0);
}

int Big5Index(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    if (trail >= 0x40 && trail <= 0x7E) return (lead - 0xA1) * 157 + (trail - 0x40);
    return (lead - 0xA1) * 157 + 63 + (trail - 0xA1);
}

bool IsGbkIndexed(int table) { return table == 101 || table == 104 || table == 105; }

int EntryCount(int table) { return IsGbkIndexed(table) ? kGbkEntries : kBig5Entries; }

std::vector<std::uint16_t> Entries(int table) {
    const std::string_view bytes = Resources::Load("CUSTOM", table);
    std::vector<std::uint16_t> entries;
    for (std::size_t i = 0; i + 1 < bytes.size() && entries.size() < std::size_t(EntryCount(table)); i += 2)
        entries.push_back(std::uint16_t(std::uint8_t(bytes[i]) << 8 | std::uint8_t(bytes[i + 1])));
    return entries;
}

std::uint16_t Entry(int table, std::uint16_t source) {
    const auto entries = Entries(table);
    const int k = IsGbkIndexed(table) ? GbkIndex(source) : Big5Index(source);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, int(entries.size()));
    return (k >= 0 && k < int(entries.size())) ? entries[k] : 0;
}

bool IsBig5Code(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    return lead >= 0x81 && lead <= 0xFE && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

bool IsGbkCode(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool InBig5UserDefined(std::uint16_t code) {
    const int lead = code >> 8;
    return (lead >= 0x8E && lead <= 0xA0) || (lead >= 0xFA && lead <= 0xFE);
}

TEST(CodeTables, IndexRulesCoverTheirTables) {
    EXPECT_EQ(GbkIndex(0x8140), 0);
    EXPECT_EQ(GbkIndex(0x817E), 62);
    EXPECT_EQ(GbkIndex(0x8180), 63);
    EXPECT_EQ(GbkIndex(0x8240), 190);
    EXPECT_EQ(GbkIndex(0xFEFE), kGbkEntries - 1);
    EXPECT_EQ(Big5Index(0xA140), 0);
    EXPECT_EQ(Big5Index(0xA17E), 62);
    EXPECT_EQ(Big5Index(0xA1A1), 63);
    EXPECT_EQ(Big5Index(0xA240), 157);
    EXPECT_EQ(Big5Index(0xFEFE), kBig5Entries - 1);
}

TEST(CodeTables, ResourceSizes) {
    const struct { int table; std::size_t bytes; } cases[] = {
        {101, 47880}, {102, 29516}, {103, 59032}, {104, 47880}, {105, 47880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string_view bytes = Resources::Load("CUSTOM", c.table);
        EXPECT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 2, 0u);
    }
}

TEST(CodeTables, Table103HoldsTwoIdenticalCopies) {
    const std::string_view bytes = Resources::Load("CUSTOM", 103);
    ASSERT_EQ(bytes.size(), 2u * 2 * kBig5Entries);
    EXPECT_EQ(bytes.substr(0, bytes.size() / 2), bytes.substr(bytes.size() / 2));
}

TEST(CodeTables, UnknownResourcesAreEmpty) {
    const struct { std::string_view type; int number; } cases[] = {
        {"CUSTOM", 100}, {"CUSTOM", 106}, {"CUSTOM", 0}, {"CUSTOM", -101},
        {"RCDATA", 101}, {"", 101}, {"CUSTOM ", 102}, {"CUST", 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.type << "\" " << c.number);
        EXPECT_TRUE(Resources::Load(c.type, c.number).empty());
    }
}

TEST(CodeTables, KnownCharacters) {
    const struct { int table; std::uint16_t source, target; const char* what; } cases[] = {
        // GBK to BIG5: simplified and traditional GBK forms meet in one BIG5 code.
        {101, 0xB9FA, 0xB0EA, "guo simplified"},
        {101, 0x87F8, 0xB0EA, "guo traditional"},
        {101, 0xD6D0, 0xA4A4, "zhong"},
        {101, 0xCCE5, 0xC5E9, "ti simplified"},
        {101, 0x8140, kBlank, "no BIG5 character"},
        // GBK's user-defined area carries across to BIG5's.
        {101, 0xAAA1, 0xFA40, "first GBK user-defined code"},
        // BIG5 to simplified / traditional GBK.
        {102, 0xB0EA, 0xB9FA, "guo"},
        {102, 0xC5E9, 0xCCE5, "ti"},
        {102, 0xA4A4, 0xD6D0, "zhong"},
        {103, 0xB0EA, 0x87F8, "guo"},
        {103, 0xC5E9, 0xF377, "ti"},
        {103, 0xA4A4, 0xD6D0, "zhong"},
        // The euro sign is a single byte in GBK; A3C0 and A3E2 are undefined in BIG5.
        {102, 0xA3E1, kBlank, "euro"},
        {103, 0xA3E1, kBlank, "euro"},
        {102, 0xA3C0, kBlank, "undefined"},
        {103, 0xA3E2, kBlank, "undefined"},
        // Within GBK.
        {105, 0xB9FA, 0x87F8, "guo"},
        {105, 0xCCE5, 0xF377, "ti"},
        {105, 0xD6D0, 0xD6D0, "zhong has one form"},
        {104, 0x87F8, 0xB9FA, "guo"},
        {104, 0xF377, 0xCCE5, "ti"},
        {104, 0xB9FA, 0xB9FA, "guo already simplified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << std::hex << c.source << " (" << c.what << ")");
        EXPECT_EQ(Entry(c.table, c.source), c.target) << std::hex << Entry(c.table, c.source);
    }
}

TEST(CodeTables, FirstEntries) {
    const struct { int table; std::vector<std::uint16_t> first; } cases[] = {
        {101, {kBlank, kBlank, kBlank, kBlank, 0xC94D, kBlank, kBlank, 0xA5E1}},
        // BIG5 A140, the ideographic space, first.
        {102, {0xA1A1, 0xA3AC, 0xA1A2, 0xA1A3, 0xA3AE, kBlank, 0xA3BB, 0xA3BA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto entries = Entries(c.table);
        ASSERT_GE(entries.size(), c.first.size());
        EXPECT_EQ(std::vector<std::uint16_t>(entries.begin(), entries.begin() + c.first.size()), c.first);
    }
}

// Both bytes of every entry are 0x20 or more (no entry is 0x0000); the
// converters write the two bytes as they stand.
TEST(CodeTables, EntryBytesAreNeverControlCharacters) {
    for (int table = 101; table <= 105; ++table) {
        SCOPED_TRACE(table);
        const auto entries = Entries(table);
        ASSERT_EQ(int(entries.size()), EntryCount(table));
        int bad = 0;
        for (std::uint16_t e : entries)
            if ((e >> 8) < 0x20 || (e & 0xFF) < 0x20) ++bad;
        EXPECT_EQ(bad, 0);
    }
}

TEST(CodeTables, EntriesAreCodesOfTheTargetType) {
    for (int table = 101; table <= 105; ++table) {
        SCOPED_TRACE(table);
        const auto entries = Entries(table);
        ASSERT_EQ(int(entries.size()), EntryCount(table));
        for (int k = 0; k < int(entries.size()); ++k) {
            const std::uint16_t e = entries[k];
            // 104 and 105 map every GBK code, so they hold no blank at all.
            if (e == kBlank && table <= 103) continue;
            const bool ok = table == 101 ? IsBig5Code(e) : IsGbkCode(e);
            if (!ok) {
                ADD_FAILURE() << "entry " << k << " = " << std::hex << e;
                break;
            }
        }
    }
}

// Every code of GBK's user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0)
// has its own BIG5 user-defined code: the private-use characters carry across.
TEST(CodeTables, GbkUserDefinedAreasGoToDistinctBig5UserDefinedCodes) {
    const auto entries = Entries(101);
    ASSERT_EQ(int(entries.size()), kGbkEntries);
    std::set<std::uint16_t> targets;
    int sources = 0;
    auto add = [&](int leadFirst, int leadLast, int trailFirst, int trailLast) {
        for (int lead = leadFirst; lead <= leadLast; ++lead)
            for (int trail = trailFirst; trail <= trailLast; ++trail) {
                if (trail == 0x7F) continue;
                const std::uint16_t e = entries[GbkIndex(std::uint16_t(lead << 8 | trail))];
                EXPECT_TRUE(InBig5UserDefined(e)) << std::hex << (lead << 8 | trail) << " -> " << e;
                targets.insert(e);
                ++sources;
            }
    };
    add(0xAA, 0xAF, 0xA1, 0xFE);
    add(0xF8, 0xFE, 0xA1, 0xFE);
    add(0xA1, 0xA7, 0x40, 0xA0);
    EXPECT_EQ(sources, 1894);
    EXPECT_EQ(int(targets.size()), sources);
}

// Counts fixed by the code pages alone, whatever the character data: the
// 2149 user-defined GBK codes land in BIG5's user-defined areas, and 475 BIG5
// codes (undefined ones, the euro sign, characters GBK lacks) have no GBK code.
TEST(CodeTables, CountsFixedByTheCodePages) {
    const auto t101 = Entries(101), t102 = Entries(102), t103 = Entries(103);
    int userDefined = 0;
    for (std::uint16_t e : t101)
        if (e != kBlank && InBig5UserDefined(e)) ++userDefined;
    EXPECT_EQ(userDefined, 2149);
    int blank102 = 0, blank103 = 0, blankInOneOnly = 0;
    for (int k = 0; k < kBig5Entries; ++k) {
        blank102 += t102[k] == kBlank;
        blank103 += t103[k] == kBlank;
        blankInOneOnly += (t102[k] == kBlank) != (t103[k] == kBlank);
    }
    EXPECT_EQ(blank102, 475);
    EXPECT_EQ(blank103, 475);
    EXPECT_EQ(blankInOneOnly, 0);
}

}  // namespace
