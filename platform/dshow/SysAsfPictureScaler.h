#pragma once
// CSysAsfPictureScaler: brings the ASF writer's input pictures to the picture size of the
// profile's video stream. Planar 4:2:0 input (IYUV, YV12) is scaled plane by plane in its own
// layout; any other layout is first converted to top-down RGB32 at its own size and scaled
// there. Scaling is bilinear. One thread at a time (the writer's video input).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/FormatMap.h"
#include "platform/av/PictureConverter.h"

class CSysAsfPictureScaler {
public:
    virtual ~CSysAsfPictureScaler();

    // A scaler from width x height pictures of a layout to targetWidth x targetHeight; null, with a
    // reason, when the layout or a size cannot be carried.
    static std::unique_ptr<CSysAsfPictureScaler> Open(av::RawVideo input, bool bottomUp, int width,
                                                      int height, int targetWidth, int targetHeight,
                                                      std::string* error);

    // The layout of the scaled pictures (always top row first).
    av::RawVideo OutputLayout() const { return mOutputLayout; }
    size_t InputSize() const { return mInput.size; }
    size_t OutputSize() const { return mOutput.size; }

    // Scales one picture (`picture` borrowed) into *out (caller owns; resized to OutputSize()).
    // False for a picture shorter than its layout needs.
    bool Scale(const uint8_t* picture, size_t size, std::vector<uint8_t>* out);

    // Bilinear scaling of one plane of 8-bit samples, `channels` interleaved per pixel.
    static void ScalePlane(const uint8_t* source, int sourceWidth, int sourceHeight,
                           int sourceStride, int channels, uint8_t* target, int targetWidth,
                           int targetHeight, int targetStride);

private:
    CSysAsfPictureScaler() = default;

    std::unique_ptr<av::PictureConverter> mConverter; // null when the input is scaled as it is
    std::vector<uint8_t> mConverted;                  // the converted picture (mConverter only)
    av::RawVideo mOutputLayout = av::RawVideo::None;
    av::PictureLayout mInput;  // of the pictures handed in
    av::PictureLayout mScaled; // of the pictures scaled (before the target size)
    av::PictureLayout mOutput; // of the pictures handed out
    int mChannels = 1;
};
