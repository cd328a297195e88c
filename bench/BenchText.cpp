#include "BenchText.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bench {

namespace {

// xorshift64*: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull | 1) {}
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Unit() * static_cast<double>(n)); }

private:
    std::uint64_t state_;
};

struct Hanzi {
    unsigned char lead, trail;
};

// GB2312 level 1 (rows 0xB0..0xD7, the common characters) and level 2 (rows
// 0xD8..0xF7). Row 0xD7 stops at 0xF9.
std::vector<Hanzi> Level(unsigned firstLead, unsigned lastLead) {
    std::vector<Hanzi> out;
    for (unsigned lead = firstLead; lead <= lastLead; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) break;
            out.push_back({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
        }
    return out;
}

constexpr std::array<const char*, 16> kWords = {
    "Qt", "GBK", "BIG5", "HTML", "Windows", "2024", "3.0", "OK",
    "file", "text", "Unicode", "ANSI", "www", "100", "CPU", "USB"};

// 0xA3AC "，", 0xA1A3 "。", 0xA1A2 "、", 0xA3BA "：", 0xA3BB "；", 0xA3A1 "！",
// 0xA3BF "？", 0xA1B0 "“", 0xA1B1 "”".
constexpr std::array<Hanzi, 9> kPunctuation = {{{0xA3, 0xAC}, {0xA1, 0xA3}, {0xA1, 0xA2}, {0xA3, 0xBA},
                                                {0xA3, 0xBB}, {0xA3, 0xA1}, {0xA3, 0xBF}, {0xA1, 0xB0},
                                                {0xA1, 0xB1}}};

}  // namespace

std::string MakeGbkText(std::size_t bytes, unsigned seed) {
    Random random(seed);
    std::vector<Hanzi> common = Level(0xB0, 0xD7);
    const std::vector<Hanzi> rare = Level(0xD8, 0xF7);
    // Shuffle level 1 so that the frequent core is spread over all its rows.
    for (std::size_t i = common.size() - 1; i > 0; --i) std::swap(common[i], common[random.Below(i + 1)]);

    std::string text;
    text.reserve(bytes + 16);
    std::size_t sinceBreak = 0;
    const std::size_t lineLength = 60;
    while (text.size() < bytes) {
        const double roll = random.Unit();
        if (roll < 0.86) {
            // Cubing a uniform number favours the head of the shuffled list:
            // about half the characters come from its first 500.
            const double u = random.Unit();
            const Hanzi h = common[static_cast<std::size_t>(u * u * u * static_cast<double>(common.size()))];
            text += static_cast<char>(h.lead);
            text += static_cast<char>(h.trail);
        } else if (roll < 0.88) {
            const Hanzi h = rare[random.Below(rare.size())];
            text += static_cast<char>(h.lead);
            text += static_cast<char>(h.trail);
        } else if (roll < 0.95) {
            const Hanzi h = kPunctuation[random.Below(kPunctuation.size())];
            text += static_cast<char>(h.lead);
            text += static_cast<char>(h.trail);
        } else {
            text += ' ';
            text += kWords[random.Below(kWords.size())];
            text += ' ';
        }
        if (++sinceBreak >= lineLength && random.Unit() < 0.1) {
            text += "\r\n";
            sinceBreak = 0;
        }
    }
    // Cut back to the last whole character at or below the size asked for.
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
        if (i + length > bytes) break;
        i += length;
        end = i;
    }
    text.resize(end);
    return text;
}

}  // namespace bench
