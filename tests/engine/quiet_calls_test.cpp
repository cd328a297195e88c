// A host that counts its not-yet-due DoEvents calls (the main window's does)
// lets the converters take such calls off its count instead of making them.
// Counted together, the calls made and the calls counted off must be exactly
// the reference's DoEvents calls, in the same places among bar widths, beeps
// and message boxes; results and error flags stay the reference's, also when
// a handler served by a call that is made changes the caller's text, and
// when the host holds the caller's text still and the engine reads it in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Module2.h"
#include "reference/ReferenceEngine.h"

namespace {

namespace ref = enginetest::reference;
using Converter = std::u16string (*)(const std::u16string&);
using Rng = std::mt19937_64;

struct Routine {
    const char* name;
    Converter engine;
    Converter reference;
};

const Routine kRoutines[] = {
    {"GbkToBig5", Mod::GbkToBig5, ref::GbkToBig5},
    {"Big5ToGbkSimplified", Mod::Big5ToGbkSimplified, ref::Big5ToGbkSimplified},
    {"Big5ToGbkTraditional", Mod::Big5ToGbkTraditional, ref::Big5ToGbkTraditional},
    {"GbkSimplifiedToTraditional", Mod::GbkSimplifiedToTraditional, ref::GbkSimplifiedToTraditional},
    {"GbkTraditionalToSimplified", Mod::GbkTraditionalToSimplified, ref::GbkTraditionalToSimplified},
    {"CharsToInternalCode", Module2::CharsToInternalCode, ref::CharsToInternalCode},
    {"InternalCodeToChars", Module2::InternalCodeToChars, ref::InternalCodeToChars},
};
constexpr int kInternalCodeToChars = 6;

// The record: -1 a DoEvents call (made or counted off), -2 a beep, -3 a
// message box, -4 any other call, and a bar width as itself.
using Log = std::vector<std::int64_t>;

class CountingHost : public engine::Host {
public:
    // `quiet`: whether the host hands out its count; the count after each call
    // that is made comes from `pattern` (0 to 300, 0 often).
    CountingHost(Log& log, bool quiet, std::uint64_t pattern) : log_(log), pattern_(pattern), quiet_(quiet) {
        if (quiet) SetQuietCalls(&count_);
    }

    // Served by the DoEvents call of this number (from 1, counted-off calls
    // included) when that call is made, or by the first one made after it.
    long disturbAt = 0;
    std::function<void()> disturb;
    long disturbedAt = 0;  // the call that served it
    // The caller's variable this host answers it holds still (no handler here
    // changes it then), or none.
    const std::u16string* held = nullptr;
    bool HoldsStill(const std::u16string& text) const override { return &text == held; }

    void DoEvents() override {
        Settle();
        log_.push_back(-1);
        ++calls_;
        if (count_ > 0) {
            // Made while it could have been counted off: it only counts itself.
            given_ = --count_;
            return;
        }
        if (quiet_)
            count_ = std::uniform_int_distribution<int>(0, 3)(pattern_) == 0
                         ? 0
                         : std::uniform_int_distribution<int>(1, 300)(pattern_);
        given_ = count_;
        if (disturb && disturbedAt == 0 && calls_ >= disturbAt) {
            disturbedAt = calls_;
            disturb();
        }
    }
    void Beep() override { Note(-2); }
    int ProgressTrackWidth() const override { return 2700; }
    int ProgressBarWidth() const override { return 2715; }
    void SetProgressBarWidth(int twips) override { Note(twips); }
    int MsgBox(const std::u16string&, int, const std::u16string&) override {
        Note(-3);
        return 1;
    }
    std::u16string EditorText() const override { return {}; }
    std::u16string EditorSelText() const override { return {}; }
    std::u16string CodeTypeLabel() const override { return {}; }
    void SetCodeTypeLabel(const std::u16string&) override { Note(-4); }
    void SetCodeTypeCopyLabel(const std::u16string&) override { Note(-4); }
    void SelectCodeTypeOption(int) override { Note(-4); }

