/*
 * Resizes raw video pictures with a bilinear filter in integer arithmetic. Open settles the path
 * once, either plane by plane in the input's own layout or by way of an RGB32 copy, and records
 * the layouts that Scale relies on for each picture. Scale converts first if Open made a
 * converter, then hands each plane to ScalePlane, which works out its column and row taps and
 * blends four source samples into each target sample.
 */
#include "platform/dshow/SysAsfPictureScaler.h"

#include <algorithm>

namespace {

// Where each target sample lies between two source samples: the lower one and the weight of the
// upper one in 1/256.
struct STap {
    int low;
    int high;
    int weight;
};

// Positions are in 1/256 of a sample, and the 128 taken off is the half-sample shift. For source 4
// and target 2, sample 0 gets 1 * 4 * 256 / 4 - 128 = 128: low 0, high 1, weight 128, the mean of
// the first two samples. The source must be at least 1, or the clamp below would have its bounds
// reversed.
std::vector<STap> Taps(int source, int target)
{
    std::vector<STap> taps(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        // Centre to centre: target sample i covers source position (i + 0.5) * source / target -
        // 0.5.
        const int64_t fixed = ((2 * static_cast<int64_t>(i) + 1) * source * 256) /
                                  (2 * static_cast<int64_t>(target)) -
                              128;
        // When enlarging, the outer samples fall beyond the source's end centres. From 2 to 4,
        // sample 0 comes to -64 and is held at 0, and sample 3 comes to 320 and is held at 256.
        const int64_t clamped =
            std::clamp<int64_t>(fixed, 0, static_cast<int64_t>(source - 1) * 256);
        STap& tap = taps[static_cast<size_t>(i)];
        tap.low = static_cast<int>(clamped >> 8);
        // The last source sample has no neighbour above it, so high repeats low there and the read
        // stays inside the plane.
        tap.high = std::min(tap.low + 1, source - 1);
        tap.weight = static_cast<int>(clamped & 255);
    }
    return taps;
}

bool PlanarYuv(av::RawVideo layout)
{
    return layout == av::RawVideo::Iyuv || layout == av::RawVideo::Yv12;
}

} // namespace

CSysAsfPictureScaler::~CSysAsfPictureScaler() = default;

std::unique_ptr<CSysAsfPictureScaler> CSysAsfPictureScaler::Open(av::RawVideo input, bool bottomUp,
                                                                 int width, int height,
                                                                 int targetWidth, int targetHeight,
                                                                 std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    std::unique_ptr<CSysAsfPictureScaler> scaler(new CSysAsfPictureScaler);
    if (!av::UsablePictureSize(width, height) ||
        !av::UsablePictureSize(targetWidth, targetHeight) ||
        !av::ComputePictureLayout(input, width, height, &scaler->mInput))
        return fail("unusable picture size");
    // Planar input also falls through to RGB32 when its layout cannot be computed for the target
    // size.
    if (PlanarYuv(input) &&
        av::ComputePictureLayout(input, targetWidth, targetHeight, &scaler->mOutput)) {
        scaler->mOutputLayout = input;
        // Without a conversion the picture scaled is the input itself. mConverter stays null,
        // which tells Scale to read the caller's picture, and mChannels stays 1.
        scaler->mScaled = scaler->mInput;
        return scaler;
    }
    // Everything else goes through top-down RGB32, whose rows any size divides.
    scaler->mOutputLayout = av::RawVideo::Rgb32;
    scaler->mChannels = 4;
    std::string reason;
    // The row order is settled here by asking for top-down output, so ScalePlane never has to turn
    // rows over.
    scaler->mConverter = av::PictureConverter::Open(input, bottomUp, av::RawVideo::Rgb32, false,
                                                    width, height, &reason);
    if (!scaler->mConverter ||
        !av::ComputePictureLayout(av::RawVideo::Rgb32, width, height, &scaler->mScaled) ||
        !av::ComputePictureLayout(av::RawVideo::Rgb32, targetWidth, targetHeight,
                                  &scaler->mOutput)) {
        if (error)
            *error = "no conversion for scaling: " + reason;
        return nullptr;
    }
    // The source size is fixed for the scaler's life, so one buffer serves every call of Scale.
    scaler->mConverted.resize(scaler->mScaled.size);
    return scaler;
}

bool CSysAsfPictureScaler::Scale(const uint8_t* picture, size_t size, std::vector<uint8_t>* out)
{
    if (picture == nullptr || size < mInput.size)
        return false;
    const uint8_t* source = picture;
    if (mConverter) {
        if (!mConverter->Convert(picture, size, mConverted.data(), mConverted.size()))
            return false;
        source = mConverted.data();
    }
    // Resized only after the checks and the conversion, so a failed call leaves *out as it was.
    // The picture must not lie inside *out, because the resize may move its memory.
    out->resize(mOutput.size);
    const int bytesPerSample = mChannels;
    for (int plane = 0; plane < mOutput.planes; ++plane) {
        ScalePlane(source + mScaled.offset[plane], mScaled.stride[plane] / bytesPerSample,
                   mScaled.rows[plane], mScaled.stride[plane], mChannels,
                   out->data() + mOutput.offset[plane], mOutput.stride[plane] / bytesPerSample,
                   mOutput.rows[plane], mOutput.stride[plane]);
    }
    return true;
}

void CSysAsfPictureScaler::ScalePlane(const uint8_t* source, int sourceWidth, int sourceHeight,
                                      int sourceStride, int channels, uint8_t* target,
                                      int targetWidth, int targetHeight, int targetStride)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    // Taps depend on the sizes alone, so they are computed once per plane and not once per pixel.
    const std::vector<STap> columns = Taps(sourceWidth, targetWidth);
    const std::vector<STap> rows = Taps(sourceHeight, targetHeight);
    for (int y = 0; y < targetHeight; ++y) {
        const STap& row = rows[static_cast<size_t>(y)];
        const uint8_t* top = source + static_cast<ptrdiff_t>(row.low) * sourceStride;
        const uint8_t* bottom = source + static_cast<ptrdiff_t>(row.high) * sourceStride;
        uint8_t* line = target + static_cast<ptrdiff_t>(y) * targetStride;
        for (int x = 0; x < targetWidth; ++x) {
            const STap& column = columns[static_cast<size_t>(x)];
            const int left = column.low * channels, right = column.high * channels;
            for (int c = 0; c < channels; ++c) {
                // The blend across keeps 8 fraction bits: samples 100 and 200 at weight 64 give
                // 100 * 192 + 200 * 64 = 32000, which is 125 * 256.
                const int upper =
                    top[left + c] * (256 - column.weight) + top[right + c] * column.weight;
                const int lower =
                    bottom[left + c] * (256 - column.weight) + bottom[right + c] * column.weight;
                // The blend down adds 8 more fraction bits, and 32768 rounds to nearest. Rows of
                // 32000 and 32256 at weight 128 stand for 125.5 and give 126. The largest sum, 255
                // * 65536 + 32768, fits an int.
                line[x * channels + c] = static_cast<uint8_t>(
                    (upper * (256 - row.weight) + lower * row.weight + 32768) >> 16);
            }
        }
    }
}
