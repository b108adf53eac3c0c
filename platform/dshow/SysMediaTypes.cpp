/*
 * Translates between the demuxer's and codecs' stream descriptions and DirectShow media types, in
 * both directions. SysStreamToMediaType writes a stream as a type with its format block and
 * suggests a buffer size; SysMediaTypeToStream reads such a block back, checking its length before
 * it trusts any field. Codec extradata travels behind the fixed header in both directions, so the
 * two functions must agree on where it starts. Two further builders make types for uncompressed
 * pictures and PCM sound, and SysSampleTimes reads a sample's times into the same no-time
 * convention.
 */
#include "platform/dshow/SysMediaTypes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "platform/dshow/DShowResults.h"

namespace {

// Turns a frame rate into the length of one frame in 100 ns units, rounded down: 30000/1001 gives
// 10,000,000 * 1001 / 30000 = 333,666. An unknown rate gives 0, which also keeps the division away
// from a zero numerator.
REFERENCE_TIME FrameTime(const av::StreamInfo& stream)
{
    if (stream.rateNumerator <= 0 || stream.rateDenominator <= 0)
        return 0;
    return av::kUnitsPerSecond * stream.rateDenominator / stream.rateNumerator;
}

// Fills the fields shared by the coded and raw cases. The header is first written from the
// stream's own values, then corrected if the stream is a known raw format.
void FillVideoHeader(const av::StreamInfo& stream, VIDEOINFOHEADER* video)
{
    video->rcSource = RECT{0, 0, stream.width, stream.height};
    video->rcTarget = video->rcSource;
    // The stream's rate is 64-bit and the field 32-bit, so larger values are held at the maximum
    // instead of wrapping.
    video->dwBitRate = static_cast<DWORD>(std::clamp<int64_t>(stream.bitRate, 0, 0xFFFFFFFF));
    video->AvgTimePerFrame = FrameTime(stream);
    BITMAPINFOHEADER& header = video->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = stream.width;
    header.biHeight = stream.height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(stream.bitsPerSample > 0 ? stream.bitsPerSample : 24);
    header.biCompression = stream.fourCC;
    const av::RawVideoFormat* raw = av::FindRawVideo(stream.rawVideo);
    av::PictureLayout layout;
    // For raw video the format table overrides the stream's FourCC and bit count, and the image
    // size is the exact size of the computed layout.
    if (raw && av::ComputePictureLayout(stream.rawVideo, stream.width, stream.height, &layout)) {
        header.biCompression = raw->compression;
        header.biBitCount = raw->bitCount;
        header.biSizeImage = static_cast<DWORD>(layout.size);
    } else {
        // For coded video the size is an estimate of three bytes a pixel, 1,244,160 for 720x576.
        // Negative dimensions count as 0 so they cannot wrap.
        header.biSizeImage =
            static_cast<DWORD>(std::max(stream.width, 0)) * std::max(stream.height, 0) * 3;
    }
}

// The RGB formats need subtypes of their own because their compression field does not tell them
// apart: 24-bit and 32-bit RGB share one value. Other raw formats derive the subtype from their
// compression code, and an unknown id gives GUID_NULL, which SysStreamToMediaType treats as
// failure.
GUID RawSubtypeOf(av::RawVideo id)
{
    switch (id) {
    case av::RawVideo::Rgb555:
        return MEDIASUBTYPE_RGB555;
    case av::RawVideo::Rgb565:
        return MEDIASUBTYPE_RGB565;
    case av::RawVideo::Rgb24:
        return MEDIASUBTYPE_RGB24;
    case av::RawVideo::Rgb32:
        return MEDIASUBTYPE_RGB32;
    case av::RawVideo::Argb32:
        return MEDIASUBTYPE_ARGB32;
    default: {
        const av::RawVideoFormat* raw = av::FindRawVideo(id);
        return raw ? FourCCMediaSubtype(raw->compression) : GUID_NULL;
    }
    }
}

// The media type a stream's packets travel in, and a buffer size that holds its largest one.
} // namespace

