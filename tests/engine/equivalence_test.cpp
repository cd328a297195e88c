// The engine's seven converters against the frozen reference copy of the
// byte-level converters (tests/engine/reference): on thousands of biased random
// inputs, both batch modes and varied track widths, the results, the error
// flags, the table marks and the full ordered record of what each asks of the
// host (every DoEvents, bar width, beep and message box) must be identical;
// also while a handler served inside DoEvents changes the caller's text, the
// track, the batch mode or the installed host, or runs a conversion of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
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

struct Routine {
    const char* name;
    Converter engine;
    Converter reference;
    bool hexInput;  // takes an internal-code text
};

const Routine kRoutines[] = {
    {"GbkToBig5", Mod::GbkToBig5, ref::GbkToBig5, false},
    {"Big5ToGbkSimplified", Mod::Big5ToGbkSimplified, ref::Big5ToGbkSimplified, false},
    {"Big5ToGbkTraditional", Mod::Big5ToGbkTraditional, ref::Big5ToGbkTraditional, false},
    {"GbkSimplifiedToTraditional", Mod::GbkSimplifiedToTraditional, ref::GbkSimplifiedToTraditional, false},
    {"GbkTraditionalToSimplified", Mod::GbkTraditionalToSimplified, ref::GbkTraditionalToSimplified, false},
    {"CharsToInternalCode", Module2::CharsToInternalCode, ref::CharsToInternalCode, false},
    {"InternalCodeToChars", Module2::InternalCodeToChars, ref::InternalCodeToChars, true},
};
constexpr int kRoutineCount = static_cast<int>(std::size(kRoutines));

// ---- Random texts ------------------------------------------------------------------

using Rng = std::mt19937_64;

int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Chance(Rng& rng, int percent) { return Pick(rng, 0, 99) < percent; }

// Code page 936 bytes biased to what texts hold and to what the rules treat
// specially: GB2312 and GBK pairs, BIG5 pairs, stray lead bytes, 0x80 and
// 0xFF, NUL, CR LF, ASCII and hexadecimal digits.
std::string RandomBytes(Rng& rng, std::size_t length) {
    std::string out;
    while (out.size() < length) {
        const int kind = Pick(rng, 0, 99);
        auto put = [&](int b) { out.push_back(static_cast<char>(b)); };
        if (kind < 30) {  // common GB2312 hanzi
            put(Pick(rng, 0xB0, 0xD7));
            put(Pick(rng, 0xA1, 0xFE));
        } else if (kind < 45) {  // any GBK-shaped pair, trail 0x7F and 0xFF included
            put(Pick(rng, 0x81, 0xFE));
            put(Pick(rng, 0x40, 0xFF));
        } else if (kind < 60) {  // BIG5 pairs
            put(Pick(rng, 0xA1, 0xF9));
            put(Chance(rng, 40) ? Pick(rng, 0x40, 0x7E) : Pick(rng, 0xA1, 0xFE));
        } else if (kind < 68) {  // a byte of 0x80 or more on its own
            const int special[] = {0x80, 0x80, 0xFF, 0xA0, 0xA1, 0xFE};
            put(Chance(rng, 50) ? special[Pick(rng, 0, 5)] : Pick(rng, 0x80, 0xFF));
        } else if (kind < 72) {
            put(0);
        } else if (kind < 78) {
            put('\r');
            if (Chance(rng, 80)) put('\n');
        } else if (kind < 88) {
            put("0123456789ABCDEFabcdef"[Pick(rng, 0, 21)]);
        } else {
            put(Pick(rng, 0x01, 0x7F));
        }
    }
    out.resize(length);
    return out;
}

