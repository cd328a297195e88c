// The five table converters: pair rules, tables and their marks, events,
// beeps and the progress bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/Resources.h"

namespace {

using enginetest::BytesOf;
using enginetest::EngineTest;
using enginetest::Gbk;

using Converter = std::u16string (*)(const std::u16string&);

struct Member {
    const char* name;
    Converter convert;
    int resource;
    int mark;
    std::int16_t* table;
    int entries;
    bool resetsBar;
    int eventsAtStart;
    int eventsAfterLoop;
};

const Member kMembers[] = {
    {"GbkToBig5", Mod::GbkToBig5, 101, 1, Mod::GbkToBig5Table, Mod::kGbkEntries, false, 1, 0},
    {"Big5ToGbkSimplified", Mod::Big5ToGbkSimplified, 102, 2, Mod::Big5ToGbkSimplifiedTable, Mod::kBig5Entries,
     true, 1, 0},
    {"Big5ToGbkTraditional", Mod::Big5ToGbkTraditional, 103, 4, Mod::Big5ToGbkTraditionalTable,
     Mod::kBig5Entries, true, 2, 1},
    {"GbkSimplifiedToTraditional", Mod::GbkSimplifiedToTraditional, 105, 5, Mod::GbkSimplifiedToTraditionalTable,
     Mod::kGbkEntries, true, 1, 0},
    {"GbkTraditionalToSimplified", Mod::GbkTraditionalToSimplified, 104, 6, Mod::GbkTraditionalToSimplifiedTable,
     Mod::kGbkEntries, true, 1, 0},
};

const Member& ByName(const std::string& name) {
    for (const Member& m : kMembers)
        if (name == m.name) return m;
    throw std::logic_error("no member " + name);
}

// Forgets a table as if the program had just started.
void Unload(const Member& m) {
    Mod::TableLoaded[m.mark] = 0;
    std::memset(m.table, 0, sizeof(std::int16_t) * static_cast<std::size_t>(m.entries));
}

bool TableMatchesResource(const Member& m) {
    const std::string_view bytes = Resources::Load("CUSTOM", m.resource);
    if (bytes.size() < 2u * static_cast<std::size_t>(m.entries)) return false;
    for (int i = 0; i < m.entries; ++i) {
        const auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) << 8 |
                                                     static_cast<std::uint8_t>(bytes[2 * i + 1]));
        if (static_cast<std::uint16_t>(m.table[i]) != code) return false;
    }
    return true;
}

class TableConverters : public EngineTest {};

// ---- Characters --------------------------------------------------------------

struct CharacterCase {
    const char* member;
    std::vector<int> input;
    std::vector<int> expected;
};