// Returns false for a stream that cannot be described: an unusable picture size, no codec tag, bad
// audio parameters, or a kind other than video and audio. The type may be partly filled by then,
// so callers must not use it after a false return.
bool SysStreamToMediaType(const av::StreamInfo& stream, CMediaType* type, LONG* bufferSize)
{
    type->InitMediaType();
    if (stream.kind == av::MediaKind::Video) {
        if (!av::UsablePictureSize(stream.width, stream.height))
            return false;
        type->SetType(&MEDIATYPE_Video);
        const size_t extra = stream.extradata.size();
        // A coded picture is given four bytes a pixel plus 64 KB, and never less than 1 MB.
        // 1920x1080 gives 8,294,400 + 65,536 = 8,359,936 bytes, while 320x240 is raised from
        // 372,736 to 1,048,576.
        const LONG picture = stream.width * stream.height * 4;
        *bufferSize = std::max<LONG>(picture + 65536, 1 << 20);
        // MPEG-1 and MPEG-2 are picked by codec name, ahead of the FourCC, because their format
        // blocks have a dedicated place for the sequence header.
        if (stream.codecName == "mpeg1video" || stream.codecName == "mpeg2video") {
            const bool two = stream.codecName == "mpeg2video";
            type->SetSubtype(two ? &MEDIASUBTYPE_MPEG2_VIDEO : &MEDIASUBTYPE_MPEG1Payload);
            type->SetFormatType(two ? &FORMAT_MPEG2Video : &FORMAT_MPEGVideo);
            if (two) {
                // The structure ends in a one-element array, so the size is counted from that
                // array's offset plus the real header length. Without extradata the block is
                // shorter than sizeof(MPEG2VIDEOINFO), so nothing from the array onwards may be
                // touched and the structure must not be assigned whole.
                const ULONG size =
                    static_cast<ULONG>(offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + extra);
                auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(type->AllocFormatBuffer(size));
                if (!info)
                    return false;
                // MPEG-2 uses the longer VIDEOINFOHEADER2, whose layout differs, so the common
                // fields are built in a plain header and copied over one by one.
                VIDEOINFOHEADER plain{};
                FillVideoHeader(stream, &plain);
                info->hdr.rcSource = plain.rcSource;
                info->hdr.rcTarget = plain.rcTarget;
                info->hdr.dwBitRate = plain.dwBitRate;
                info->hdr.AvgTimePerFrame = plain.AvgTimePerFrame;
                info->hdr.bmiHeader = plain.bmiHeader;
                info->cbSequenceHeader = static_cast<DWORD>(extra);
                if (extra)
                    std::memcpy(info->dwSequenceHeader, stream.extradata.data(), extra);
            } else {
                const ULONG size =
                    static_cast<ULONG>(offsetof(MPEG1VIDEOINFO, bSequenceHeader) + extra);
                auto* info = reinterpret_cast<MPEG1VIDEOINFO*>(type->AllocFormatBuffer(size));
                if (!info)
                    return false;
                // Here the embedded header is a plain VIDEOINFOHEADER and can be filled in place.
                FillVideoHeader(stream, &info->hdr);
                info->cbSequenceHeader = static_cast<DWORD>(extra);
                if (extra)
                    std::memcpy(info->bSequenceHeader, stream.extradata.data(), extra);
            }
        } else {
            const GUID subtype = stream.rawVideo != av::RawVideo::None
                                     ? RawSubtypeOf(stream.rawVideo)
                                     : FourCCMediaSubtype(stream.fourCC);
            // A coded stream without a FourCC needs its own test, since a subtype built from zero
            // is still not GUID_NULL.
            if (subtype == GUID_NULL ||
                (stream.rawVideo == av::RawVideo::None && stream.fourCC == 0))
                return false;
            type->SetSubtype(&subtype);
            type->SetFormatType(&FORMAT_VideoInfo);
            // Extradata follows the header directly, where SysMediaTypeToStream looks for it.
            // biSize stays at the bare header size and does not count it.
            auto* info = reinterpret_cast<VIDEOINFOHEADER*>(
                type->AllocFormatBuffer(static_cast<ULONG>(sizeof(VIDEOINFOHEADER) + extra)));
            if (!info)
                return false;
            FillVideoHeader(stream, info);
            if (extra)
                std::memcpy(reinterpret_cast<BYTE*>(info) + sizeof(VIDEOINFOHEADER),
                            stream.extradata.data(), extra);
            // Raw pictures all have one size, so it becomes the fixed sample size and replaces the
            // coded estimate. A 640x480 picture of 921,600 bytes gets a buffer of just that
            // instead of 1,294,336.
            if (stream.rawVideo != av::RawVideo::None) {
                type->SetSampleSize(info->bmiHeader.biSizeImage);
                *bufferSize = std::max<LONG>(static_cast<LONG>(info->bmiHeader.biSizeImage), 4096);
            }
        }
        // Raw frames stand alone; coded ones are marked as possibly depending on others.
        type->SetTemporalCompression(stream.rawVideo == av::RawVideo::None);
        return true;
    }
    if (stream.kind == av::MediaKind::Audio) {
        // The channel count has to fit the 16-bit field it is written to below.
        if (stream.formatTag == 0 || stream.sampleRate <= 0 || stream.channels <= 0 ||
            stream.channels > 0xFFFF)
            return false;
        type->SetType(&MEDIATYPE_Audio);
        // AC-3 has an established subtype of its own; other formats derive theirs from the wave
        // format tag.
        const GUID subtype = stream.formatTag == av::kWaveFormatAc3
                                 ? MEDIASUBTYPE_DOLBY_AC3
                                 : FourCCMediaSubtype(stream.formatTag);
        type->SetSubtype(&subtype);
        type->SetFormatType(&FORMAT_WaveFormatEx);
        // cbSize is a 16-bit field, so extradata is cut to 65,535 bytes before the allocation. The
        // block size, the copy and cbSize then all use the same number.
        const size_t extra = std::min<size_t>(stream.extradata.size(), 0xFFFF);
        auto* wave = reinterpret_cast<WAVEFORMATEX*>(
            type->AllocFormatBuffer(static_cast<ULONG>(sizeof(WAVEFORMATEX) + extra)));
        if (!wave)
            return false;
        wave->wFormatTag = stream.formatTag;
        wave->nChannels = static_cast<WORD>(stream.channels);
        wave->nSamplesPerSec = static_cast<DWORD>(stream.sampleRate);
        wave->wBitsPerSample = static_cast<WORD>(std::max(stream.bitsPerSample, 0));
        // A missing block size is worked out from the sample layout: 2 channels of 16 bits give 4
        // bytes. It stays 0 when the bit depth is unknown too.
        wave->nBlockAlign = static_cast<WORD>(
            stream.blockAlign > 0 ? stream.blockAlign : stream.channels * stream.bitsPerSample / 8);
        // PCM's rate is exact, 4 * 44,100 = 176,400 bytes a second. Other formats take the
        // stream's bit rate over 8, so 128,000 bits become 16,000 bytes.
        wave->nAvgBytesPerSec =
            stream.formatTag == av::kWaveFormatPcm
                ? wave->nBlockAlign * wave->nSamplesPerSec
                : static_cast<DWORD>(std::clamp<int64_t>(stream.bitRate / 8, 0, 0xFFFFFFFF));
        wave->cbSize = static_cast<WORD>(extra);
        if (extra)
            std::memcpy(reinterpret_cast<BYTE*>(wave) + sizeof(WAVEFORMATEX),
                        stream.extradata.data(), extra);
        type->SetTemporalCompression(FALSE);
        // Only PCM with a known block size gets a fixed sample size; a value of 0 would declare
        // the samples variable.
        if (stream.formatTag == av::kWaveFormatPcm && wave->nBlockAlign)
            type->SetSampleSize(wave->nBlockAlign);
        // A second of sound at the coded rate holds any packet a demuxer hands out.
        *bufferSize = std::max<LONG>(
            static_cast<LONG>(std::min<int64_t>(
                std::max<int64_t>(wave->nAvgBytesPerSec, stream.sampleRate * stream.channels * 4),
                64 << 20)),
            1 << 18);
        // The buffer size is the larger of the coded rate and four bytes per channel sample, held
        // between 256 KB and 64 MB. For 44,100 Hz stereo at 16,000 bytes a second that is 44,100 *
        // 2 * 4 = 352,800.
        return true;
    }
    return false;
}

