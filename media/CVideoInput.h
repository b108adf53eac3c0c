#pragma once
// CVideoInput ("vipt"): a CAudioInput that also holds the video stream (an embedded
// CVideoInfo, all 0 until set). Its own SetDuration changes the same Duration but announces
// "vipv"; the CAudioInput setter called on it announces "aipv". Owns its embedded objects; one
// thread at a time.
#include "media/CAudioInput.h"
#include "media/CVideoInfo.h"

constexpr LONG kTypeIdVideoInput = static_cast<LONG>(BigEndianCode("vipt"));
constexpr LONG msgVideoInputDurationChanged = static_cast<LONG>(BigEndianCode("vipv"));

class CVideoInput : public CAudioInput {
public:
    CVideoInput();
    CVideoInput(const CVideoInput& other);
    ~CVideoInput() override;
    CVideoInput& operator=(const CVideoInput& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    // The audio part, Duration a second time, then the video stream; on load the second
    // Duration stands.
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDuration(double seconds); // announces "vipv"
    double GetDuration() const { return CAudioInput::GetDuration(); }

    CVideoInfo& GetVideoInfo() { return mVideoInfo; }
    const CVideoInfo& GetVideoInfo() const { return mVideoInfo; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CVideoInfo mVideoInfo;
};