// 国 GBK B9FA, 國 GBK 87F8, 中 GBK D6D0, 体 GBK CCE5, 體 GBK F377;
// in BIG5: 國 B0EA, 中 A4A4, 體 C5E9.
const CharacterCase kCharacterCases[] = {
    {"GbkToBig5", {0xB9, 0xFA}, {0xB0, 0xEA}},
    {"GbkToBig5", {0x87, 0xF8}, {0xB0, 0xEA}},
    {"GbkToBig5", {0xD6, 0xD0}, {0xA4, 0xA4}},
    {"GbkToBig5", {0xCC, 0xE5}, {0xC5, 0xE9}},
    {"GbkToBig5", {0xF3, 0x77}, {0xC5, 0xE9}},
    {"GbkSimplifiedToTraditional", {0xB9, 0xFA}, {0x87, 0xF8}},
    {"GbkSimplifiedToTraditional", {0x87, 0xF8}, {0x87, 0xF8}},
    {"GbkSimplifiedToTraditional", {0xD6, 0xD0}, {0xD6, 0xD0}},
    {"GbkSimplifiedToTraditional", {0xCC, 0xE5}, {0xF3, 0x77}},
    {"GbkTraditionalToSimplified", {0xB9, 0xFA}, {0xB9, 0xFA}},
    {"GbkTraditionalToSimplified", {0x87, 0xF8}, {0xB9, 0xFA}},
    {"GbkTraditionalToSimplified", {0xD6, 0xD0}, {0xD6, 0xD0}},
    {"GbkTraditionalToSimplified", {0xF3, 0x77}, {0xCC, 0xE5}},
    {"Big5ToGbkSimplified", {0xB0, 0xEA}, {0xB9, 0xFA}},
    {"Big5ToGbkSimplified", {0xA4, 0xA4}, {0xD6, 0xD0}},
    {"Big5ToGbkSimplified", {0xC5, 0xE9}, {0xCC, 0xE5}},
    {"Big5ToGbkTraditional", {0xB0, 0xEA}, {0x87, 0xF8}},
    {"Big5ToGbkTraditional", {0xA4, 0xA4}, {0xD6, 0xD0}},
    {"Big5ToGbkTraditional", {0xC5, 0xE9}, {0xF3, 0x77}},
    // BIG5 0xA140, the ideographic space, becomes GBK 0xA1A1.
    {"Big5ToGbkSimplified", {0xA1, 0x40}, {0xA1, 0xA1}},
    // Mixed with ASCII and a line break: pairs keep step.
    {"GbkToBig5", {'A', 0xB9, 0xFA, 0x0D, 0x0A, 0xD6, 0xD0, 'z'}, {'A', 0xB0, 0xEA, 0x0D, 0x0A, 0xA4, 0xA4, 'z'}},
    {"Big5ToGbkSimplified", {'A', 0xB0, 0xEA, ' ', 0xA4, 0xA4}, {'A', 0xB9, 0xFA, ' ', 0xD6, 0xD0}},
    {"GbkSimplifiedToTraditional", {'1', 0xB9, 0xFA, '2', 0xCC, 0xE5}, {'1', 0x87, 0xF8, '2', 0xF3, 0x77}},
    // A code without counterpart (entry 0x2020) becomes two spaces.
    {"GbkToBig5", {0x81, 0x40}, {0x20, 0x20}},
    {"GbkToBig5", {'a', 0x81, 0x40, 'b'}, {'a', 0x20, 0x20, 'b'}},
    {"Big5ToGbkSimplified", {0xA3, 0xE1}, {0x20, 0x20}},
};

TEST_F(TableConverters, ConvertCharacters) {
    for (const CharacterCase& c : kCharacterCases) {
        SCOPED_TRACE(std::string(c.member) + " on " + ::testing::PrintToString(c.input));
        std::string raw(c.input.begin(), c.input.end());
        EXPECT_EQ(BytesOf(ByName(c.member).convert(Gbk(raw))), c.expected);
    }
}

TEST_F(TableConverters, AsciiComesBackUnchangedFromAll) {
    std::u16string ascii;
    for (char16_t c = 0; c < 0x80; ++c) ascii += c;
    ascii += u"Hello, World!\r\n\tline two";
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.convert(ascii), ascii);
    }
}

// ---- Single bytes and pairs the rules treat specially ---------------------------

struct UnitCase {
    const char* member;
    std::vector<int> input;  // code page 936 bytes of the text
    std::u16string expected;
};

std::u16string Byte(int b) { return std::u16string(1, codepage::decode936Byte(static_cast<std::uint8_t>(b))); }
std::u16string Pair(int lead, int trail) {
    return std::u16string(1, codepage::decode936Pair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)));
}

const std::u16string kEuro = u"\u20AC";

