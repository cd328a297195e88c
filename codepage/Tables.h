#pragma once
// The code page tables that tools/gen_codepages.py writes to
// resources/codepages/ and Tables.cpp embeds into the program. Internal to the
// codepage library (and its tests); the codecs are in Codepage.h.
//
// Layout, in entries of 16 bits (little-endian, as the machine reads them):
//   decode: [0, 256) the character of each byte standing alone (stray bytes
//           included); then one entry per lead 0x81..0xFE x trail 0x40..0xFE,
//           0 where the pair is no character.
//   encode: one entry per UTF-16 unit: 0 none, 0x01..0xFF one byte, otherwise
//           a double-byte code with the lead byte in the high half.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the code page tables are stored little-endian");

#define QORVELA_CODEPAGE_TABLE(name)                                         \
  extern "C" __attribute__((visibility("hidden"))) const std::uint16_t name[]; \
  extern "C" __attribute__((visibility("hidden"))) const std::uint16_t name##_end[];

QORVELA_CODEPAGE_TABLE(qorvela_cp936_decode)
QORVELA_CODEPAGE_TABLE(qorvela_cp936_encode)
QORVELA_CODEPAGE_TABLE(qorvela_cp950_decode)
QORVELA_CODEPAGE_TABLE(qorvela_cp950_encode)

#undef QORVELA_CODEPAGE_TABLE

namespace codepage::tables {

inline constexpr unsigned kLeadFirst = 0x81;
inline constexpr unsigned kLeads = 0xFE - kLeadFirst + 1;   // 126
inline constexpr unsigned kTrailFirst = 0x40;
inline constexpr unsigned kTrails = 0xFE - kTrailFirst + 1; // 191
inline constexpr unsigned kSingles = 256;
inline constexpr std::size_t kDecodeEntries = kSingles + kLeads * kTrails;  // 24322
inline constexpr std::size_t kEncodeEntries = 0x10000;

// One code page's pair of tables (the ends are for the tests' size check).
struct Page {
  const std::uint16_t* decode;
  const std::uint16_t* encode;
  const std::uint16_t* decodeEnd;
  const std::uint16_t* encodeEnd;
};

inline constexpr Page k936{qorvela_cp936_decode, qorvela_cp936_encode,
                           qorvela_cp936_decode_end, qorvela_cp936_encode_end};
inline constexpr Page k950{qorvela_cp950_decode, qorvela_cp950_encode,
                           qorvela_cp950_decode_end, qorvela_cp950_encode_end};

// The character of one byte standing alone.
inline char16_t decodeByte(const Page& page, std::uint8_t b) {
  return static_cast<char16_t>(page.decode[b]);
}

// The character of a double-byte code, 0 when the pair is none.
inline char16_t decodePair(const Page& page, std::uint8_t lead, std::uint8_t trail) {
  const unsigned row = lead - kLeadFirst;
  const unsigned column = trail - kTrailFirst;
  if (row >= kLeads || column >= kTrails) return 0;
  return static_cast<char16_t>(page.decode[kSingles + row * kTrails + column]);
}

}  // namespace codepage::tables
