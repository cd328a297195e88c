#pragma once
// A frozen copy of the engine's seven converters as they stood before they
// were made fast: the byte-level rules, step by step, over a code page 936
// copy of the text. Compiled only into the engine tests, where every
// optimised converter is compared with it on results and on the full ordered
// record of what it asks of the host. Its tables and loaded marks are its own,
// so nothing it does changes the engine's state.
#include <cstdint>
#include <string>
#include <vector>

namespace enginetest::reference {

std::u16string GbkToBig5(const std::u16string& text);
std::u16string Big5ToGbkSimplified(const std::u16string& text);
std::u16string Big5ToGbkTraditional(const std::u16string& text);
std::u16string GbkSimplifiedToTraditional(const std::u16string& text);
std::u16string GbkTraditionalToSimplified(const std::u16string& text);

// InternalCodeToChars sets this, not Module2::InternalCodeError.
extern std::int32_t InternalCodeError;
std::u16string CharsToInternalCode(const std::u16string& text);
std::u16string InternalCodeToChars(const std::u16string& text);

// Forgets the reference's tables and marks, as at program start.
void UnloadTables();
// Empties the reference's marks but keeps its tables.
void ForgetMarks();
// The reference's seven loaded marks.
std::vector<std::int32_t> Marks();

}  // namespace enginetest::reference