std::vector<UnitCase> UnitCases() {
    return {
        // The euro sign (single byte 0x80) is one character: the GBK lead rule
        // turns it into the BIG5 euro sign 0xA3E1 and goes on with the next byte.
        {"GbkToBig5", {0x80, 'A'}, Pair(0xA3, 0xE1) + u"A"},
        {"GbkToBig5", {0x80, 0xB9, 0xFA}, Pair(0xA3, 0xE1) + Pair(0xB0, 0xEA)},
        {"GbkToBig5", {'A', 0x80}, u"A" + Pair(0xA3, 0xE1)},
        {"GbkToBig5", {0x80, 0x80}, Pair(0xA3, 0xE1) + Pair(0xA3, 0xE1)},
        // The other rules copy the euro sign and convert what follows as usual.
        {"GbkSimplifiedToTraditional", {0x80, 0xB9, 0xFA}, kEuro + Pair(0x87, 0xF8)},
        {"GbkTraditionalToSimplified", {0x80, 0x87, 0xF8}, kEuro + Pair(0xB9, 0xFA)},
        {"GbkSimplifiedToTraditional", {0x80, 'A'}, kEuro + u"A"},
        {"Big5ToGbkSimplified", {0x80, 0xB0, 0xEA}, kEuro + Pair(0xB9, 0xFA)},
        {"Big5ToGbkTraditional", {0x80}, kEuro},
        // A last byte of 0x81 or more: the GBK lead rule drops it, the others
        // copy it alone.
        {"GbkToBig5", {'A', 0xB9}, u"A"},
        {"GbkToBig5", {0xFE}, u""},
        {"Big5ToGbkSimplified", {'A', 0xB9}, u"A" + Byte(0xB9)},
        {"Big5ToGbkTraditional", {0xFE}, Byte(0xFE)},
        {"GbkSimplifiedToTraditional", {'A', 0xB9}, u"A" + Byte(0xB9)},
        {"GbkTraditionalToSimplified", {0xFF}, Byte(0xFF)},
        // The BIG5 rule on a GBK character whose trail lies in 0x80..0xA0: the
        // lead is copied alone, then the trail is a byte of its own.
        {"Big5ToGbkSimplified", {0xB0, 0x80}, Byte(0xB0) + Byte(0x80)},
        {"Big5ToGbkSimplified", {0xB0, 0xA0, 0xB0, 0xEA}, Byte(0xB0) + Byte(0xA0) + Pair(0xB9, 0xFA)},
        {"Big5ToGbkTraditional", {0xD2, 0x90, 'x'}, Byte(0xD2) + Byte(0x90) + u"x"},
        // ... and on a lead below 0xA1 (GBK/3): copied, the trail looked at next.
        {"Big5ToGbkSimplified", {0x81, 0x40}, Byte(0x81) + u"@"},
        // A lead of 0xFF has no BIG5 index: copied alone.
        {"Big5ToGbkSimplified", {0xFF, 0x40}, Byte(0xFF) + u"@"},
        // 0xA0 is the last byte copied as it stands: of the GBK pair A0A1 the
        // lead goes alone and 0xA1 starts a BIG5 pair with the 'x' after it
        // (BIG5 A178 and GBK A6E9 are both U+FE42).
        {"Big5ToGbkSimplified", {0xA0, 0xA1, 'x'}, Byte(0xA0) + Pair(0xA6, 0xE9)},
        // The GBK lead rule takes any byte after a lead as its trail and drops a
        // pair outside the table with both its bytes.
        {"GbkToBig5", {0x81, 0x30, 'A'}, u"A"},
        {"GbkToBig5", {0xFF, 'A', 'B'}, u"B"},
        // The GBK index rule copies a byte whose pair has no index and keeps step.
        {"GbkSimplifiedToTraditional", {0xFF, 0xB9, 0xFA}, Byte(0xFF) + Pair(0x87, 0xF8)},
        {"GbkSimplifiedToTraditional", {0x81, 0x30}, Byte(0x81) + u"0"},
        // ... and an ASCII byte before a lead is never taken as a lead.
        {"GbkTraditionalToSimplified", {'Z', 0x87, 0xF8}, u"Z" + Pair(0xB9, 0xFA)},
        // The GBK index is taken of any two bytes and only its range is tested:
        // trail 0x7F reads as trail 0x80, a trail below 0x40 falls into the
        // previous lead's row, and the euro sign before a stray 0xFF lands on
        // the table's first entry (GBK 8180, 81FE and 8140 map to themselves).
        {"GbkSimplifiedToTraditional", {0x81, 0x7F}, Pair(0x81, 0x80)},
        {"GbkTraditionalToSimplified", {0x82, 0x3F, 'A'}, Pair(0x81, 0xFE) + u"A"},
        {"GbkSimplifiedToTraditional", {0x80, 0xFF}, Pair(0x81, 0x40)},
    };
}