// UTF-16 units that never come out of decoding 936 bytes but may stand in a
// text all the same.
char16_t OddUnit(Rng& rng) {
    switch (Pick(rng, 0, 9)) {
        case 0: return static_cast<char16_t>(Pick(rng, 0xD800, 0xDBFF));  // high surrogate
        case 1: return static_cast<char16_t>(Pick(rng, 0xDC00, 0xDFFF));  // low surrogate
        case 2: return static_cast<char16_t>(codepage::kStrayByteBase + Pick(rng, 0, 0x7F));
        case 3: return u'\u20AC';
        case 4: return static_cast<char16_t>(Pick(rng, 0xE000, 0xE765));  // user-defined areas
        case 5: return static_cast<char16_t>(Pick(rng, 0x80, 0xFF));      // Latin-1, mostly no 936 form
        case 6: return static_cast<char16_t>(Pick(rng, 0xAC00, 0xD7A3));  // hangul: no 936 form
        case 7: return Chance(rng, 50) ? u'\uFFFF' : u'\uFFFD';
        default: return static_cast<char16_t>(Pick(rng, 0x80, 0xFFFF));
    }
}

std::size_t RandomLength(Rng& rng) {
    const int kind = Pick(rng, 0, 99);
    if (kind < 50) return static_cast<std::size_t>(Pick(rng, 0, 24));
    if (kind < 85) return static_cast<std::size_t>(Pick(rng, 25, 1500));
    if (kind < 97) return static_cast<std::size_t>(Pick(rng, 1500, 12000));
    return static_cast<std::size_t>(Pick(rng, 12000, 70000));
}

std::u16string RandomText(Rng& rng) {
    std::u16string text = codepage::decode936(RandomBytes(rng, RandomLength(rng)));
    if (Chance(rng, 40) && !text.empty()) {
        const int odd = Pick(rng, 1, 1 + static_cast<int>(text.size() / 50));
        for (int i = 0; i < odd; ++i) {
            const std::size_t at = static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(text.size())));
            std::u16string piece(1, OddUnit(rng));
            if (Chance(rng, 20)) piece = {static_cast<char16_t>(Pick(rng, 0xD800, 0xDBFF)),
                                          static_cast<char16_t>(Pick(rng, 0xDC00, 0xDFFF))};
            text.insert(at, piece);
        }
    }
    return text;
}

// Internal-code texts: real ones, random digits biased to the pairs the reader
// treats specially, lower case, odd lengths and now and then one character
// that is no digit.
std::u16string RandomHex(Rng& rng) {
    std::u16string hex;
    if (Chance(rng, 40)) {
        hex = ref::CharsToInternalCode(RandomText(rng));
    } else {
        const std::size_t length = RandomLength(rng);
        const char16_t* pairs[] = {u"0D", u"0A", u"0D0A", u"80", u"FF", u"81", u"FE", u"00", u"D6D0", u"0d0a"};
        while (hex.size() < length) {
            if (Chance(rng, 30)) {
                hex += pairs[Pick(rng, 0, 9)];
            } else {
                hex += u"0123456789ABCDEFabcdef"[Pick(rng, 0, 21)];
            }
        }
        hex.resize(length);
    }
    if (Chance(rng, 20)) {
        for (char16_t& c : hex)
            if (Chance(rng, 30) && c >= u'A' && c <= u'F') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    if (Chance(rng, 25)) {
        const char16_t bad[] = {u' ', u'G', u'g', u'\r', u'\n', u'\0', u'中', u'/', u':', u'@', u'`', u'\uFF10'};
        const std::size_t at = static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(hex.size())));
        hex.insert(hex.begin() + static_cast<std::ptrdiff_t>(at), bad[Pick(rng, 0, 11)]);
    }
    if (Chance(rng, 10) && !hex.empty()) hex.pop_back();
    // Endings the reader treats specially: a "0D" with one digit or none
    // after it, a lead pair with no trail or half of one, a lone digit.
    if (Chance(rng, 15)) {
        const char16_t* endings[] = {u"0DA", u"0Da", u"0D", u"0D0", u"80A", u"81", u"D6D", u"D", u"8"};
        hex += endings[Pick(rng, 0, 8)];
    }
    return hex;
}

// ---- A compact, ordered record of the host calls -------------------------------------

struct Entry {
    char kind;  // D: a run of DoEvents (value = count), W: width, B: beep, M: message box,
                // N: a nested conversion's result, K: the loaded marks a handler
                // sees, X: any other host call
    std::int64_t value;
    std::u16string text;
    bool operator==(const Entry&) const = default;
};

struct Record {
    std::vector<Entry> entries;
    long doEvents = 0;

