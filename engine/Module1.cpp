#include "engine/Module1.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "codepage/Codepage.h"
#include "engine/Host.h"

namespace Module1 {

namespace {

// Only so many characters are examined, so detection costs the same for a
// document of any size.
constexpr std::size_t kWindow = 1000;

enum class Verdict { Big5, Gbk };

Verdict Examine(const std::u16string& s) {
    const std::size_t count = std::min(s.size(), kWindow);
    bool big5Sign = false;
    std::string form;
    for (std::size_t i = 0; i < count; ++i) {
        form.clear();
        codepage::appendEncoded936(form, s[i]);
        if (form.size() != 2) continue;  // ASCII, line breaks, single-byte codes
        const auto lead = static_cast<std::uint8_t>(form[0]);
        const auto trail = static_cast<std::uint8_t>(form[1]);
        if (lead < 0x80) continue;
        // BIG5 has no lead below 0xA1 and no trail from 0x7F to 0xA0: one such
        // character settles it, whatever came before.
        if (lead < 0xA1) return Verdict::Gbk;
        if (trail > 0x7E && trail < 0xA1) return Verdict::Gbk;
        // A low trail under a high lead is where BIG5 and GB2312 part ways.
        if (trail <= 0x7E) big5Sign = true;
    }
    return big5Sign ? Verdict::Big5 : Verdict::Gbk;
}

}  // namespace

void DetectCodeType() {
    engine::CurrentHost().DoEvents();
    engine::Host& host = engine::CurrentHost();

    const std::u16string whole = host.EditorText();
    if (whole.empty()) {
        host.SetCodeTypeLabel(u"");
        return;
    }
    std::u16string selection = host.EditorSelText();
    const std::u16string& s = selection.empty() ? whole : selection;

    const Verdict verdict = Examine(s);
    host.SetCodeTypeLabel(verdict == Verdict::Big5 ? u"BIG5" : u"GBK");
    host.SelectCodeTypeOption(verdict == Verdict::Big5 ? 0 : 1);
    host.SetCodeTypeCopyLabel(host.CodeTypeLabel());
}

}  // namespace Module1