TEST_F(TableConverters, RulesOnSpecialBytes) {
    for (const UnitCase& c : UnitCases()) {
        SCOPED_TRACE(std::string(c.member) + " on " + ::testing::PrintToString(c.input));
        std::string raw(c.input.begin(), c.input.end());
        const std::u16string text = Gbk(raw);
        ASSERT_EQ(codepage::encode936(text), raw) << "test text does not have the bytes meant";
        EXPECT_EQ(ByName(c.member).convert(text), c.expected);
    }
}

// ---- Empty text, tables and marks -------------------------------------------------

TEST_F(TableConverters, EmptyTextLoadsTheTableBeepsAndFillsTheBar) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        Unload(m);
        host.beeps = 0;
        host.widths.clear();
        EXPECT_EQ(m.convert(u""), u"");
        EXPECT_EQ(host.beeps, 1);
        EXPECT_EQ(Mod::TableLoaded[m.mark], m.mark);
        EXPECT_TRUE(TableMatchesResource(m));
        if (m.resetsBar)
            EXPECT_EQ(host.widths, (std::vector<int>{0, 2700}));
        else
            EXPECT_EQ(host.widths, (std::vector<int>{2700}));
    }
}

TEST_F(TableConverters, MarksOneTwoFourFiveSixAndNeverZeroOrThree) {
    for (const Member& m : kMembers) Unload(m);
    for (const Member& m : kMembers) m.convert(u"x");
    const std::vector<int> marks(std::begin(Mod::TableLoaded), std::end(Mod::TableLoaded));
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 2, 0, 4, 5, 6}));
}

TEST_F(TableConverters, TableHasItsFirstEntriesAfterLoading) {
    Unload(ByName("GbkToBig5"));
    Unload(ByName("Big5ToGbkSimplified"));
    Mod::GbkToBig5(u"");
    Mod::Big5ToGbkSimplified(u"");
    std::vector<std::uint16_t> first101(Mod::GbkToBig5Table, Mod::GbkToBig5Table + 8);
    std::vector<std::uint16_t> first102(Mod::Big5ToGbkSimplifiedTable, Mod::Big5ToGbkSimplifiedTable + 8);
    EXPECT_EQ(first101, (std::vector<std::uint16_t>{0x2020, 0x2020, 0x2020, 0x2020, 0xC94D, 0x2020, 0x2020, 0xA5E1}));
    EXPECT_EQ(first102, (std::vector<std::uint16_t>{0xA1A1, 0xA3AC, 0xA1A2, 0xA1A3, 0xA3AE, 0x2020, 0xA3BB, 0xA3BA}));
}

TEST_F(TableConverters, AMarkedTableIsNotReadAgain) {
    const Member& m = ByName("GbkToBig5");
    m.convert(u"");
    const int index = Mod::GbkIndex(0xB9, 0xFA);
    const std::int16_t kept = Mod::GbkToBig5Table[index];
    // A changed entry shows whether the resource is read again.
    Mod::GbkToBig5Table[index] = static_cast<std::int16_t>(0xA4A4);
    EXPECT_EQ(BytesOf(Mod::GbkToBig5(Gbk({0xB9, 0xFA}))), (std::vector<int>{0xA4, 0xA4}));
    // Once the mark is gone the table is filled from the resource again.
    Mod::TableLoaded[m.mark] = 0;
    EXPECT_EQ(BytesOf(Mod::GbkToBig5(Gbk({0xB9, 0xFA}))), (std::vector<int>{0xB0, 0xEA}));
    EXPECT_EQ(Mod::GbkToBig5Table[index], kept);
    EXPECT_TRUE(TableMatchesResource(m));
}

