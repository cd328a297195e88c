// Code pages 936 and 950: table-driven codecs over the embedded tables.
//
// Decoding reads a byte at a time: ASCII stands for itself; a lead byte
// 0x81..0xFE with a following byte that makes a character of the code page
// gives that character; any other byte gives its single-byte entry (the euro
// for 0x80 in 936, a stray-byte code point U+F880 + (byte - 0x80) otherwise),
// and the next byte is read on its own. Every step emits one unit that the
// encoder turns back into exactly the bytes it read, so bytes survive
// decode-then-encode (but for the ten doubled characters of 950, which come
// back as the code Windows prefers).
//
// Both directions write through a raw pointer, with no per-character growth
// checks. The output reserves room for the worst case at once but is sized (and
// so touched) a chunk at a time: the pages of a worst case never reached (half
// of it for Chinese text) are never faulted in, which matters on 100 MiB texts.
#include "codepage/Codepage.h"

#include <algorithm>

#include "codepage/Tables.h"

namespace codepage {
namespace {

using tables::Page;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes the bytes of one encode-table entry; returns the new end.
inline char* putEncoded(char* out, unsigned code) {
  if (code >= 0x100) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return out + 2;
  }
  *out = code != 0 ? static_cast<char>(code) : '?';
  return out + 1;
}

// Input handled per chunk: its output (at most one unit per byte, two bytes
// per unit) is what gets sized ahead of the loop.
constexpr std::size_t kChunk = 16384;

template <const Page& page>
std::u16string decode(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());  // one unit per byte at most
  std::size_t length = 0;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  const std::uint16_t* pairs = page.decode + tables::kSingles;
  while (p < end) {
    const auto chunkEnd = p + std::min<std::size_t>(kChunk, static_cast<std::size_t>(end - p));
    text.resize(length + static_cast<std::size_t>(chunkEnd - p));
    char16_t* const first = text.data() + length;
    char16_t* out = first;
    while (p < chunkEnd) {  // a pair may take its trail from the next chunk
      const unsigned b = *p;
      if (b < 0x80) {
        *out++ = static_cast<char16_t>(b);
        ++p;
        continue;
      }
      const unsigned row = b - tables::kLeadFirst;
      if (row < tables::kLeads && end - p >= 2) {
        const unsigned column = p[1] - tables::kTrailFirst;
        if (column < tables::kTrails) {
          const char16_t c = static_cast<char16_t>(pairs[row * tables::kTrails + column]);
          if (c != 0) {
            *out++ = c;
            p += 2;
            continue;
          }
        }
      }
      *out++ = static_cast<char16_t>(page.decode[b]);  // 0x80 of 936, or a stray byte
      ++p;
    }
    length += static_cast<std::size_t>(out - first);
  }
  text.resize(length);
  return text;
}

template <const Page& page>
std::string encode(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);  // two bytes per unit at most
  std::size_t length = 0;
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t* const chunkEnd = p + std::min<std::size_t>(kChunk, static_cast<std::size_t>(end - p));
    bytes.resize(length + 2 * static_cast<std::size_t>(chunkEnd - p));
    char* const first = bytes.data() + length;
    char* out = first;
    while (p < chunkEnd) {  // a surrogate pair may end in the next chunk
      const char16_t c = *p++;
      if (c < 0x80) {
        *out++ = static_cast<char>(c);
        continue;
      }
      const unsigned code = page.encode[c];
      // A surrogate pair is one character beyond these code pages: one "?".
      if (code == 0 && isHighSurrogate(c) && p < end && isLowSurrogate(*p)) ++p;
      out = putEncoded(out, code);
    }
    length += static_cast<std::size_t>(out - first);
  }
  bytes.resize(length);
  return bytes;
}

template <const Page& page>
void appendEncoded(std::string& out, char16_t c) {
  const unsigned code = c < 0x80 ? c : page.encode[c];
  if (code >= 0x100) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  } else if (code != 0 || c == 0) {
    out.push_back(static_cast<char>(code));
  } else {
    out.push_back('?');
  }
}

}  // namespace

std::string encode936(std::u16string_view text) { return encode<tables::k936>(text); }
std::u16string decode936(std::string_view bytes) { return decode<tables::k936>(bytes); }
std::string encode950(std::u16string_view text) { return encode<tables::k950>(text); }
std::u16string decode950(std::string_view bytes) { return decode<tables::k950>(bytes); }

char16_t decode936Byte(std::uint8_t b) { return tables::decodeByte(tables::k936, b); }
char16_t decode936Pair(std::uint8_t lead, std::uint8_t trail) {
  return tables::decodePair(tables::k936, lead, trail);
}
void appendEncoded936(std::string& out, char16_t c) { appendEncoded<tables::k936>(out, c); }

char16_t decode950Byte(std::uint8_t b) { return tables::decodeByte(tables::k950, b); }
char16_t decode950Pair(std::uint8_t lead, std::uint8_t trail) {
  return tables::decodePair(tables::k950, lead, trail);
}
void appendEncoded950(std::string& out, char16_t c) { appendEncoded<tables::k950>(out, c); }

}  // namespace codepage
