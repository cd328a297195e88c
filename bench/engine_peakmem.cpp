// Peak memory of one conversion of a large text.
//
//   engine_peakmem DIRECTION MIB [baseline | window]
//
// builds a text of MIB MiB (code page 936 bytes; for code2chars, MIB MiB of
// hexadecimal digits) and converts it once in DIRECTION: gbk2big5, big52gbks,
// big52gbkt, gbks2t, gbkt2s, chars2code or code2chars. With "baseline" it only
// builds the text, so that /usr/bin/time -v of both runs gives the conversion's
// share of the maximum resident set. It also prints its own figures: resident
// set after building, and peak during the conversion (the kernel's high-water
// mark, reset after building). With "window" a host that lets events run is
// installed, as the main window does: the converters then keep their own copy
// of the text, since a handler could change the caller's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchText.h"
#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Module2.h"

namespace {

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

using Converter = std::u16string (*)(const std::u16string&);

enum class Input { Gbk, Big5, InternalCode };

struct Direction {
    const char* name;
    Converter convert;
    Input input;
};

constexpr Direction kDirections[] = {
    {"gbk2big5", Mod::GbkToBig5, Input::Gbk},
    {"big52gbks", Mod::Big5ToGbkSimplified, Input::Big5},
    {"big52gbkt", Mod::Big5ToGbkTraditional, Input::Big5},
    {"gbks2t", Mod::GbkSimplifiedToTraditional, Input::Gbk},
    {"gbkt2s", Mod::GbkTraditionalToSimplified, Input::Gbk},
    {"chars2code", Module2::CharsToInternalCode, Input::Gbk},
    {"code2chars", Module2::InternalCodeToChars, Input::InternalCode},
};

// Built a piece at a time, so that building leaves nothing but the text itself
// resident. Returns the text and its size in the unit that MIB counts.
std::u16string Build(Input input, std::size_t bytes, std::size_t& measured) {
    constexpr std::size_t kPiece = 1u << 20;
    std::u16string text;
    text.reserve(input == Input::InternalCode ? bytes : bytes + kPiece);
    measured = 0;
    for (unsigned piece = 0; measured < bytes; ++piece) {
        const std::size_t want = input == Input::InternalCode ? kPiece / 2 : kPiece;
        const std::string gbk = bench::MakeGbkText(std::min(want, input == Input::InternalCode
                                                                      ? (bytes - measured) / 2
                                                                      : bytes - measured),
                                                   1000 + piece);
        if (gbk.empty()) break;
        const std::u16string chars = codepage::decode936(gbk);
        switch (input) {
            case Input::Gbk:
                text += chars;
                measured += gbk.size();
                break;
            case Input::Big5: {
                const std::u16string big5 = Mod::GbkToBig5(chars);
                text += big5;
                measured += codepage::encode936(big5).size();
                break;
            }
            case Input::InternalCode: {
                const std::u16string digits = Module2::CharsToInternalCode(chars);
                text += digits;
                measured += digits.size();
                break;
            }
        }
    }
    return text;
}

// Stands for the main window: its DoEvents could run any handler.
class WindowLikeHost : public engine::Host {
public:
    void DoEvents() override { ++calls; }
    long long calls = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIRECTION MIB [baseline]\n", argv[0]);
        return 2;
    }
    const Direction* direction = nullptr;
    for (const Direction& d : kDirections)
        if (std::strcmp(d.name, argv[1]) == 0) direction = &d;
    if (!direction) {
        std::fprintf(stderr, "unknown direction %s\n", argv[1]);
        return 2;
    }
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20;
    const bool baseline = argc > 3 && std::strcmp(argv[3], "baseline") == 0;
    static WindowLikeHost window;
    if (argc > 3 && std::strcmp(argv[3], "window") == 0) engine::SetHost(&window);

    // Tables load on first use; load this one now so it is no part of the peak.
    (void)direction->convert(u"");

    std::size_t measured = 0;
    const std::u16string text = Build(direction->input, bytes, measured);
    const long built = StatusKiB("VmRSS:");
    std::printf("%s: text %zu bytes (%zu UTF-16 units), resident after building %ld KiB\n", direction->name,
                measured, text.size(), built);
    if (baseline) return 0;

    const bool reset = ResetPeak();
    const std::u16string result = direction->convert(text);
    const long peak = StatusKiB("VmHWM:");
    const double extra = static_cast<double>(peak - built) * 1024.0;
    std::printf("result %zu UTF-16 units; peak %ld KiB%s; conversion's share %.0f KiB = %.2f x text\n",
                result.size(), peak, reset ? "" : " (high-water mark not reset)", extra / 1024.0,
                extra / static_cast<double>(measured));
    return 0;
}