TEST_F(TableConverters, TheMarkIsSetWhenTheConversionReturns) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        Unload(m);
        std::vector<int> marksSeen;
        std::vector<bool> filledSeen;
        host.onDoEvents = [&](int) {
            marksSeen.push_back(Mod::TableLoaded[m.mark]);
            filledSeen.push_back(m.table[0] != 0);
        };
        m.convert(u"ab");
        host.onDoEvents = nullptr;
        // Events before the table is filled see it empty; every one sees no mark.
        for (int mark : marksSeen) EXPECT_EQ(mark, 0);
        EXPECT_FALSE(filledSeen.front());
        EXPECT_TRUE(filledSeen.back());
        EXPECT_EQ(Mod::TableLoaded[m.mark], m.mark);
    }
}

TEST(TableIndexes, Bounds) {
    EXPECT_EQ(Mod::GbkIndex(0x81, 0x40), 0);
    EXPECT_EQ(Mod::GbkIndex(0x81, 0x7E), 62);
    EXPECT_EQ(Mod::GbkIndex(0x81, 0x80), 63);
    EXPECT_EQ(Mod::GbkIndex(0x81, 0x7F), 63);
    EXPECT_EQ(Mod::GbkIndex(0x82, 0x40), 190);
    EXPECT_EQ(Mod::GbkIndex(0xFE, 0xFE), 23939);
    EXPECT_EQ(Mod::GbkIndex(0x81, 0x3F), -1);
    EXPECT_EQ(Mod::GbkIndex(0xFE, 0xFF), 23940);
    EXPECT_EQ(Mod::GbkIndex(0x80, 0xFF), 0);
    EXPECT_EQ(Mod::Big5Index(0xA1, 0x40), 0);
    EXPECT_EQ(Mod::Big5Index(0xA1, 0x7E), 62);
    EXPECT_EQ(Mod::Big5Index(0xA1, 0xA1), 63);
    EXPECT_EQ(Mod::Big5Index(0xA2, 0x40), 157);
    EXPECT_EQ(Mod::Big5Index(0xFE, 0xFE), 14757);
    EXPECT_EQ(Mod::Big5Index(0xFF, 0x40), 14758);
    EXPECT_EQ(Mod::Big5Index(0xA1, 0x80), -1);
    EXPECT_EQ(Mod::Big5Index(0xA1, 0xFF), -1);
}

// ---- Events, beeps and the bar ---------------------------------------------------

TEST_F(TableConverters, EventsRunOncePerStepAndWhereEachMemberSays) {
    const std::u16string sevenBytes = u"abcdefg";
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        m.convert(u"");  // table loaded beforehand
        host.doEvents = 0;
        m.convert(sevenBytes);
        EXPECT_EQ(host.doEvents, m.eventsAtStart + 7 + m.eventsAfterLoop);
    }
    // A pair is one step.
    host.doEvents = 0;
    Mod::GbkToBig5(Gbk({0xB9, 0xFA, 'A', 0xD6, 0xD0}));
    EXPECT_EQ(host.doEvents, 1 + 3);
    host.doEvents = 0;
    Mod::Big5ToGbkTraditional(Gbk({0xB0, 0xEA, 'A'}));
    EXPECT_EQ(host.doEvents, 2 + 2 + 1);
}

