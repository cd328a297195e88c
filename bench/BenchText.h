#pragma once
// Realistic Chinese text for the benchmarks, made at run time from a fixed
// seed: mostly GB2312 hanzi biased to a common core, ASCII words and numbers,
// full-width punctuation and CR LF line breaks.
#include <cstddef>
#include <string>

namespace bench {

// About `bytes` bytes of GBK text (cut at a character boundary, never more).
std::string MakeGbkText(std::size_t bytes, unsigned seed = 20240601);

}  // namespace bench
