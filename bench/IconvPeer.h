#pragma once
// glibc iconv as the benchmarks' peer, converting the same bytes as the engine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bench {

class IconvPeer {
public:
    // to/from as iconv_open takes them, e.g. "BIG5//IGNORE", "GBK".
    IconvPeer(const char* to, const char* from);
    ~IconvPeer();
    IconvPeer(const IconvPeer&) = delete;
    IconvPeer& operator=(const IconvPeer&) = delete;
    bool ok() const;

    // Converts into `output` (at most `outputSize` bytes); returns the bytes
    // written. A byte iconv stops at is stepped over and counted in `stops`.
    std::size_t Convert(const std::string& input, char* output, std::size_t outputSize, std::int64_t& stops);

    // As a function that takes a text and returns its conversion must: a new
    // buffer per call, sized as a careful caller would (both directions here
    // never give more bytes than they take) and not filled first.
    std::unique_ptr<char[]> ConvertToNew(const std::string& input, std::size_t& written, std::int64_t& stops);

private:
    void* cd_;
};

}  // namespace bench
