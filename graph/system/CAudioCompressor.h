#pragma once
// CAudioCompressor: one installed audio compressor that the codec probes found usable: its name
// shown and compared (friendly name), its moniker display name, which of the AVI, MP3, WAV and
// Ogg multiplexers take its output, whether it writes uncompressed PCM, and the output formats it
// offers, kept sorted by bitrate, then sample rate (equal ones in the order added). Owns its
// settings. Made by the probes, then owned by the system object; never copied; read on the
// user-interface thread.
#include "core/CPointerList.h"
#include "graph/base/EMediaTypes.h"
#include "graph/system/CAudioCompressorSetting.h"
#include "platform/mfc/CString.h"

class CAudioCompressor {
public:
    CAudioCompressor();
    CAudioCompressor(const CAudioCompressor&) = delete;
    CAudioCompressor& operator=(const CAudioCompressor&) = delete;
    // Deletes every setting.
    virtual ~CAudioCompressor();

    void SetDisplayName(const char* name) { mDisplayName = name; }
    void SetDeviceName(const char* name) { mDeviceName = name; }
    const CString& GetDisplayName() const { return mDisplayName; }
    const CString& GetDeviceName() const { return mDeviceName; }
    void SetUncompressed(bool uncompressed) { mUncompressed = uncompressed; }
    bool GetUncompressed() const { return mUncompressed; }
    // AVI (1), MP3 (2), WAV (5) and Ogg (1000) are tracked; other types are ignored on the way in
    // and answer "not supported".
    void SetMuxSupport(EMuxSupport support, ESplitterType type);
    EMuxSupport GetMuxSupport(ESplitterType type) const;

    // Sorted insertion; takes ownership (null is ignored).
    void AddSetting(CAudioCompressorSetting* setting);
    // Takes it out without deleting it; the caller owns it afterwards.
    void RemoveSetting(CAudioCompressorSetting* setting);
    int GetSettingCount() const { return mSettings.GetItemCount(); }
    // Borrowed; null out of range.
    CAudioCompressorSetting* GetSetting(int index) const;

    // Whether some setting matches every value given exactly.
    bool HasSetting(ULONG rate) const;
    bool HasSetting(ULONG rate, unsigned short channels) const;
    bool HasSetting(ULONG rate, unsigned short channels, unsigned short bits) const;
    bool HasSetting(ULONG rate, unsigned short channels, unsigned short bits, ULONG bitrate) const;
    // Appends (borrowed) every setting of that rate, channels and bits, in list order; whether
    // list holds anything afterwards (entries it held before count).
    bool CollectSettings(ULONG rate, unsigned short channels, unsigned short bits,
                         CPointerList& list) const;
    // Among the settings of that rate, channels and bits, the bitrate nearest to wanted (the first
    // met wins a tie); 0 when none matches.
    ULONG GetClosestBirate(ULONG rate, unsigned short channels, unsigned short bits,
                           ULONG wanted) const;
    // The largest sample rate of the settings; 0 without settings.
    ULONG GetHighestSampleRate() const;
    // Whether a setting has one of the rates 0, step, 2 x step, ... 11 x step that are not above
    // 96000 Hz.
    bool HasCompatibleSetting(ULONG step) const;

    // The settings' order: by bitrate, then sample rate.
    static int CompareSettings(const void* existing, const void* added);

private:
    template <typename Match>
    bool AnySetting(Match match) const;

    CPointerList mSettings; // owned CAudioCompressorSetting*
    CString mDisplayName;
    CString mDeviceName;
    EMuxSupport mWavSupport = kMuxNotTested;
    EMuxSupport mAviSupport = kMuxNotTested;
    EMuxSupport mMp3Support = kMuxNotTested;
    EMuxSupport mOggSupport = kMuxNotTested;
    bool mUncompressed = false;
};
