#include "engine/CodeUnits.h"

#include <algorithm>
#include <memory>

#include "codepage/Codepage.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine::units {

namespace {

std::unique_ptr<Cp936> Build936() {
    auto cp = std::make_unique<Cp936>();
    std::string bytes;
    for (int c = 0; c < 0x10000; ++c) {
        bytes.clear();
        codepage::appendEncoded936(bytes, static_cast<char16_t>(c));
        const auto b0 = static_cast<std::uint8_t>(bytes[0]);
        if (bytes.size() == 2) {
            cp->code[c] = static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>(bytes[1]));
            cp->length[c] = 2;
        } else {
            cp->code[c] = b0;
            cp->length[c] = 1;
        }
        if (IsHighSurrogate(static_cast<char16_t>(c)) || IsLowSurrogate(static_cast<char16_t>(c))) cp->length[c] |= 0x80;
    }
    for (int b = 0; b < 256; ++b) cp->single[b] = codepage::decode936Byte(static_cast<std::uint8_t>(b));
    for (int code = 0; code < 0x10000; ++code)
        cp->pair[code] =
            codepage::decode936Pair(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF));
    return cp;
}

// Results of this size or more ask for transparent huge pages: a fresh result
// too big for the heap comes straight from the kernel, and on 4 KiB pages its
// first touches cost more than converting it.
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;

void AdviseHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < kHugePageThreshold) return;
    // The whole run of pages the result lies on: where the block starts on a
    // huge-page boundary (as the kernel places large mappings), its first
    // huge page, the one holding the allocator's header, counts too.
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    // The allocator has already written its header on the block's first page,
    // so that page came as a small one and the rest of its huge page would
    // follow it page by page; collapsing that huge page now makes it one. (A
    // kernel without MADV_COLLAPSE refuses, and only those faults remain.)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto firstHuge = begin & ~(kHugePage - 1);
    constexpr int kCollapse = 25;  // MADV_COLLAPSE, Linux 6.1
    if (firstHuge == begin && begin + kHugePage <= end)
        madvise(reinterpret_cast<void*>(firstHuge), kHugePage, kCollapse);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

const Cp936& Table936() {
    static const std::unique_ptr<Cp936> table = Build936();
    return *table;
}

namespace {
// Surrogate pairs in a text: each is a single "?", not one for each half. A
// low surrogate after a high one always closes a pair: a high one never ends
// a pair, so it is free to start one.
std::size_t SurrogatePairs(const char16_t* text, std::size_t size) {
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < size; ++i) pairs += IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]);
    return pairs;
}

// The sum of the lengths in the low bits, the count of surrogates from bit
// 40 on: one pass finds both, and texts without surrogates need no other.
inline std::uint64_t Tally(const Cp936& cp, char16_t c) {
    const std::uint64_t t = cp.length[c];
    return (t & 3) | (t >> 7) << 40;
}

// Tallies of a piece of text.
std::uint64_t TallyPiece(const Cp936& cp, const char16_t* text, std::size_t size) {
    // Four sums side by side: the loads do not wait for one another.
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        a += Tally(cp, text[i]);
        b += Tally(cp, text[i + 1]);
        c += Tally(cp, text[i + 2]);
        d += Tally(cp, text[i + 3]);
    }
    for (; i < size; ++i) a += Tally(cp, text[i]);
    return a + b + c + d;
}

std::size_t LengthOf(std::uint64_t tally, const char16_t* text, std::size_t size) {
    const std::size_t length = tally & ((std::uint64_t{1} << 40) - 1);
    const bool surrogates = (tally >> 40) != 0;
    return surrogates ? length - SurrogatePairs(text, size) : length;
}
}  // namespace

std::size_t EncodedLength(const char16_t* text, std::size_t size) {
    return LengthOf(TallyPiece(Table936(), text, size), text, size);
}

std::size_t CopyAndMeasure(const char16_t* text, std::size_t size, std::u16string& copy) {
    // A piece at a time: the piece is tallied while it is still in the cache
    // from copying it, so the text is read from memory only once.
    constexpr std::size_t kPiece = 8192;
    const Cp936& cp = Table936();
    copy.clear();
    // Fresh memory for a large text, as for a large result: on small pages
    // its first touches would cost more than copying it.
    ReserveForLargeResult(copy, size);
    std::uint64_t tally = 0;
    for (std::size_t at = 0; at < size; at += kPiece) {
        const std::size_t count = std::min(kPiece, size - at);
        copy.append(text + at, count);
        tally += TallyPiece(cp, copy.data() + at, count);
    }
    return LengthOf(tally, copy.data(), size);
}

namespace {
// A whole number of huge pages, less room for the allocator's bookkeeping
// (four words cover glibc's) and a string's terminator: the block then fills
// a mapping of exactly that size, which the kernel starts on a huge-page
// boundary, so no part of it is left on small pages.
std::size_t LargeCapacity(std::size_t count, std::size_t unit) {
    if ((count + 1) * unit < kHugePageThreshold) return count;
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    constexpr std::size_t kHeader = 4 * sizeof(std::size_t);
    const std::size_t bytes = ((count + 1) * unit + kHeader + kHugePage - 1) / kHugePage * kHugePage;
    return (bytes - kHeader) / unit - 1;
}

}  // namespace

void ReserveForLargeResult(std::u16string& text, std::size_t units) {
    text.reserve(LargeCapacity(units, sizeof(char16_t)));
    AdviseHugePages(text.data(), (text.capacity() + 1) * sizeof(char16_t));
}

void ReserveForLargeResult(std::string& bytes, std::size_t count) {
    bytes.reserve(LargeCapacity(count, 1));
    AdviseHugePages(bytes.data(), bytes.capacity() + 1);
}

Output::Output(std::size_t expected) { ReserveForLargeResult(text_, expected); }

}  // namespace engine::units
