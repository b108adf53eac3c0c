#pragma once
// The one translation between the demuxer's and codecs' stream descriptions (av::StreamInfo)
// and media types: the splitters type their pins with it, and the decoders and multiplexers read
// the streams back from the types they are given. Stateless; any thread.
#include "platform/av/MediaStream.h"
#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

// The media type a stream's packets travel in (video: VIDEOINFOHEADER, or the MPEG formats with
// the sequence header; audio: WAVEFORMATEX with the codec data), and a buffer size that holds
// its largest packet. False when the stream cannot be described (unusable picture size, no tag).
bool SysStreamToMediaType(const av::StreamInfo& stream, CMediaType* type, LONG* bufferSize);
// The stream a media type describes. False when the type is neither video nor audio, its
// format block is shorter than its structure says, or the picture size is unusable.
bool SysMediaTypeToStream(const AM_MEDIA_TYPE& type, av::StreamInfo* stream);
// The subtype of an uncompressed layout (RGB subtypes for RGB, FourCC subtypes for YUV).
GUID SysRawVideoSubtype(av::RawVideo id);
// A complete uncompressed video type of a layout at a size (RGB bottom-up), with its frame time.
bool SysRawVideoMediaType(av::RawVideo id, int width, int height, REFERENCE_TIME frameTime,
                          CMediaType* type);
// A PCM type.
void SysPcmMediaType(const av::PcmFormat& format, CMediaType* type);

// A sample's start and stop in the codecs' terms: av::kNoTime for a time it does not carry.
void SysSampleTimes(IMediaSample* sample, REFERENCE_TIME* start, REFERENCE_TIME* stop);
