/*
 * Converts pictures between two uncompressed layouts with one scaler context that is prepared in
 * Open and reused for each picture. Open works out both layouts and refuses sizes or formats it
 * cannot serve; Convert then only checks buffer lengths, lays planes over the two buffers and runs
 * the scaler.
 */
#include "platform/av/PictureConverter.h"

#include "platform/av/AvHandles.h"

namespace av {

struct PictureConverter::Context {
    Scale scale;
};

PictureConverter::~PictureConverter() = default;

std::unique_ptr<PictureConverter> PictureConverter::Open(RawVideo from, bool fromBottomUp,
                                                         RawVideo to, bool toBottomUp, int width,
                                                         int height, std::string* error)
{
    std::unique_ptr<PictureConverter> converter(new PictureConverter);
    // The checks run left to right, so no layout is computed for an unusable size; passing them
    // all leaves mFrom and mTo filled in.
    if (!UsablePictureSize(width, height) || !CanConvertFrom(from) || !CanConvertTo(to) ||
        !ComputePictureLayout(from, width, height, &converter->mFrom) ||
        !ComputePictureLayout(to, width, height, &converter->mTo)) {
        if (error)
            *error = "no conversion between these layouts at this size";
        return nullptr;
    }
    converter->mContext = std::make_unique<Context>();
    // Both sizes are equal, so the picture is not resized and point sampling is enough. Row order
    // is not given here; it enters through the planes in Convert.
    converter->mContext->scale.reset(sws_getContext(width, height, FindRawVideo(from)->pixelFormat,
                                                    width, height, FindRawVideo(to)->pixelFormat,
                                                    SWS_POINT, nullptr, nullptr, nullptr));
    if (!converter->mContext->scale) {
        if (error)
            *error = "no conversion between these layouts";
        return nullptr;
    }
    converter->mFromId = from, converter->mToId = to;
    converter->mFromBottomUp = fromBottomUp, converter->mToBottomUp = toBottomUp;
    converter->mHeight = height;
    return converter;
}

bool PictureConverter::Convert(const uint8_t* input, size_t inputSize, uint8_t* output,
                               size_t outputCapacity)
{
    if (!input || !output || inputSize < mFrom.size || outputCapacity < mTo.size)
        return false;
    uint8_t* source[4];
    int sourceLines[4];
    uint8_t* target[4];
    int targetLines[4];
    // The scaler only reads the source planes.
    PicturePlanes(mFromId, mFrom, const_cast<uint8_t*>(input), mFromBottomUp, source, sourceLines);
    // Each side has its own row order, so a flip happens during the conversion itself, without a
    // second pass.
    PicturePlanes(mToId, mTo, output, mToBottomUp, target, targetLines);
    // Fewer rows than the picture's height count as failure, though part of the output may already
    // be written.
    return sws_scale(mContext->scale.get(), source, sourceLines, 0, mHeight, target, targetLines) ==
           mHeight;
}

} // namespace av
