#pragma once
// The progress policy every converter follows on the main window's progress
// strip: the text is cut into 10 to 500 chunks by its length; the bar grows by
// one step at each chunk end and takes the track's width at the finish.
// Nothing is drawn while Mod::BatchMode is 2.
#include <cstdint>

namespace engine {

class ConversionProgress {
public:
    // Set up from n, the converter's size figure (index of the last byte, or
    // the length of a hexadecimal text), and the track's width in twips.
    ConversionProgress(std::int64_t n, int trackWidth);
    // Set up with the current track width of the installed host.
    explicit ConversionProgress(std::int64_t n);

    // After a step, with the converter's position q. Returns true at a chunk
    // end, where the converter joins the output it has gathered.
    bool AfterStep(std::int64_t q) {
        if (q < limit_) return false;
        ChunkEnd();
        return true;
    }

    // The bar takes the track's full width.
    void Finish();

    double Factor() const { return factor_; }          // x
    std::int64_t Chunks() const { return chunks_; }    // R
    std::int64_t ChunkLength() const { return chunkLength_; }  // c
    std::int64_t StepWidth() const { return stepWidth_; }      // s
    std::int64_t NextChunk() const { return next_; }           // k
    std::int64_t Limit() const { return limit_; }              // L

private:
    void ChunkEnd();

    double factor_;
    std::int64_t chunks_;
    std::int64_t chunkLength_;
    std::int64_t stepWidth_;
    std::int64_t next_ = 1;
    std::int64_t limit_;
};

}  // namespace engine
