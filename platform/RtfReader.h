#pragma once
// The RTF reader's core: turns RTF bytes into plain runs of text with their
// character formatting. No Qt here, so the fuzz target and the tests can drive
// it alone; platform::rtf::Read puts the runs into a QTextDocument.
//
// The reader never fails: whatever it can make out of damaged input (unbalanced
// braces, a cut-off file, absurd numbers, deep nesting, binary junk) it
// returns, and it reads nothing outside the bytes it is given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::rtf {

// Paragraph breaks between runs' text are this character; a line break inside
// a paragraph is U+2028 and a tab is '\t'.
inline constexpr char16_t kParagraphBreak = 0x2029;
inline constexpr char16_t kLineBreak = 0x2028;

struct RunFormat {
    int font = -1;              // index into ParsedRtf::fonts; -1: none given
    int halfPoints = 24;        // font size in half-points (\fs)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hasColor = false;      // false: the automatic (default) colour
    std::uint32_t rgb = 0;      // 0xRRGGBB when hasColor

    friend bool operator==(const RunFormat&, const RunFormat&) = default;
};

struct Run {
    std::u16string text;
    RunFormat format;
};

struct ParsedRtf {
    std::vector<std::u16string> fonts;  // font names, as the font table gives them
    std::vector<Run> runs;              // consecutive runs have different formats
};

// Nesting deeper than this keeps the text but no further formatting levels.
inline constexpr int kMaxGroupDepth = 512;

ParsedRtf Parse(std::string_view bytes);

}  // namespace platform::rtf