    void Add(char kind, std::int64_t value, std::u16string text = {}) {
        entries.push_back({kind, value, std::move(text)});
    }
};

class RecordingHost : public engine::Host {
public:
    RecordingHost(Record& record, char tag) : record_(record), tag_(tag) {}
    int trackWidth = 2700;
    int barWidth = 2715;
    std::function<void(long)> onDoEvents;

    void DoEvents() override {
        const long call = ++record_.doEvents;
        auto& e = record_.entries;
        if (!e.empty() && e.back().kind == 'D' && e.back().text.size() == 1 && e.back().text[0] == tag_)
            ++e.back().value;
        else
            record_.Add('D', 1, std::u16string(1, tag_));
        if (onDoEvents) onDoEvents(call);
    }
    void Beep() override { record_.Add('B', 0, std::u16string(1, tag_)); }
    int ProgressTrackWidth() const override { return trackWidth; }
    int ProgressBarWidth() const override { return barWidth; }
    void SetProgressBarWidth(int twips) override {
        barWidth = twips;
        record_.Add('W', twips, std::u16string(1, tag_));
    }
    int MsgBox(const std::u16string& text, int style, const std::u16string& title) override {
        record_.Add('M', style, std::u16string(1, tag_) + text + u"|" + title);
        return 1;
    }
    std::u16string EditorText() const override { return Other(1); }
    std::u16string EditorSelText() const override { return Other(2); }
    std::u16string CodeTypeLabel() const override { return Other(3); }
    void SetCodeTypeLabel(const std::u16string&) override { Other(4); }
    void SetCodeTypeCopyLabel(const std::u16string&) override { Other(5); }
    void SelectCodeTypeOption(int) override { Other(6); }

private:
    std::u16string Other(int which) const {
        record_.Add('X', which);
        return {};
    }
    Record& record_;
    char tag_;
};

// What a handler served inside DoEvents does during one run, chosen at random
// once and replayed identically for the engine and for the reference.
struct Disturbance {
    long atCall = 0;  // 0: none
    enum Kind { ChangeText, ChangeTrack, ChangeBatchMode, SwitchHost, Nested, ForgetMarks } kind = ChangeText;
    std::u16string text;  // new caller's text, or the nested conversion's input
    int value = 0;        // new track width, batch mode, or nested routine
};

struct Outcome {
    std::u16string result;
    Record record;
    std::int32_t errorFlag = 0;
    std::vector<std::int32_t> marks;
    int barWidth = 0;
    int otherBarWidth = 0;
};

void ForgetEngineTables() {
    std::memset(Mod::TableLoaded, 0, sizeof Mod::TableLoaded);
    std::memset(Mod::GbkToBig5Table, 0, sizeof Mod::GbkToBig5Table);
    std::memset(Mod::Big5ToGbkSimplifiedTable, 0, sizeof Mod::Big5ToGbkSimplifiedTable);
    std::memset(Mod::Big5ToGbkTraditionalTable, 0, sizeof Mod::Big5ToGbkTraditionalTable);
    std::memset(Mod::GbkTraditionalToSimplifiedTable, 0, sizeof Mod::GbkTraditionalToSimplifiedTable);
    std::memset(Mod::GbkSimplifiedToTraditionalTable, 0, sizeof Mod::GbkSimplifiedToTraditionalTable);
}

std::vector<std::int32_t> EngineMarks() { return {std::begin(Mod::TableLoaded), std::end(Mod::TableLoaded)}; }

struct Case {
    std::u16string input;
    int routine = 0;
    int batchMode = 0;
    int trackWidth = 2700;
    int barWidth = 2715;
    std::int32_t errorFlag = 0;
    bool freshTables = false;
    Disturbance disturbance;
};

