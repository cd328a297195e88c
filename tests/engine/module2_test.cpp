// Characters to internal codes and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "codepage/Codepage.h"
#include "engine/Module2.h"

namespace {

using enginetest::EngineTest;
using enginetest::Gbk;

class InternalCode : public EngineTest {};

std::u16string Byte(int b) { return std::u16string(1, codepage::decode936Byte(static_cast<std::uint8_t>(b))); }

struct ToCodeCase {
    std::u16string text;
    std::u16string code;
};

TEST_F(InternalCode, CharsToInternalCode) {
    const ToCodeCase cases[] = {
        {u"", u""},
        {u"abc", u"616263"},
        {u"中", u"D6D0"},
        {u"\r\n", u"0D0A"},
        {u"\t\x0001 ~", u"0901207E"},
        {u"\u20AC" u"A", u"8041"},  // the euro is the single byte 0x80
        {u"国國", u"B9FA87F8"},
        {u"\u00FF", u"3F"},  // no code page 936 form: "?"
        {Gbk({0xFF}), u"FF"},
    };
    for (const ToCodeCase& c : cases) {
        SCOPED_TRACE(enginetest::RecordingHost::Narrow(c.code));
        EXPECT_EQ(Module2::CharsToInternalCode(c.text), c.code);
    }
}

struct ToCharsCase {
    const char16_t* code;
    std::u16string text;
};

TEST_F(InternalCode, InternalCodeToChars) {
    const ToCharsCase cases[] = {
        {u"", u""},
        {u"616263", u"abc"},
        {u"D6D0", u"中"},
        {u"d6d0", u"中"},
        {u"D6d0", u"中"},
        {u"0D0A", u"\r\n"},
        {u"0d0a", u"\r\n"},
        {u"0A", u"\n"},
        {u"09", u"\t"},
        {u"00", std::u16string(1, u'\0')},
        // A "0D" not followed by "0A" is dropped.
        {u"0D41", u"A"},
        {u"0D", u""},
        {u"410D", u"A"},
        // ... and looks at the last two of the (at most) four digits from it: a
        // single digit "A" after it is then read on its own as a line feed.
        {u"0DA", u"\n"},
        // An odd length ends with one digit, read alone.
        {u"F", u"\x000F"},
        {u"616", u"a\x0006"},
        {u"D", u""},  // 0x0D alone: dropped like "0D"
        // The euro sign: "80" is a character of its own, also before more digits.
        {u"8041", u"\u20AC" u"A"},
        {u"80", u"\u20AC"},
        {u"41808041", u"A\u20AC\u20AC" u"A"},
        // Lead pairs 0x81..0xFE take the next pair as trail.
        {u"8140", u"\u4E02"},
        {u"A3E1", u"\uFF41"},
        // A four-digit code that is no character of code page 936 gives "?".
        {u"D67F", u"?"},
        {u"D620", u"?"},
        {u"D6FF41", u"?A"},
        // A lead pair at the end, or before a single digit, gives "?".
        {u"41D6", u"A?"},
        {u"D6D", u"?"},
        // 0xFF starts no character: it stands alone.
        {u"FF41", Byte(0xFF) + u"A"},
    };
    for (const ToCharsCase& c : cases) {
        SCOPED_TRACE(enginetest::RecordingHost::Narrow(c.code));
        EXPECT_EQ(Module2::InternalCodeToChars(c.code), c.text);
        EXPECT_EQ(Module2::InternalCodeError, 0);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(InternalCode, TextThatIsNotHexadecimalIsRejectedAsAWhole) {
    const std::u16string rejected[] = {
        u"61 62", u"6162 ", u" 6162", u"61\r\n62", u"6G", u"GG", u"0x41", u"616263-1",
        u"D6G0",  // a trail pair that is not hexadecimal
        u"D6 ",
        u"0D0G",  // the pair after "0D" is read, so it must be hexadecimal too
        u"0DG",
        u"\uFF16\uFF11",  // full-width digits are no digits
        u"\u4E2D",
    };
    for (const std::u16string& text : rejected) {
        SCOPED_TRACE(enginetest::RecordingHost::Narrow(text));
        host.messages.clear();
        host.widths.clear();
        Module2::InternalCodeError = 0;
        EXPECT_EQ(Module2::InternalCodeToChars(text), u"");
        EXPECT_EQ(Module2::InternalCodeError, 1);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, u"转换时请不要含非内码!");
        EXPECT_EQ(host.messages[0].style, 48);
        EXPECT_EQ(host.messages[0].title, u"Qorvela");
        // The bar keeps the width of its last chunk end: no finish.
        for (int w : host.widths) EXPECT_NE(w, 2700);
    }
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(InternalCode, RejectionDiscardsWhatWasConvertedAndLeavesTheBar) {
    host.barWidth = 2715;
    EXPECT_EQ(Module2::InternalCodeToChars(u"616263 64"), u"");
    // Three pairs were read (a chunk end each) before the fourth was rejected.
    EXPECT_EQ(host.widths, (std::vector<int>{270, 540, 810}));
    EXPECT_EQ(host.barWidth, 810);
    EXPECT_EQ(host.doEvents, 4);
    EXPECT_EQ(Module2::InternalCodeError, 1);
}

TEST_F(InternalCode, ASuccessfulCallLeavesTheErrorMarkAsItWas) {
    Module2::InternalCodeError = 1;
    EXPECT_EQ(Module2::InternalCodeToChars(u"41"), u"A");
    EXPECT_EQ(Module2::InternalCodeError, 1);
}

TEST_F(InternalCode, EmptyTextFillsTheBarInBothDirections) {
    host.barWidth = 0;
    EXPECT_EQ(Module2::CharsToInternalCode(u""), u"");
    EXPECT_EQ(host.widths, (std::vector<int>{2700}));
    host.widths.clear();
    EXPECT_EQ(Module2::InternalCodeToChars(u""), u"");
    EXPECT_EQ(host.widths, (std::vector<int>{2700}));
}

TEST_F(InternalCode, BatchModeTwoLeavesTheBarAlone) {
    Mod::BatchMode = 2;
    EXPECT_EQ(Module2::CharsToInternalCode(u"abc"), u"616263");
    EXPECT_EQ(Module2::InternalCodeToChars(u"616263"), u"abc");
    EXPECT_TRUE(host.widths.empty());
}

TEST_F(InternalCode, NeitherDirectionBeepsNorResetsTheBar) {
    host.barWidth = 2700;
    Module2::CharsToInternalCode(u"ab");
    Module2::InternalCodeToChars(u"6162");
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(host.widths, (std::vector<int>{270, 540, 2700, 270, 540, 2700}));
}

TEST_F(InternalCode, EventsRunAtEntryAndAtEveryStep) {
    // CharsToInternalCode: once at entry, once per byte.
    Module2::CharsToInternalCode(u"a中b");
    EXPECT_EQ(host.doEvents, 1 + 4);
    EXPECT_EQ(host.log.front(), "DoEvents");
    // InternalCodeToChars: once per step (a pair, a four-digit code or a CR LF).
    host.doEvents = 0;
    Module2::InternalCodeToChars(u"61D6D00D0A0D41F");
    EXPECT_EQ(host.doEvents, 6);
}

TEST_F(InternalCode, CharsToInternalCodeTakesTheTextAfterItsFirstEvents) {
    // The argument is read after the events at entry have run.
    Mod::TextToConvert = u"a";
    host.onDoEvents = [](int call) {
        if (call == 1) Mod::TextToConvert = u"bc";
    };
    EXPECT_EQ(Module2::CharsToInternalCode(Mod::TextToConvert), u"6263");
}

TEST_F(InternalCode, InternalCodeToCharsKeepsTheTextItWasGiven) {
    // A handler run while events are let run replaces the caller's variable.
    Mod::TextToConvert = u"616263";
    host.onDoEvents = [](int call) {
        if (call == 1) Mod::TextToConvert = u"zz";
    };
    EXPECT_EQ(Module2::InternalCodeToChars(Mod::TextToConvert), u"abc");
    EXPECT_EQ(Module2::InternalCodeError, 0);
}

TEST_F(InternalCode, RoundTripOverVariedText) {
    const std::u16string texts[] = {
        u"abc",
        u"\u20AC" u"A",
        u"A\u20AC",
        u"\u20AC\u20AC\u20AC",
        u"Hello, 世界！\r\n第二行\t国國中体體\r\n",
        u"\u20AC" u"中" u"\u20AC" u"1",
        u"\uE000\uE4C5",  // user-defined area
        u"ａ①Ⅻ《》“”…—",
        std::u16string(u"nul\0inside", 10),
        Gbk({0xFF}) + u"A" + Gbk({0xFF}),
        u"丂癅皜",  // GBK/3 and GBK/4 codes, trails below 0xA1
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(codepage::encode936(text)));
        const std::u16string code = Module2::CharsToInternalCode(text);
        EXPECT_EQ(code.size(), 2 * codepage::encode936(text).size());
        EXPECT_EQ(Module2::InternalCodeToChars(code), text);
    }
    EXPECT_EQ(Module2::InternalCodeError, 0);
}

TEST_F(InternalCode, ACharacterBeyondTheBasicPlaneIsOneQuestionMarkWhereverItStands) {
    // Long texts are read in pieces; a surrogate pair must not be split.
    for (std::size_t before : {0u, 1u, 65534u, 65535u, 65536u, 131071u}) {
        SCOPED_TRACE(before);
        const std::u16string text = std::u16string(before, u'a') + u"\U0001F600" + u"b";
        std::u16string expected;
        for (std::size_t i = 0; i < before; ++i) expected += u"61";
        expected += u"3F62";
        EXPECT_TRUE(Module2::CharsToInternalCode(text) == expected);
    }
}

TEST_F(InternalCode, LongTextsComeOutWholeAcrossChunkEnds) {
    std::u16string text;
    for (int i = 0; i < 70000; ++i) text += u"国\r\nA\u20AC中";  // 560000 bytes
    const std::u16string code = Module2::CharsToInternalCode(text);
    EXPECT_EQ(host.widths.size(), 501u);  // 500 chunk ends and the finish
    host.widths.clear();
    EXPECT_TRUE(Module2::InternalCodeToChars(code) == text);
    // 1120000 digits: c = 2240. The last code, a four-digit one, is reported at
    // the position of its second pair (1119999), short of the 500th limit, so
    // 499 chunk ends and the finish.
    ASSERT_EQ(host.widths.size(), 500u);
    EXPECT_EQ(host.widths[498], 499 * 5);
    EXPECT_EQ(host.widths.back(), 2700);
}

}  // namespace
