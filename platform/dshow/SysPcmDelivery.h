#pragma once
// Delivers a block of PCM through a transform's output pin, split over as many samples as its
// buffers need (whole sample frames each), with times counted from `start` at the format's
// rate. Shared by the audio decoders and the ACM wrapper. Called on the streaming thread.
#include <cstddef>
#include <cstdint>

#include "platform/av/MediaStream.h"
#include "platform/dshow/CTransformFilter.h"

// *first marks the next sample as a discontinuity and is cleared once one goes out. A buffer
// too short for one sample frame stops the stream with EC_ERRORABORT.
HRESULT SysDeliverPcm(CTransformFilter* host, const uint8_t* data, size_t size,
                      const av::PcmFormat& format, int64_t start, bool* first);