GUID SysRawVideoSubtype(av::RawVideo id) { return RawSubtypeOf(id); }

// Builds the type of an uncompressed picture. An unknown format or a size without a layout is
// refused before the type is touched.
bool SysRawVideoMediaType(av::RawVideo id, int width, int height, REFERENCE_TIME frameTime,
                          CMediaType* type)
{
    const av::RawVideoFormat* raw = av::FindRawVideo(id);
    av::PictureLayout layout;
    if (!raw || !av::ComputePictureLayout(id, width, height, &layout))
        return false;
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Video);
    const GUID subtype = RawSubtypeOf(id);
    type->SetSubtype(&subtype);
    type->SetFormatType(&FORMAT_VideoInfo);
    // A bitfields format must carry its three colour masks right behind the header, which adds 12
    // bytes to the block.
    const bool masks = raw->compression == av::kBiBitfields;
    const ULONG size =
        static_cast<ULONG>(sizeof(VIDEOINFOHEADER) + (masks ? 3 * sizeof(DWORD) : 0));
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->AllocFormatBuffer(size));
    if (!info)
        return false;
    info->rcSource = RECT{0, 0, width, height};
    info->rcTarget = info->rcSource;
    info->AvgTimePerFrame = frameTime;
    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = raw->bitCount;
    header.biCompression = raw->compression;
    header.biSizeImage = static_cast<DWORD>(layout.size);
    if (masks) {
        DWORD* mask = reinterpret_cast<DWORD*>(info + 1);
        // The masks go in red, green, blue order and are fixed at 5, 6 and 5 bits. Another
        // bitfields format in the table would need its own values here.
        mask[0] = 0xF800, mask[1] = 0x07E0, mask[2] = 0x001F;
    }
    // Worked out in floating point and capped at the field's 32-bit maximum. 921,600 bytes at
    // 400,000 units a frame give 184,320,000 bits a second. With no frame time the division is
    // skipped.
    if (frameTime > 0)
        info->dwBitRate = static_cast<DWORD>(std::min<double>(
            static_cast<double>(layout.size) * 8 * 1e7 / static_cast<double>(frameTime),
            4294967295.0));
    type->SetSampleSize(static_cast<ULONG>(layout.size));
    type->SetTemporalCompression(FALSE);
    return true;
}

