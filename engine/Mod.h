#pragma once
// The five table-driven converters, their code tables and the variables the
// windows share through this module.
#include <cstdint>
#include <string>

namespace Mod {

// ---- Shared module-level variables --------------------------------------
extern std::u16string TextToConvert;   // the text handed to a converter
extern std::u16string OriginalText;    // editor text before the last replacing action
extern std::int32_t BatchMode;         // 2 while the batch window converts
extern std::int32_t PreviewOwnFile;
extern std::int32_t PreviewUpToDate;
extern std::int32_t RightClickX;
extern std::int32_t RightClickY;
extern std::int32_t SystemLocale;

// ---- Code tables ----------------------------------------------------------
inline constexpr int kGbkEntries = 23940;   // tables 101, 104, 105
inline constexpr int kBig5Entries = 14758;  // tables 102, 103

// Each entry is a target double-byte code held in 16 signed bits (a code of
// 0x8000 or more reads as negative); 0x2020 marks a code without counterpart.
// All zero until the first conversion that needs the table fills it.
extern std::int16_t GbkToBig5Table[kGbkEntries];                    // resource 101
extern std::int16_t Big5ToGbkSimplifiedTable[kBig5Entries];         // resource 102
extern std::int16_t Big5ToGbkTraditionalTable[kBig5Entries];        // resource 103
extern std::int16_t GbkTraditionalToSimplifiedTable[kGbkEntries];   // resource 104
extern std::int16_t GbkSimplifiedToTraditionalTable[kGbkEntries];   // resource 105

// Loaded marks: mark k holds k once its table is in memory (1: table 101,
// 2: 102, 4: 103, 5: 105, 6: 104); 0 means empty. Marks 0 and 3 stay empty.
extern std::int32_t TableLoaded[7];

// Position of a GBK pair in a GBK-indexed table; may fall outside 0..23939.
constexpr int GbkIndex(int lead, int trail) {
    return (lead - 0x81) * 190 + (trail - 0x40) - (trail >= 0x80 ? 1 : 0);
}
// Position of a BIG5 pair in a BIG5-indexed table, or -1 when the trail byte
// is no BIG5 trail. A lead of 0xFF gives 14758 or more (no entry).
constexpr int Big5Index(int lead, int trail) {
    if (trail >= 0x40 && trail <= 0x7E) return (lead - 0xA1) * 157 + (trail - 0x40);
    if (trail >= 0xA1 && trail <= 0xFE) return (lead - 0xA1) * 157 + 63 + (trail - 0xA1);
    return -1;
}

// ---- Converters -------------------------------------------------------------
// Each takes the text, converts the bytes of its code page 936 form and
// returns the result; none reports an error. Each ends with one beep.
std::u16string GbkToBig5(const std::u16string& text);
std::u16string Big5ToGbkSimplified(const std::u16string& text);
std::u16string Big5ToGbkTraditional(const std::u16string& text);
std::u16string GbkSimplifiedToTraditional(const std::u16string& text);
std::u16string GbkTraditionalToSimplified(const std::u16string& text);

}  // namespace Mod
