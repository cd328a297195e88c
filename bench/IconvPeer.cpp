#include "IconvPeer.h"

#include <errno.h>
#include <iconv.h>

namespace bench {

IconvPeer::IconvPeer(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvPeer::~IconvPeer() {
    if (ok()) iconv_close(static_cast<iconv_t>(cd_));
}

bool IconvPeer::ok() const { return cd_ != reinterpret_cast<void*>(-1); }

// GB2312 holds many simplified characters that BIG5 lacks; "//IGNORE" lets
// iconv skip them itself (the engine writes two spaces for them), and a byte
// iconv still stops at is stepped over by hand.
std::size_t IconvPeer::Convert(const std::string& input, char* output, std::size_t outputSize, std::int64_t& stops) {
    const auto cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output;
    std::size_t outLeft = outputSize;
    while (inLeft > 0) {
        const std::size_t before = inLeft;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) break;
        if (inLeft == before || errno == EINVAL) {
            ++in;
            --inLeft;
            ++stops;
        }
    }
    return outputSize - outLeft;
}

std::unique_ptr<char[]> IconvPeer::ConvertToNew(const std::string& input, std::size_t& written, std::int64_t& stops) {
    const std::size_t size = input.size() + 16;
    std::unique_ptr<char[]> output(new char[size]);
    written = Convert(input, output.get(), size, stops);
    return output;
}

}  // namespace bench