Outcome RunCase(const Case& s, bool useEngine) {
    Outcome out;
    RecordingHost host(out.record, 'a');
    RecordingHost other(out.record, 'b');
    host.trackWidth = s.trackWidth;
    host.barWidth = s.barWidth;
    other.trackWidth = s.trackWidth + 1000;
    Mod::BatchMode = s.batchMode;
    Module2::InternalCodeError = s.errorFlag;
    ref::InternalCodeError = s.errorFlag;
    if (s.freshTables) {
        if (useEngine)
            ForgetEngineTables();
        else
            ref::UnloadTables();
    }
    std::u16string callersText = s.input;  // the converters take it by reference
    const Disturbance& d = s.disturbance;
    auto disturb = [&](long call) {
        if (call != d.atCall) return;
        // What a handler would see of the loaded marks at this point.
        std::int64_t marks = 0;
        for (std::int32_t m : useEngine ? EngineMarks() : ref::Marks()) marks = marks * 8 + m;
        out.record.Add('K', marks);
        switch (d.kind) {
            case Disturbance::ChangeText: callersText = d.text; break;
            case Disturbance::ChangeTrack: host.trackWidth = d.value; break;
            case Disturbance::ChangeBatchMode: Mod::BatchMode = d.value; break;
            case Disturbance::SwitchHost: engine::SetHost(&other); break;
            case Disturbance::Nested: {
                const Routine& r = kRoutines[d.value];
                out.record.Add('N', d.value, (useEngine ? r.engine : r.reference)(d.text));
                break;
            }
            case Disturbance::ForgetMarks:
                // As when a conversion of the same direction runs before the
                // first one has set its mark: the table is filled again.
                if (useEngine)
                    std::memset(Mod::TableLoaded, 0, sizeof Mod::TableLoaded);
                else
                    ref::ForgetMarks();
                break;
        }
    };
    host.onDoEvents = disturb;
    other.onDoEvents = disturb;
    engine::SetHost(&host);
    const Routine& r = kRoutines[s.routine];
    out.result = (useEngine ? r.engine : r.reference)(callersText);
    engine::SetHost(nullptr);
    out.errorFlag = useEngine ? Module2::InternalCodeError : ref::InternalCodeError;
    out.marks = useEngine ? EngineMarks() : ref::Marks();
    out.barWidth = host.barWidth;
    out.otherBarWidth = other.barWidth;
    Mod::BatchMode = 0;
    return out;
}

std::string Describe(const Case& s) {
    std::ostringstream o;
    o << kRoutines[s.routine].name << ", " << s.input.size() << " units, batch mode " << s.batchMode << ", track "
      << s.trackWidth << ", fresh tables " << s.freshTables << ", disturbance " << s.disturbance.kind << " at call "
      << s.disturbance.atCall << " (value " << s.disturbance.value << ")";
    return o.str();
}

// The first difference of two records, readable.
std::string FirstDifference(const Record& a, const Record& b) {
    const std::size_t n = std::min(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!(a.entries[i] == b.entries[i]))
            return "entry " + std::to_string(i) + ": engine " + a.entries[i].kind + "=" +
                   std::to_string(a.entries[i].value) + ", reference " + b.entries[i].kind + "=" +
                   std::to_string(b.entries[i].value);
    return "lengths " + std::to_string(a.entries.size()) + " and " + std::to_string(b.entries.size());
}

class Equivalence : public enginetest::EngineTest {
protected:
    // Both sides start with no table loaded.
    void SetUp() override {
        EngineTest::SetUp();
        ForgetEngineTables();
        ref::UnloadTables();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ForgetEngineTables();  // later tests load afresh
    }

    void Compare(const Case& s) {
        const Outcome e = RunCase(s, true);
        const Outcome r = RunCase(s, false);
        ++compared;
        const bool same = e.result == r.result && e.record.entries == r.record.entries &&
                          e.errorFlag == r.errorFlag && e.marks == r.marks && e.barWidth == r.barWidth &&
                          e.otherBarWidth == r.otherBarWidth;
        if (!same) {
            ++failures;
            if (failures <= 5) {
                ADD_FAILURE() << Describe(s) << "\n  results " << (e.result == r.result ? "equal" : "differ")
                              << " (" << e.result.size() << " and " << r.result.size() << " units)"
                              << "\n  records " << (e.record.entries == r.record.entries ? "equal" : FirstDifference(e.record, r.record))
                              << "\n  error flags " << e.errorFlag << " and " << r.errorFlag
                              << "\n  marks " << (e.marks == r.marks ? "equal" : "differ");
            }
        }
    }
    int compared = 0;
    int failures = 0;
};