TEST_F(TableConverters, OrderOfEventsBarAndBeep) {
    struct Expected {
        const char* member;
        std::vector<std::string> log;
    };
    const Expected expected[] = {
        {"GbkToBig5", {"DoEvents", "DoEvents", "Width=270", "DoEvents", "Width=540", "Width=2700", "Beep"}},
        {"Big5ToGbkSimplified",
         {"DoEvents", "Width=0", "DoEvents", "Width=270", "DoEvents", "Width=540", "Width=2700", "Beep"}},
        {"Big5ToGbkTraditional",
         {"DoEvents", "DoEvents", "Width=0", "DoEvents", "Width=270", "DoEvents", "Width=540", "DoEvents",
          "Width=2700", "Beep"}},
        {"GbkSimplifiedToTraditional",
         {"DoEvents", "Width=0", "DoEvents", "Width=270", "DoEvents", "Width=540", "Width=2700", "Beep"}},
        {"GbkTraditionalToSimplified",
         {"DoEvents", "Width=0", "DoEvents", "Width=270", "DoEvents", "Width=540", "Width=2700", "Beep"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.member);
        host.log.clear();
        ByName(e.member).convert(u"ab");
        EXPECT_EQ(host.log, e.log);
    }
}

TEST_F(TableConverters, BatchModeTwoWritesNoWidthButTheReset) {
    Mod::BatchMode = 2;
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        host.widths.clear();
        host.beeps = 0;
        EXPECT_EQ(m.convert(u"some text"), u"some text");
        EXPECT_EQ(host.widths, m.resetsBar ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(host.beeps, 1);
    }
}

TEST_F(TableConverters, GbkToBig5LeavesAFullBarUntilItsFirstChunkEnd) {
    host.barWidth = 2700;
    Mod::GbkToBig5(u"abcde");
    EXPECT_EQ(host.widths, (std::vector<int>{270, 540, 810, 1080, 1350, 2700}));
}

// ---- Long texts: output joined at every chunk end -----------------------------------

TEST_F(TableConverters, LongTextsComeOutWholeAcrossChunkEnds) {
    // 9 bytes a piece: pairs straddle many of the 500 chunk ends.
    const std::u16string piece = Gbk({0xB9, 0xFA, 'A', 0xD6, 0xD0, 0x0D, 0x0A, 0xCC, 0xE5});
    const std::u16string big5Piece = Gbk({0xB0, 0xEA, 'A', 0xA4, 0xA4, 0x0D, 0x0A, 0xC5, 0xE9});
    const std::u16string tradPiece = Gbk({0x87, 0xF8, 'A', 0xD6, 0xD0, 0x0D, 0x0A, 0xF3, 0x77});
    std::u16string text, big5, trad;
    for (int i = 0; i < 60000; ++i) {
        text += piece;
        big5 += big5Piece;
        trad += tradPiece;
    }
    ASSERT_EQ(codepage::encode936(text).size(), 540000u);

    EXPECT_TRUE(Mod::GbkToBig5(text) == big5);
    EXPECT_EQ(host.widths.size(), 501u);
    EXPECT_TRUE(Mod::Big5ToGbkTraditional(big5) == trad);
    EXPECT_TRUE(Mod::Big5ToGbkSimplified(big5) == text);
    EXPECT_TRUE(Mod::GbkSimplifiedToTraditional(text) == trad);
    EXPECT_TRUE(Mod::GbkTraditionalToSimplified(trad) == text);
}

// ---- A conversion started while another lets events run ------------------------------

TEST_F(TableConverters, ASecondConversionDuringEventsLeavesTheFirstItsOwnText) {
    Mod::TextToConvert = Gbk({0xB9, 0xFA, 'A', 0xD6, 0xD0});
    std::u16string inner;
    host.onDoEvents = [&](int call) {
        if (call != 2) return;
        // What a click served here might do: take other text and convert it.
        Mod::TextToConvert = Gbk({0xB0, 0xEA});
        inner = Mod::Big5ToGbkSimplified(Mod::TextToConvert);
    };
    const std::u16string outer = Mod::GbkToBig5(Mod::TextToConvert);
    EXPECT_EQ(BytesOf(outer), (std::vector<int>{0xB0, 0xEA, 'A', 0xA4, 0xA4}));
    EXPECT_EQ(BytesOf(inner), (std::vector<int>{0xB9, 0xFA}));
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(host.barWidth, 2700);
}

}  // namespace
