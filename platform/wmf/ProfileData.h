#pragma once
// ProfileData: what a profile of the Windows Media runtime describes, as plain values, for the
// ASF writer that encodes with it. Reach it from any IWMProfile* of this runtime:
//
//   IKtWmProfileData* data = nullptr;
//   if (SUCCEEDED(profile->QueryInterface(IID_IKtWmProfileData, (void**)&data))) {
//       wmf::ProfileData copy;
//       data->GetProfileData(&copy);
//       data->Release();
//   }
//
// Codec names are FFmpeg encoder names ("msmpeg4", "wmv1", "wmv2"; "wmav1", "wmav2").
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "platform/win32/WinTypes.h"

namespace wmf {

enum class StreamKind { Audio, Video };

struct StreamData {
    StreamKind kind = StreamKind::Video;
    WORD number = 0;        // stream number, 1..127, unique in a profile
    std::string name;       // stream name (UTF-8)
    std::string connection; // connection (input) name (UTF-8)
    std::string codec;      // FFmpeg encoder name
    DWORD bitrate = 0;      // bits per second
    // Video only.
    int width = 0, height = 0;
    int rateNumerator = 0, rateDenominator = 1; // frames per second as a fraction
    // Audio only.
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const StreamData&) const = default;
};

struct ProfileData {
    DWORD version = 0;               // a WMT_VERSION value
    std::string name;                // UTF-8
    std::string description;         // UTF-8
    std::vector<StreamData> streams; // in profile order

    // The sum of the streams' bitrates.
    DWORD TotalBitrate() const
    {
        DWORD total = 0;
        for (const StreamData& stream : streams)
            total += stream.bitrate;
        return total;
    }
    bool operator==(const ProfileData&) const = default;
};

} // namespace wmf

// Private to this runtime and its ASF writer.
DEFINE_GUID(IID_IKtWmProfileData, 0x6B1D39A4, 0x52E7, 0x4C1B, 0x9E, 0x31, 0x7A, 0x0C, 0x44, 0xD2,
            0x85, 0x19);

struct IKtWmProfileData : IUnknown {
    // Copies the profile's present content into *data (caller owns it); E_POINTER for null.
    virtual HRESULT GetProfileData(wmf::ProfileData* data) = 0;
};