// Builds a PCM type whose byte rate and sample size both follow from the block size. 16-bit stereo
// at 48,000 Hz has 4-byte blocks and so 192,000 bytes a second.
void SysPcmMediaType(const av::PcmFormat& format, CMediaType* type)
{
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Audio);
    const GUID subtype = FourCCMediaSubtype(format.formatTag);
    type->SetSubtype(&subtype);
    type->SetFormatType(&FORMAT_WaveFormatEx);
    auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (!wave)
        return;
    wave->wFormatTag = format.formatTag;
    wave->nChannels = static_cast<WORD>(format.channels);
    wave->nSamplesPerSec = static_cast<DWORD>(format.sampleRate);
    wave->wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
    wave->nBlockAlign = static_cast<WORD>(format.BlockAlign());
    wave->nAvgBytesPerSec = wave->nBlockAlign * wave->nSamplesPerSec;
    type->SetSampleSize(wave->nBlockAlign);
    type->SetTemporalCompression(FALSE);
}

// The reverse of SysStreamToMediaType, which also accepts the VIDEOINFOHEADER2 block that the
// other direction does not produce on its own. The stream is reset first, and after a false return
// it may be partly filled.
bool SysMediaTypeToStream(const AM_MEDIA_TYPE& type, av::StreamInfo* stream)
{
    *stream = av::StreamInfo{};
    stream->index = 0;
    if (type.majortype == MEDIATYPE_Video) {
        const BITMAPINFOHEADER* header = nullptr;
        REFERENCE_TIME frameTime = 0;
        const BYTE* extra = nullptr;
        size_t extraSize = 0;
        // Each branch checks that the block is present and long enough before casting it, then
        // notes the picture header, the frame time and the bytes that follow.
        if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER) &&
            type.pbFormat) {
            const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
            header = &info->bmiHeader;
            frameTime = info->AvgTimePerFrame;
            extra = type.pbFormat + sizeof(VIDEOINFOHEADER);
            // Whatever lies behind the 88-byte header is taken as extradata. The 100-byte block
            // SysRawVideoMediaType makes for a bitfields format therefore yields its 12 bytes of
            // masks.
            extraSize = type.cbFormat - sizeof(VIDEOINFOHEADER);
        } else if (type.formattype == FORMAT_VideoInfo2 &&
                   type.cbFormat >= sizeof(VIDEOINFOHEADER2) && type.pbFormat) {
            const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
            header = &info->bmiHeader;
            frameTime = info->AvgTimePerFrame;
            extra = type.pbFormat + sizeof(VIDEOINFOHEADER2);
            extraSize = type.cbFormat - sizeof(VIDEOINFOHEADER2);
        } else if (type.formattype == FORMAT_MPEGVideo &&
                   type.cbFormat >= offsetof(MPEG1VIDEOINFO, bSequenceHeader) && type.pbFormat) {
            const auto* info = reinterpret_cast<const MPEG1VIDEOINFO*>(type.pbFormat);
            header = &info->hdr.bmiHeader;
            frameTime = info->hdr.AvgTimePerFrame;
            extra = info->bSequenceHeader;
            // The declared length is limited to what the block really holds: a header claiming 200
            // bytes with 60 left gives 60.
            extraSize = std::min<size_t>(info->cbSequenceHeader,
                                         type.cbFormat - offsetof(MPEG1VIDEOINFO, bSequenceHeader));
        } else if (type.formattype == FORMAT_MPEG2Video &&
                   type.cbFormat >= offsetof(MPEG2VIDEOINFO, dwSequenceHeader) && type.pbFormat) {
            const auto* info = reinterpret_cast<const MPEG2VIDEOINFO*>(type.pbFormat);
            header = &info->hdr.bmiHeader;
            frameTime = info->hdr.AvgTimePerFrame;
            extra = reinterpret_cast<const BYTE*>(info->dwSequenceHeader);
            extraSize = std::min<size_t>(
                info->cbSequenceHeader, type.cbFormat - offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
        }
        // Still null when no branch matched, whether the format type was unknown or its block too
        // short.
        if (!header)
            return false;
        stream->kind = av::MediaKind::Video;
        stream->width = header->biWidth;
        // A negative height is a top-down picture; the most negative one has no positive twin.
        stream->height = header->biHeight == INT32_MIN ? 0 : std::abs(header->biHeight);
        if (!av::UsablePictureSize(stream->width, stream->height))
            return false;
        stream->bitsPerSample = header->biBitCount;
        // For MPEG the subtype decides the codec and the header's compression field is not
        // consulted.
        if (type.subtype == MEDIASUBTYPE_MPEG1Payload || type.subtype == MEDIASUBTYPE_MPEG1Packet ||
            type.subtype == MEDIASUBTYPE_MPEG1Video) {
            stream->fourCC = av::FourCCFromVideoCodec(AV_CODEC_ID_MPEG1VIDEO);
            stream->codecName = "mpeg1video";
        } else if (type.subtype == MEDIASUBTYPE_MPEG2_VIDEO) {
            stream->fourCC = av::FourCCFromVideoCodec(AV_CODEC_ID_MPEG2VIDEO);
            stream->codecName = "mpeg2video";
        } else {
            // The compression code alone cannot name an RGB format, so the bit count goes with it.
            // The code is also kept as the FourCC, which identifies the codec when the picture is
            // not raw.
            stream->rawVideo = av::RawVideoFromHeader(header->biCompression, header->biBitCount);
            stream->fourCC = header->biCompression;
            const av::RawVideoFormat* raw = av::FindRawVideo(stream->rawVideo);
            // Only RGB pictures are stored bottom-up, and only with a positive height; for other
            // formats the sign says nothing about row order.
            stream->bottomUp = raw && raw->rgb && header->biHeight > 0;
        }
        if (frameTime > 0) {
            // The frame time becomes a reduced fraction: 400,000 units give 25/1, and 333,333
            // gives 10,000,000/333,333. Very long frame times are capped to fit an int, and
            // without a frame time the rate keeps its default.
            const int64_t divisor = std::gcd<int64_t>(av::kUnitsPerSecond, frameTime);
            stream->rateNumerator = static_cast<int>(av::kUnitsPerSecond / divisor);
            stream->rateDenominator =
                static_cast<int>(std::min<int64_t>(frameTime / divisor, INT32_MAX));
        }
        if (extra && extraSize)
            stream->extradata.assign(extra, extra + extraSize);
        return true;
    }
    if (type.majortype == MEDIATYPE_Audio) {
        // Two bytes less than WAVEFORMATEX is accepted, because the older 16-byte PCM layout ends
        // before cbSize.
        if (type.formattype != FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX) - 2 ||
            !type.pbFormat)
            return false;
        WAVEFORMATEX wave{};
        // Copied into a zeroed local so that a short block is never read past its end.
        std::memcpy(&wave, type.pbFormat, std::min<size_t>(type.cbFormat, sizeof(WAVEFORMATEX)));
        // A block shorter than the full structure has no complete cbSize, so a stray byte of one
        // must not count.
        if (type.cbFormat < sizeof(WAVEFORMATEX))
            wave.cbSize = 0;
        if (wave.nChannels == 0 || wave.nSamplesPerSec == 0)
            return false;
        stream->kind = av::MediaKind::Audio;
        stream->formatTag = wave.wFormatTag;
        stream->channels = wave.nChannels;
        stream->sampleRate = static_cast<int>(std::min<DWORD>(wave.nSamplesPerSec, INT32_MAX));
        stream->bitsPerSample = wave.wBitsPerSample;
        stream->blockAlign = wave.nBlockAlign;
        // Widened before multiplying, since eight times a 32-bit byte rate may not fit in 32 bits.
        stream->bitRate = static_cast<int64_t>(wave.nAvgBytesPerSec) * 8;
        // The inner minimum stops the subtraction from wrapping for a 16-byte block. With 30 bytes
        // in the block and cbSize claiming 22, the 12 that are there are taken.
        const size_t extra = std::min<size_t>(
            wave.cbSize, type.cbFormat - std::min<size_t>(type.cbFormat, sizeof(WAVEFORMATEX)));
        if (extra)
            stream->extradata.assign(type.pbFormat + sizeof(WAVEFORMATEX),
                                     type.pbFormat + sizeof(WAVEFORMATEX) + extra);
        return true;
    }
    return false;
}

// Gives both times on every path, with kNoTime for whatever the sample lacks, so callers need not
// look at result codes.
void SysSampleTimes(IMediaSample* sample, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    *start = *stop = av::kNoTime;
    const HRESULT timed = sample->GetTime(start, stop);
    // Both are set again after a failure, as GetTime may have written to them. With
    // VFW_S_NO_STOP_TIME the start is real and only the stop is replaced.
    if (FAILED(timed))
        *start = *stop = av::kNoTime;
    else if (timed == VFW_S_NO_STOP_TIME)
        *stop = av::kNoTime;
}
