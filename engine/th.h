#pragma once
// Rewriting of a web page's charset declaration after a conversion between
// GBK and BIG5, in place in a rich-text box, and the document names the
// windows share.
#include <cstdint>
#include <string>

#include "engine/TextBox.h"

namespace th {

extern std::int32_t CharsetPos;          // 1-based position of the token last searched for, 0 if absent
extern std::u16string CurrentFile;       // path of the current document
extern std::u16string SaveAsName;        // name offered by Save As
extern std::u16string CurrentFolder;     // working folder, where "bak.htm" lives

// The first "charset=gb2312" (or, when there is none, the first
// "charset=GB2312") becomes "charset=big5".
void RewriteCharsetToBig5(engine::TextBox& box);
// The first "charset=big5" (or, when there is none, the first "charset=BIG5")
// becomes "charset=gb2312".
void RewriteCharsetToGb2312(engine::TextBox& box);

}  // namespace th
