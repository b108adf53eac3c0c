/*
 * Copies a PCM block piece by piece into buffers fetched from the host's output pin, stamping and
 * delivering each before asking for the next. A failed buffer request or a delivery that is not
 * S_OK ends the loop, leaving the rest of the block unsent.
 */
#include "platform/dshow/SysPcmDelivery.h"

#include <algorithm>
#include <cstring>

#include "platform/dshow/DShowResults.h"

HRESULT SysDeliverPcm(CTransformFilter* host, const uint8_t* data, size_t size,
                      const av::PcmFormat& format, int64_t start, bool* first)
{
    const size_t block = static_cast<size_t>(std::max(format.BlockAlign(), 1));
    const int64_t perSecond =
        static_cast<int64_t>(std::max(format.sampleRate, 1)) * static_cast<int64_t>(block);
    size_t done = 0;
    while (done < size) {
        IMediaSample* out = nullptr;
        HRESULT hr = host->OutputPin()->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* buffer = nullptr;
        out->GetPointer(&buffer);
        // Rounds down to whole frames: with 4-byte frames, a 1002-byte buffer takes 1000 bytes.
        const size_t room = static_cast<size_t>(std::max<LONG>(out->GetSize(), 0)) / block * block;
        if (room == 0) {
            out->Release();
            host->NotifyEvent(EC_ERRORABORT, VFW_E_BUFFER_OVERFLOW, 0);
            return VFW_E_BUFFER_OVERFLOW;
        }
        const size_t chunk = std::min(room, size - done);
        std::memcpy(buffer, data + done, chunk);
        out->SetActualDataLength(static_cast<LONG>(chunk));
        // Times come from the total byte count, not from summed durations, so rounding does not
        // build up and each stop equals the next start. At 176,400 bytes per second, byte 88,200
        // falls half a second after start.
        REFERENCE_TIME s = start + static_cast<int64_t>(done) * av::kUnitsPerSecond / perSecond;
        REFERENCE_TIME e =
            start + static_cast<int64_t>(done + chunk) * av::kUnitsPerSecond / perSecond;
        out->SetTime(&s, &e);
        out->SetSyncPoint(TRUE);
        out->SetDiscontinuity(*first ? TRUE : FALSE);
        *first = false;
        done += chunk;
        hr = host->OutputPin()->Deliver(out);
        // Released before the result is tested, so the early return leaks no reference.
        out->Release();
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}
