// The code-type detector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Module1.h"

namespace {

using enginetest::EngineTest;
using enginetest::Gbk;

class Detector : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host.label = u"(before)";
    }
};

// 丂 GBK 0x8140: lead below 0xA1 (no BIG5 lead).
const std::u16string kLowLead = Gbk({0x81, 0x40});
// 皜 GBK 0xB080: trail in 0x7F..0xA0 (no BIG5 trail).
const std::u16string kMidTrail = Gbk({0xB0, 0x80});
// 癅 GBK 0xB040: lead 0xA1 or more with a trail of 0x7E or below: a BIG5 sign.
const std::u16string kSign = Gbk({0xB0, 0x40});
// GB2312 characters: lead and trail 0xA1 or more.
const std::u16string kGb2312 = u"中文国字，。";

struct VerdictCase {
    const char* name;
    std::u16string text;
    const char16_t* verdict;
};

TEST_F(Detector, Verdicts) {
    const VerdictCase cases[] = {
        {"ASCII only", u"Hello, world\r\n123", u"GBK"},
        {"GB2312 only", kGb2312 + u"\r\n" + kGb2312, u"GBK"},
        {"one BIG5 sign", u"abc" + kSign + u"def", u"BIG5"},
        {"sign among GB2312", kGb2312 + kSign + kGb2312, u"BIG5"},
        {"BIG5 text read on 936", Gbk({0xA4, 0xA4, 0xA4, 0xE5, 0xA6, 0x72}), u"BIG5"},  // 中文字 in BIG5
        {"a sign then a low lead", kSign + u"x" + kLowLead, u"GBK"},
        {"a sign then a mid trail", kSign + kMidTrail, u"GBK"},
        {"a low lead first", kLowLead + kSign, u"GBK"},
        {"trail 0x7E is a sign", Gbk({0xB0, 0x7E}), u"BIG5"},
        {"trail 0xA0 stops", kSign + Gbk({0xB0, 0xA0}), u"GBK"},
        {"lead 0xA0 stops", kSign + Gbk({0xA0, 0xA1}), u"GBK"},
        {"lead 0xA1 with trail 0x40 is a sign", Gbk({0xA1, 0x40}), u"BIG5"},
        // Single-byte codes take no part: the euro sign (0x80), stray bytes,
        // and characters the code page lacks.
        {"euro and stray bytes", u"\u20AC" + Gbk({0x81}) + u"\u00FF", u"GBK"},
        {"euro next to a sign", u"\u20AC" + kSign, u"BIG5"},
        {"user-defined area (lead 0xAA, trail 0xA1)", u"\uE000", u"GBK"},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.editorText = c.text;
        host.editorSelText.clear();
        host.option = -1;
        Module1::DetectCodeType();
        EXPECT_EQ(host.label, c.verdict);
        EXPECT_EQ(host.copyLabel, c.verdict);
        EXPECT_EQ(host.option, std::u16string(c.verdict) == u"BIG5" ? 0 : 1);
    }
}

TEST_F(Detector, EmptyPaneClearsOnlyTheLabel) {
    host.copyLabel = u"BIG5";
    host.option = 0;
    host.editorSelText = kLowLead;  // a selection cannot stand without text; ignored
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"");
    EXPECT_EQ(host.copyLabel, u"BIG5");
    EXPECT_EQ(host.option, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"DoEvents", "EditorText", "Label="}));
}

TEST_F(Detector, PublishesLabelThenOptionThenCopy) {
    host.editorText = kSign;
    Module1::DetectCodeType();
    EXPECT_EQ(host.log, (std::vector<std::string>{"DoEvents", "EditorText", "EditorSelText", "Label=BIG5",
                                                  "Option=0", "CopyLabel=BIG5"}));
}

TEST_F(Detector, CopyLabelTakesWhatTheLabelShowsAfterTheOptionIsSelected) {
    // The copy is read back from the label, not from the verdict.
    struct Host : enginetest::RecordingHost {
        void SelectCodeTypeOption(int index) override {
            RecordingHost::SelectCodeTypeOption(index);
            label = u"changed by the option";
        }
    } relabelling;
    relabelling.editorText = u"abc";
    engine::SetHost(&relabelling);
    Module1::DetectCodeType();
    engine::SetHost(&host);
    EXPECT_EQ(relabelling.copyLabel, u"changed by the option");
}

TEST_F(Detector, EventsRunBeforeThePaneIsRead) {
    host.editorText = u"abc";
    host.onDoEvents = [this](int) { host.editorText = kSign; };
    Module1::DetectCodeType();
    EXPECT_EQ(host.doEvents, 1);
    EXPECT_EQ(host.label, u"BIG5");
}

TEST_F(Detector, OnlyTheFirstThousandCharactersCount) {
    const std::u16string sign999 = kSign + std::u16string(998, u'a');  // 999 characters
    // A stop as the 1000th character is seen.
    host.editorText = sign999 + kLowLead;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"GBK");
    // A stop as the 1001st character is not.
    host.editorText = sign999 + u"b" + kLowLead;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"BIG5");
    // Nor is a sign.
    host.editorText = std::u16string(1000, u'a') + kSign;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"GBK");
}

TEST_F(Detector, TheWindowCountsCharactersNotBytes) {
    // 999 double-byte characters (1998 bytes), then a sign as the 1000th.
    host.editorText = std::u16string(999, u'中') + kSign;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"BIG5");
    // A character beyond the basic plane takes two places of the window, as
    // the pane's text counts it: the stop after it is the 1001st, unseen.
    host.editorText = kSign + std::u16string(997, u'a') + u"\U00020000" + kLowLead;
    ASSERT_EQ(host.editorText.size(), 1001u);
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"BIG5");
}

TEST_F(Detector, ASelectionIsExaminedInsteadOfTheWholeText) {
    host.editorText = kLowLead + kSign;
    host.editorSelText = kSign;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"BIG5");
    // The selection decides even when the rest would say BIG5.
    host.editorText = kSign + u"abc";
    host.editorSelText = u"abc";
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"GBK");
    // An empty selection means the whole text.
    host.editorSelText.clear();
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"BIG5");
}

TEST_F(Detector, ASelectionLongerThanTheWindowIsCutToo) {
    host.editorText = u"x";
    host.editorSelText = std::u16string(1500, u'a') + kSign;
    Module1::DetectCodeType();
    EXPECT_EQ(host.label, u"GBK");
}

}  // namespace
