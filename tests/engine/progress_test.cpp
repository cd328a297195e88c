// The progress policy: chunking by text length, bar widths, batch mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ConversionProgress.h"
#include "engine/Mod.h"
#include "engine/Module2.h"

namespace {

using enginetest::EngineTest;
using engine::ConversionProgress;

struct WorkedFigure {
    long long n;
    double x;
    long long R, c, s;
    int chunkEnds;
    int barBeforeFinish;  // -1: unchanged from before the conversion
};

// The figures for a table converter whose steps take one byte each (q runs
// 1..n+1), with the track at its laid-out width of 2700 twips.
const WorkedFigure kWorkedFigures[] = {
    {-1, 0.1, 10, 0, 270, 0, -1},
    {9, 0.1, 10, 0, 270, 10, 2700},
    {5000, 0.1, 10, 500, 270, 10, 2700},
    {123456, 1.234, 123, 1003, 22, 123, 2706},
    {500000, 5, 500, 1000, 5, 500, 2500},
    {1000000, 5, 500, 2000, 5, 500, 2500},
};

class ProgressTest : public EngineTest {};

TEST_F(ProgressTest, WorkedFiguresStepByStep) {
    for (const WorkedFigure& f : kWorkedFigures) {
        SCOPED_TRACE("n = " + std::to_string(f.n));
        host.widths.clear();
        ConversionProgress progress(f.n, 2700);
        EXPECT_DOUBLE_EQ(progress.Factor(), f.x);
        EXPECT_EQ(progress.Chunks(), f.R);
        EXPECT_EQ(progress.ChunkLength(), f.c);
        EXPECT_EQ(progress.StepWidth(), f.s);

        int ends = 0;
        for (long long q = 1; q <= f.n + 1; ++q) ends += progress.AfterStep(q) ? 1 : 0;
        EXPECT_EQ(ends, f.chunkEnds);
        ASSERT_EQ(static_cast<int>(host.widths.size()), f.chunkEnds);
        if (f.barBeforeFinish >= 0) {
            EXPECT_EQ(host.widths.back(), f.barBeforeFinish);
        }
        // Each chunk end sets the bar to k steps.
        for (int k = 1; k <= ends; ++k) ASSERT_EQ(host.widths[k - 1], k * f.s);

        progress.Finish();
        EXPECT_EQ(host.widths.back(), 2700);
    }
}

TEST_F(ProgressTest, WorkedFiguresThroughAConverter) {
    for (const WorkedFigure& f : kWorkedFigures) {
        SCOPED_TRACE("n = " + std::to_string(f.n));
        host.widths.clear();
        host.barWidth = 2715;  // the bar as laid out, before any conversion
        const std::u16string text(static_cast<std::size_t>(f.n + 1), u'a');
        EXPECT_EQ(Mod::GbkToBig5(text), text);
        ASSERT_EQ(static_cast<int>(host.widths.size()), f.chunkEnds + 1);
        const int before = f.chunkEnds > 0 ? host.widths[host.widths.size() - 2] : 2715;
        EXPECT_EQ(before, f.barBeforeFinish >= 0 ? f.barBeforeFinish : 2715);
        EXPECT_EQ(host.widths.back(), 2700);
        EXPECT_EQ(host.barWidth, 2700);
    }
}

TEST_F(ProgressTest, FactorAndChunksAtTheEdges) {
    struct Case {
        long long n;
        double x;
        long long R, c;
    };
    const Case cases[] = {
        {0, 0.1, 10, 0},
        {9999, 0.1, 10, 999},
        {10000, 0.1, 10, 1000},
        {19999, 0.199, 20, 999},
        {20000, 0.2, 20, 1000},
        // 100 x 0.125 is exactly 12.5: halves go to the even neighbour.
        {12500, 0.125, 12, 1041},
        {37500, 0.375, 38, 986},
        {499999, 4.999, 500, 999},
        {500000, 5, 500, 1000},
        // Far beyond 32 bits: n x 100 must not wrap.
        {30000000000LL, 5, 500, 60000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        ConversionProgress progress(c.n, 2700);
        EXPECT_DOUBLE_EQ(progress.Factor(), c.x);
        EXPECT_EQ(progress.Chunks(), c.R);
        EXPECT_EQ(progress.ChunkLength(), c.c);
    }
}

TEST_F(ProgressTest, StepWidthRoundsHalvesToEven) {
    struct Case {
        int track;
        long long n;
        long long s;
    };
    const Case cases[] = {
        {2725, 100, 272},     // 272.5
        {2735, 100, 274},     // 273.5
        {2700, 123456, 22},   // 21.88
        {2700, 500000, 5},    // 5.4
        {2700, 12500, 216},   // 2700 / 12.5, by the unrounded 100x
        {0, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("track " + std::to_string(c.track) + ", n = " + std::to_string(c.n));
        EXPECT_EQ(ConversionProgress(c.n, c.track).StepWidth(), c.s);
    }
}

TEST_F(ProgressTest, SetUpReadsTheHostsTrackWidth) {
    host.trackWidth = 1000;
    ConversionProgress progress(5);
    EXPECT_EQ(progress.StepWidth(), 100);
    EXPECT_TRUE(progress.AfterStep(1));
    host.trackWidth = 1234;  // the finish takes the track's width as it is then
    progress.Finish();
    EXPECT_EQ(host.widths, (std::vector<int>{100, 1234}));
}

TEST_F(ProgressTest, AtMostOneChunkEndPerStepEvenWhenAStepPassesTwoLimits) {
    ConversionProgress progress(15, 2700);  // c = 1
    ASSERT_EQ(progress.ChunkLength(), 1);
    int ends = 0;
    for (long long q = 2; q <= 16; q += 2) ends += progress.AfterStep(q) ? 1 : 0;
    EXPECT_EQ(ends, 8);
    EXPECT_EQ(progress.NextChunk(), 9);
    EXPECT_EQ(progress.Limit(), 9);
}

TEST_F(ProgressTest, BatchModeTwoDrawsNothing) {
    Mod::BatchMode = 2;
    ConversionProgress progress(9, 2700);
    int ends = 0;
    for (long long q = 1; q <= 10; ++q) ends += progress.AfterStep(q) ? 1 : 0;
    progress.Finish();
    EXPECT_EQ(ends, 10);  // chunk ends still come: the converters join output there
    EXPECT_TRUE(host.widths.empty());
}

TEST_F(ProgressTest, OnlyTheValueTwoSilencesTheBar) {
    Mod::BatchMode = 1;
    ConversionProgress progress(0, 2700);
    EXPECT_TRUE(progress.AfterStep(1));
    progress.Finish();
    EXPECT_EQ(host.widths, (std::vector<int>{270, 2700}));
}

TEST_F(ProgressTest, BatchModeTestedAtEveryWrite) {
    // A batch run starting while a conversion lets events run silences the rest.
    host.onDoEvents = [](int call) {
        if (call == 4) Mod::BatchMode = 2;
    };
    Mod::GbkToBig5(u"abcdef");
    EXPECT_EQ(host.widths, (std::vector<int>{270, 540}));
}

// InternalCodeToChars reports the position after a four-digit step's extra
// advance (a double-byte code or a CR LF): with c = 1002 the first chunk ends
// at the 251st step (positions 1001..1004, reported as 1003), not at the 252nd.
TEST_F(ProgressTest, InternalCodeToCharsReportsThePositionOfTheSecondPair) {
    struct Case {
        const char16_t* code;
        std::u16string text;
    };
    const Case cases[] = {{u"D6D0", u"中"}, {u"0D0A", u"\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(enginetest::RecordingHost::Narrow(c.code));
        std::u16string digits, expected;
        for (int i = 0; i < 2505; ++i) {
            digits += c.code;
            expected += c.text;
        }
        ASSERT_EQ(ConversionProgress(static_cast<long long>(digits.size()), 2700).ChunkLength(), 1002);
        std::vector<int> eventsAtWidth;
        struct Spy : enginetest::RecordingHost {
            std::vector<int>* at = nullptr;
            void SetProgressBarWidth(int twips) override {
                at->push_back(doEvents);
                RecordingHost::SetProgressBarWidth(twips);
            }
        } spy;
        spy.at = &eventsAtWidth;
        engine::SetHost(&spy);
        const std::u16string result = Module2::InternalCodeToChars(digits);
        engine::SetHost(&host);

        EXPECT_EQ(result, expected);
        // Nine chunk ends (the last step is reported at 10019, short of 10020) and the finish.
        ASSERT_EQ(eventsAtWidth.size(), 10u);
        EXPECT_EQ(eventsAtWidth.front(), 251);
        EXPECT_EQ(spy.widths[8], 9 * 270);
        EXPECT_EQ(spy.widths.back(), 2700);
    }
}

}  // namespace