    // The calls counted off since the host last heard from the engine, put in
    // the record where they were made.
    void Settle() {
        ASSERT_LE(count_, given_) << "the count only goes down";
        ASSERT_GE(count_, 0);
        for (; given_ > count_; --given_) {
            log_.push_back(-1);
            ++calls_;
        }
    }

private:
    void Note(std::int64_t entry) {
        Settle();
        log_.push_back(entry);
    }
    Log& log_;
    std::mt19937_64 pattern_;
    bool quiet_;
    int count_ = 0;
    int given_ = 0;
    long calls_ = 0;
};

struct Outcome {
    std::u16string result;
    Log log;
    std::int32_t errorFlag = 0;
    long disturbedAt = 0;
};

// One conversion behind a counting host (the engine) or a host that sees
// every call (the reference); `disturbAt` and `newText`: the caller's text is
// replaced by the call of that number.
Outcome RunOne(const Routine& r, bool engineSide, const std::u16string& input, int batchMode, std::uint64_t pattern,
               long disturbAt, const std::u16string& newText) {
    Outcome out;
    CountingHost host(out.log, engineSide, pattern);
    std::u16string callersText = input;
    if (disturbAt > 0) {
        host.disturbAt = disturbAt;
        host.disturb = [&] { callersText = newText; };
    } else if (engineSide) {
        host.held = &callersText;  // read where it stands
    }
    Mod::BatchMode = batchMode;
    Module2::InternalCodeError = 0;
    ref::InternalCodeError = 0;
    engine::SetHost(&host);
    out.result = (engineSide ? r.engine : r.reference)(callersText);
    host.Settle();
    engine::SetHost(nullptr);
    out.errorFlag = engineSide ? Module2::InternalCodeError : ref::InternalCodeError;
    out.disturbedAt = host.disturbedAt;
    Mod::BatchMode = 0;
    return out;
}

std::u16string RandomText(Rng& rng, std::size_t length) {
    std::string bytes;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    while (bytes.size() < length) {
        const int kind = pick(0, 99);
        if (kind < 70) {  // hanzi and other pairs the maps answer for
            bytes.push_back(static_cast<char>(pick(0xB0, 0xF7)));
            bytes.push_back(static_cast<char>(pick(0xA1, 0xFE)));
        } else if (kind < 80) {  // any pair, or a lead alone: the byte-level way
            bytes.push_back(static_cast<char>(pick(0x80, 0xFF)));
            if (pick(0, 1)) bytes.push_back(static_cast<char>(pick(0x40, 0xFF)));
        } else if (kind < 85) {
            bytes.append("\r\n");
        } else if (kind < 87) {
            bytes.push_back('\0');
        } else {
            bytes.push_back(static_cast<char>(pick(0x20, 0x7E)));
        }
    }
    std::u16string text = codepage::decode936(bytes);
    if (pick(0, 4) == 0 && !text.empty())  // a lone surrogate somewhere
        text[static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1))] = u'\xD801';
    return text;
}

class QuietCalls : public ::testing::Test {
protected:
    void TearDown() override {
        engine::SetHost(nullptr);
        Mod::BatchMode = 0;
    }
};

TEST_F(QuietCalls, CountedOffCallsStandWhereTheReferenceMakesItsCalls) {
    Rng rng(0x0C0FFEE);
    int disturbed = 0;
    for (int i = 0; i < 300; ++i) {
        const std::size_t length = i % 10 == 0 ? 60000 : static_cast<std::size_t>(rng() % 4000);
        const std::u16string text = RandomText(rng, length);
        for (int routine = 0; routine < static_cast<int>(std::size(kRoutines)); ++routine) {
            const Routine& r = kRoutines[routine];
            const std::u16string input = routine == kInternalCodeToChars ? ref::CharsToInternalCode(text) : text;
            const int batchMode = (i % 3 == 0) ? 2 : 0;
            const std::uint64_t pattern = rng();
            const bool disturb = i % 2 == 1;
            const long at = disturb ? static_cast<long>(rng() % (input.size() + 3)) + 1 : 0;
            const std::u16string newText = disturb ? RandomText(rng, 50) : std::u16string();
            SCOPED_TRACE(std::string(r.name) + ", input " + std::to_string(i) + ", " +
                         std::to_string(input.size()) + " units");

            const Outcome e = RunOne(r, true, input, batchMode, pattern, at, newText);
            if (HasFatalFailure()) return;
            // The reference's handler runs at the call the engine's host served it at.
            const Outcome f = RunOne(r, false, input, batchMode, 0, e.disturbedAt, newText);
            disturbed += e.disturbedAt > 0;
            ASSERT_TRUE(e.result == f.result);
            ASSERT_EQ(e.errorFlag, f.errorFlag);
            ASSERT_EQ(e.log.size(), f.log.size());
            ASSERT_TRUE(e.log == f.log);
            ASSERT_EQ(e.disturbedAt, f.disturbedAt);
        }
    }
    EXPECT_GT(disturbed, 100);  // the handler did run in many conversions
}

// A call counted off never runs anything: with a count large enough for
// every step, the host hears only the calls the count could not cover.
TEST_F(QuietCalls, ACountCoveringEveryStepLeavesOnlyTheCallsBeforeIt) {
    Rng rng(5);
    const std::u16string text = RandomText(rng, 20000);
    Log log;
    class BigCount : public engine::Host {
    public:
        explicit BigCount(Log& log) : log_(log) { SetQuietCalls(&count); }
        void DoEvents() override {
            log_.push_back(count);
            count = 1 << 30;
        }
        int count = 0;

    private:
        Log& log_;
    } host(log);
    engine::SetHost(&host);
    const std::u16string result = Mod::GbkToBig5(text);
    engine::SetHost(nullptr);
    EXPECT_TRUE(result == ref::GbkToBig5(text));
    // Only the first call found the count empty.
    EXPECT_EQ(log, Log{0});
    EXPECT_GT((1 << 30) - host.count, static_cast<int>(text.size()) / 2);
}

}  // namespace
