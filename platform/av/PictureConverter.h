#pragma once
// PictureConverter: one uncompressed picture layout to another at the same size (the colour
// space converter's work), over libswscale. Buffers shorter than their layout needs are refused.
// One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/av/FormatMap.h"

namespace av {

class PictureConverter {
public:
    virtual ~PictureConverter();

    // A converter from `from` to `to` for width x height pictures; `...BottomUp` for RGB stored
    // bottom row first. Null, with a reason, for unusable sizes or layouts FFmpeg cannot fill.
    static std::unique_ptr<PictureConverter> Open(RawVideo from, bool fromBottomUp, RawVideo to,
                                                  bool toBottomUp, int width, int height,
                                                  std::string* error = nullptr);

    size_t InputSize() const { return mFrom.size; }
    size_t OutputSize() const { return mTo.size; }

    // Converts one picture (`input` borrowed, `output` caller owns); false when either buffer is
    // shorter than its layout needs.
    bool Convert(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputCapacity);

private:
    PictureConverter() = default;

    struct Context;
    std::unique_ptr<Context> mContext;
    RawVideo mFromId = RawVideo::None, mToId = RawVideo::None;
    bool mFromBottomUp = false, mToBottomUp = false;
    int mHeight = 0;
    PictureLayout mFrom, mTo;
};

} // namespace av
