/*
 * Maps text between how it is held and how a control drawn in a font character set shows it; only
 * the BIG5 set changes anything.
 */
#include "platform/Charset.h"

#include <string>

#include "codepage/Codepage.h"

namespace platform {

namespace {
std::u16string ToU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }
QString FromU16(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QString DisplayText(const QString& text, int charset) {
    if (charset != kBig5Charset) return text;
    // The same bytes are read back under the other code page; TextFromDisplay runs the two steps
    // in reverse.
    return FromU16(codepage::decode950(codepage::encode936(ToU16(text))));
}

QString TextFromDisplay(const QString& shown, int charset) {
    if (charset != kBig5Charset) return shown;
    return FromU16(codepage::decode936(codepage::encode950(ToU16(shown))));
}

}  // namespace platform
