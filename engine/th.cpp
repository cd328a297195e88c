#include "engine/th.h"

#include <string_view>

namespace th {

std::int32_t CharsetPos = 0;
std::u16string CurrentFile;
std::u16string SaveAsName;
std::u16string CurrentFolder;

namespace {

std::int32_t Find(const engine::TextBox& box, std::u16string_view token) {
    const std::u16string text = box.Text();
    const std::size_t at = text.find(token);
    return at == std::u16string::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

// The forms are tried in turn, not by where they stand: a page holding both
// gets its first form replaced even when the second stands earlier.
void Rewrite(engine::TextBox& box, std::u16string_view first, std::u16string_view second,
             std::u16string_view replacement) {
    std::u16string_view found = first;
    CharsetPos = Find(box, first);
    if (CharsetPos == 0) {
        found = second;
        CharsetPos = Find(box, second);
        if (CharsetPos == 0) return;
    }
    // Through the selection, so that the box keeps the formatting around it.
    box.SetSelStart(CharsetPos - 1);
    box.SetSelLength(static_cast<int>(found.size()));
    box.SetSelText(std::u16string(replacement));
}

}  // namespace

void RewriteCharsetToBig5(engine::TextBox& box) {
    Rewrite(box, u"charset=gb2312", u"charset=GB2312", u"charset=big5");
}

void RewriteCharsetToGb2312(engine::TextBox& box) {
    Rewrite(box, u"charset=big5", u"charset=BIG5", u"charset=gb2312");
}

}  // namespace th
