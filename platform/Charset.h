#pragma once
// The simulated display's font character sets. The program holds every text in
// the system's ANSI code page 936; a font with another character set draws
// those bytes as its own characters. Under the BIG5 set (136) the code page 936
// bytes of a text are drawn as code page 950 characters, so a BIG5 text held as
// the characters whose GBK bytes equal its BIG5 bytes shows its BIG5
// characters; under GB2312 (134), the default set (1), ANSI (0) and any other
// set the text is drawn as it is.
#include <QString>

namespace platform {

inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kGb2312Charset = 134;
inline constexpr int kBig5Charset = 136;

// What a control with font character set `charset` shows for `text`.
QString DisplayText(const QString& text, int charset);
// The text whose display under `charset` is `shown` (the way back, for text
// typed into a box drawn in that set).
QString TextFromDisplay(const QString& shown, int charset);

}  // namespace platform
