#pragma once
// UOfferedTypes: the media types a live pin offers, copied out of its enumerator, and the wave
// format inside an audio type. Used by the chains' format search, the codec probes and the
// system's compressor settings. No state; any thread.
#include <vector>

#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

class UOfferedTypes {
public:
    virtual ~UOfferedTypes() = default;
    // Every type pin (borrowed, may be null) enumerates, in order; empty when it cannot.
    static std::vector<CMediaType> Of(IPin* pin);
    // The type's WAVEFORMATEX block (borrowed from the type), or null when the type has none.
    static const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);
};