Case RandomCase(Rng& rng, int routine, int batchMode, const std::u16string& text, const std::u16string& hex) {
    Case s;
    s.routine = routine;
    s.input = kRoutines[routine].hexInput ? hex : text;
    s.batchMode = batchMode;
    const int tracks[] = {2700, 2700, 0, 1, 2715, 1234, 999, 5400, 27000, 31};
    s.trackWidth = tracks[Pick(rng, 0, 9)];
    s.barWidth = Pick(rng, 0, 3000);
    s.errorFlag = Chance(rng, 20) ? 1 : 0;
    s.freshTables = Chance(rng, 10);
    if (Chance(rng, 35)) {
        Disturbance& d = s.disturbance;
        // Steps are about one per unit; the first calls come before the loop.
        d.atCall = Pick(rng, 1, std::max(3, static_cast<int>(s.input.size()) + 3));
        d.kind = static_cast<Disturbance::Kind>(Pick(rng, 0, 5));
        switch (d.kind) {
            case Disturbance::ChangeText: d.text = Chance(rng, 50) ? u"" : RandomText(rng); break;
            case Disturbance::ChangeTrack: d.value = Pick(rng, 0, 6000); break;
            case Disturbance::ChangeBatchMode: d.value = Pick(rng, 0, 2); break;
            case Disturbance::SwitchHost: break;
            case Disturbance::Nested:
                d.value = Pick(rng, 0, kRoutineCount - 1);
                d.text = kRoutines[d.value].hexInput ? RandomHex(rng) : RandomText(rng);
                if (d.text.size() > 3000) d.text.resize(3000);
                break;
            case Disturbance::ForgetMarks: break;
        }
    }
    return s;
}

TEST_F(Equivalence, RandomInputsAllRoutinesBothBatchModes) {
    Rng rng(0x51C0DE);
    constexpr int kInputs = 2500;
    for (int i = 0; i < kInputs; ++i) {
        const std::u16string text = RandomText(rng);
        const std::u16string hex = RandomHex(rng);
        for (int routine = 0; routine < kRoutineCount; ++routine)
            for (int batchMode : {0, 2}) {
                SCOPED_TRACE("input " + std::to_string(i));
                Compare(RandomCase(rng, routine, batchMode, text, hex));
                ASSERT_EQ(failures, 0) << "stopped at the first difference";
            }
    }
    EXPECT_EQ(compared, kInputs * kRoutineCount * 2);
}

// Every UTF-16 unit, next to varied neighbours, through every routine: the
// units that need the byte-level path (surrogates, stray-byte stand-ins, the
// euro sign, units without a 936 form) meet every kind of neighbour.
TEST_F(Equivalence, EveryUnitInShuffledTexts) {
    std::vector<char16_t> all(0x10000);
    std::iota(all.begin(), all.end(), char16_t{0});
    Rng rng(7);
    for (int round = 0; round < 4; ++round) {
        std::shuffle(all.begin(), all.end(), rng);
        std::u16string text(all.begin(), all.end());
        for (int routine = 0; routine < kRoutineCount - 1; ++routine) {
            Case s;
            s.routine = routine;
            s.input = text;
            Compare(s);
        }
        // Each unit's internal code read back.
        Case hex;
        hex.routine = kRoutineCount - 1;
        hex.input = ref::CharsToInternalCode(text);
        Compare(hex);
    }
    EXPECT_EQ(failures, 0);
}

// Without a window (the default host) the results are the same too.
TEST_F(Equivalence, DefaultHostGivesTheSameResults) {
    engine::SetHost(nullptr);
    Rng rng(99);
    for (int i = 0; i < 400; ++i) {
        const std::u16string text = RandomText(rng);
        const std::u16string hex = RandomHex(rng);
        for (const Routine& r : kRoutines) {
            const std::u16string& input = r.hexInput ? hex : text;
            Module2::InternalCodeError = 0;
            ref::InternalCodeError = 0;
            const std::u16string e = r.engine(input);
            const std::u16string f = r.reference(input);
            ASSERT_TRUE(e == f) << r.name << " on input " << i;
            ASSERT_EQ(Module2::InternalCodeError, ref::InternalCodeError) << r.name << " on input " << i;
        }
    }
}

}  // namespace
