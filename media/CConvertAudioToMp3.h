#pragma once
// CConvertAudioToMp3 ("mtow"): a CConvertAudio preset for MP3 output (an MPEG-1 container with
// MP3 sound at 44100 Hz, 2 channels, 16 bits), saved exactly as CConvertAudio. No program
// names it: it is made through the registry by its type id. One thread at a time.
#include "media/CConvertAudio.h"

constexpr LONG kTypeIdConvertAudioToMp3 = static_cast<LONG>(BigEndianCode("mtow"));

class CConvertAudioToMp3 : public CConvertAudio {
public:
    CConvertAudioToMp3();
    CConvertAudioToMp3(const CConvertAudioToMp3& other);
    ~CConvertAudioToMp3() override;
    CConvertAudioToMp3& operator=(const CConvertAudioToMp3& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();
};
