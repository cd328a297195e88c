#pragma once
// RTF for the rich-text box: reading a document into a QTextDocument and
// writing one out, apart from the widget so that both can be tested alone.
//
// The document the box holds maps to RTF like this:
// - a paragraph break is \par (the last paragraph is closed by one too),
//   except after a block marked with kBareLineFeed: the box keeps a bare LF of
//   its Text as a paragraph break too (a text with LF endings would otherwise
//   be one huge paragraph, laid out as a whole on every keystroke), and such a
//   break is written as \line, which reads back as a bare LF again;
// - a line break inside a paragraph (U+2028) is \line, a tab \tab;
// - a break the box holds for a bare carriage return (kBareCarriageReturn) is
//   the byte \'0d, which reads back as that break, and any other control
//   character its own \'hh byte;
// - text is written in code page 936 as \'hh bytes, a character code page
//   936 cannot hold as \uN? (read back as that character);
// - character formatting: font (by name, through the font table), size, bold,
//   italic, underline, strike-through and colour (through the colour table).
#include <QByteArray>
#include <QTextFormat>

class QTextDocument;

namespace platform::rtf {

// Block format property (bool): the block's paragraph break stands for a bare
// "\n" of the box's Text rather than "\r\n". Meaningless on the last block,
// which has no break after it.
inline constexpr int kBareLineFeed = QTextFormat::UserProperty + 0x4C46;
// Block format property (bool): the block's paragraph break stands for a bare
// "\r" of the box's Text (a file with CR line ends).
inline constexpr int kBareCarriageReturn = QTextFormat::UserProperty + 0x4352;

// True when the bytes are an RTF document: they begin with "{\rtf".
bool IsRtf(const QByteArray& bytes);

// Replaces the document's whole content with the RTF's text and character
// formatting. Never fails: damaged input gives what could be read of it.
void Read(const QByteArray& bytes, QTextDocument& doc);

// The RTF bytes of the document.
QByteArray Write(const QTextDocument& doc);

}  // namespace platform::rtf
