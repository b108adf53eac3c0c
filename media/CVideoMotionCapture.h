#pragma once
// CVideoMotionCapture ("vmcp"): a capture-device recording that may record only while the
// picture moves. One thread at a time; owns its embedded objects through its base.
#include "media/CVideoRecorder.h"

constexpr LONG kTypeIdVideoMotionCapture = static_cast<LONG>(BigEndianCode("vmcp"));
constexpr LONG msgVideoMotionCaptureMotionOnChanged = static_cast<LONG>(BigEndianCode("vmcr"));

class CVideoMotionCapture : public CVideoRecorder {
public:
    CVideoMotionCapture();
    CVideoMotionCapture(const CVideoMotionCapture& other);
    ~CVideoMotionCapture() override;
    CVideoMotionCapture& operator=(const CVideoMotionCapture& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetMotionOn(bool value);
    bool GetMotionOn() const { return mMotionOn; }
    virtual bool ValidateMotionOn(bool value);
    virtual void SideEffectMotionOnChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    bool mMotionOn = false;
};
