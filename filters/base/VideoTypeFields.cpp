/*
 * Finds the rectangles, the frame duration and the bitmap header inside a media type's format
 * block and derives sizes, row order and buffer bytes from them. Read is the gate: the size and
 * picture methods go on only when it has accepted the format type and block length, and then work
 * through the pointers it set. ReadPicture gathers the results into one SVideoPicture, which
 * DescribeInput hands to a processor. Nothing is kept between calls.
 */
#include "filters/base/VideoTypeFields.h"

#include "frames/CVideoConverter.h"
#include "frames/CVideoProcessor.h"
#include "graph/base/UDirectShowUtils.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <limits>

bool UVideoTypeFields::Read(const AM_MEDIA_TYPE* type, SVideoTypeFields& fields)
{
    if (type == nullptr || type->pbFormat == nullptr)
        return false;
    // The length counts as much as the format type: a block shorter than its header would be read
    // past its end, so it falls through to false.
    if (type->formattype == FORMAT_VideoInfo && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
        fields = {&info->rcSource, &info->rcTarget, &info->AvgTimePerFrame, &info->bmiHeader,
                  nullptr};
        return true;
    }
    if (type->formattype == FORMAT_VideoInfo2 && type->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(type->pbFormat);
        fields = {&info->rcSource, &info->rcTarget, &info->AvgTimePerFrame, &info->bmiHeader, info};
        return true;
    }
    return false;
}

bool UVideoTypeFields::HasVideoFormat(const AM_MEDIA_TYPE* type)
{
    SVideoTypeFields fields;
    return Read(type, fields);
}

bool UVideoTypeFields::GetPictureSize(const AM_MEDIA_TYPE* type, unsigned short& width,
                                      unsigned short& height)
{
    SVideoTypeFields fields;
    if (!Read(type, fields))
        return false;
    const LONG targetWidth = fields.target->right - fields.target->left;
    const LONG targetHeight = fields.target->bottom - fields.target->top;
    // Each side falls back on its own: a target of 0,0,720,0 gives the width 720 and takes the
    // height from the header. A reversed rectangle has a negative extent, not 0, so it skips the
    // header and ClampSize makes it 0.
    width = ClampSize(targetWidth != 0 ? targetWidth : fields.header->biWidth);
    height = ClampSize(targetHeight != 0 ? targetHeight : std::labs(fields.header->biHeight));
    return true;
}

bool UVideoTypeFields::IsTopDown(EColorFormat color, const BITMAPINFOHEADER& header)
{
    if (color >= 100 && color <= 107)
        return header.biHeight < 0;
    return true;
}

REFERENCE_TIME UVideoTypeFields::FrameDuration(double framesPerSecond)
{
    // The negated test also catches NaN. A rate of 25 gives 400000, and 29.97 gives 333667.
    if (!(framesPerSecond > 0.0))
        return 0;
    return static_cast<REFERENCE_TIME>(std::floor(1e7 / framesPerSecond + 0.5));
}

unsigned short UVideoTypeFields::ClampSize(LONG value)
{
    // A bare cast would turn 65537 into 1.
    if (value < 0 || value > std::numeric_limits<unsigned short>::max())
        return 0;
    return static_cast<unsigned short>(value);
}

bool UVideoTypeFields::SameApartFromFrameDuration(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b)
{
    // The BOOL flags are negated so that any two nonzero values count as equal.
    if (a.majortype != b.majortype || a.subtype != b.subtype ||
        !a.bFixedSizeSamples != !b.bFixedSizeSamples ||
        !a.bTemporalCompression != !b.bTemporalCompression || a.lSampleSize != b.lSampleSize ||
        a.formattype != b.formattype || a.cbFormat != b.cbFormat)
        return false;
    if (a.cbFormat == 0)
        return true;
    if (a.pbFormat == nullptr || b.pbFormat == nullptr)
        return a.pbFormat == b.pbFormat;
    SVideoTypeFields fields;
    // Reading a is enough: b has the same format type and length, and its block is not null.
    if (!Read(&a, fields))
        return std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0;
    // Both blocks place the frame duration at the same offset.
    static_assert(offsetof(VIDEOINFOHEADER, AvgTimePerFrame) ==
                  offsetof(VIDEOINFOHEADER2, AvgTimePerFrame));
    const size_t at = offsetof(VIDEOINFOHEADER, AvgTimePerFrame);
    const size_t after = at + sizeof(REFERENCE_TIME);
    return std::memcmp(a.pbFormat, b.pbFormat, at) == 0 &&
           std::memcmp(a.pbFormat + after, b.pbFormat + after, a.cbFormat - after) == 0;
}

bool UVideoTypeFields::ReadPicture(const AM_MEDIA_TYPE* type, SVideoPicture& picture)
{
    SVideoTypeFields fields;
    if (!Read(type, fields))
        return false;
    // The result needs no check, since Read has just accepted the same type.
    GetPictureSize(type, picture.width, picture.height);
    picture.color = UDirectShowUtils::GetColorFormat(type);
    picture.imageWidth = ClampSize(fields.header->biWidth);
    picture.imageHeight = ClampSize(std::labs(fields.header->biHeight));
    picture.topDown = IsTopDown(picture.color, *fields.header);
    // A buffer side of 0 gives way to the shown side, so a header without a usable size still
    // yields a byte count.
    picture.bytes = CVideoConverter::GetBufferSize(
        picture.color, picture.imageWidth ? picture.imageWidth : picture.width,
        picture.imageHeight ? picture.imageHeight : picture.height);
    return true;
}

void UVideoTypeFields::DescribeInput(const SVideoPicture& picture, CVideoProcessor& processor)
{
    processor.SetInputColor(picture.color);
    processor.SetOriginalWidth(picture.width);
    processor.SetOriginalHeight(picture.height);
    processor.SetInputWidth(picture.width);
    processor.SetInputHeight(picture.height);
    processor.SetInputImageWidth(picture.imageWidth);
    processor.SetInputImageHeight(picture.imageHeight);
}
