#include "engine/ConversionProgress.h"

#include <cmath>

#include "engine/Host.h"
#include "engine/Mod.h"

namespace engine {

namespace {
// Halves go to the even neighbour, as the classic whole-number conversion does.
std::int64_t RoundHalfEven(double v) {
    double r = std::floor(v);
    const double diff = v - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<std::int64_t>(r);
}

bool Drawing() { return Mod::BatchMode != 2; }
}  // namespace

ConversionProgress::ConversionProgress(std::int64_t n, int trackWidth) {
    // Whole-number division first (truncating towards zero), then a real one:
    // the factor moves in steps of 0.001, one per 100 bytes.
    double x = static_cast<double>((n * 100) / 10000) / 1000.0;
    if (x < 0.1) x = 0.1;
    if (x > 5) x = 5;
    factor_ = x;
    chunks_ = RoundHalfEven(100 * x);
    chunkLength_ = n / chunks_;
    stepWidth_ = RoundHalfEven(static_cast<double>(trackWidth) / (100 * x));
    limit_ = chunkLength_;
}

ConversionProgress::ConversionProgress(std::int64_t n)
    : ConversionProgress(n, CurrentHost().ProgressTrackWidth()) {}

void ConversionProgress::ChunkEnd() {
    if (Drawing()) CurrentHost().SetProgressBarWidth(static_cast<int>(next_ * stepWidth_));
    ++next_;
    limit_ = next_ * chunkLength_;
}

void ConversionProgress::Finish() {
    if (Drawing()) {
        Host& host = CurrentHost();
        host.SetProgressBarWidth(host.ProgressTrackWidth());
    }
}

}  // namespace engine
