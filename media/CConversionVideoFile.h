/*
 * Extends a conversion file with picture properties, each made of a setter, a getter and two
 * virtual hooks. A setter passes the new value through Validate, stores it and then calls
 * SideEffect, so a derived class can adjust a value or react to it without replacing the setter.
 * Each property has its own change message, which lets a listener tell them apart.
 */
#pragma once
// CConversionVideoFile ("cvvf"): a conversion media file with its picture: size, frame rate
// and three aspect ratios, taken as given (no snapping, none derived from the size); a frame
// rate not above 0 is 0. One thread at a time; owns nothing.
#include "media/CConversionMediaFile.h"

constexpr LONG kTypeIdConversionVideoFile = static_cast<LONG>(BigEndianCode("cvvf"));
// The last letter runs from g for the width to l for the output ratio, following the f of the type
// id. A new message needs an unused code, since listeners pick messages by this number.
constexpr LONG msgConversionVideoFileWidthChanged = static_cast<LONG>(BigEndianCode("cvvg"));
constexpr LONG msgConversionVideoFileHeightChanged = static_cast<LONG>(BigEndianCode("cvvh"));
constexpr LONG msgConversionVideoFileFrameRateChanged = static_cast<LONG>(BigEndianCode("cvvi"));
constexpr LONG msgConversionVideoFileOriginalAspectRatioChanged =
    static_cast<LONG>(BigEndianCode("cvvj"));
constexpr LONG msgConversionVideoFileInputAspectRatioChanged =
    static_cast<LONG>(BigEndianCode("cvvk"));
constexpr LONG msgConversionVideoFileOutputAspectRatioChanged =
    static_cast<LONG>(BigEndianCode("cvvl"));

class CConversionVideoFile : public CConversionMediaFile {
public:
    CConversionVideoFile();
    CConversionVideoFile(const CConversionVideoFile& other);
    ~CConversionVideoFile() override;
    CConversionVideoFile& operator=(const CConversionVideoFile& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    // Returns a new object that the caller must delete.
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    // USHORT holds 0 to 65535. A larger int is narrowed before ValidateWidth sees it, so 70000
    // would arrive as 4464 (70000 - 65536).
    bool SetWidth(USHORT value);
    USHORT GetWidth() const { return mWidth; }
    virtual USHORT ValidateWidth(USHORT value);
    virtual void SideEffectWidthChanged();

    bool SetHeight(USHORT value);
    USHORT GetHeight() const { return mHeight; }
    virtual USHORT ValidateHeight(USHORT value);
    virtual void SideEffectHeightChanged();

    bool SetFrameRate(double value);
    double GetFrameRate() const { return mFrameRate; }
    virtual double ValidateFrameRate(double value);
    virtual void SideEffectFrameRateChanged();

    bool SetOriginalAspectRatio(double value);
    double GetOriginalAspectRatio() const { return mOriginalAspectRatio; }
    virtual double ValidateOriginalAspectRatio(double value);
    virtual void SideEffectOriginalAspectRatioChanged();

    bool SetInputAspectRatio(double value);
    double GetInputAspectRatio() const { return mInputAspectRatio; }
    virtual double ValidateInputAspectRatio(double value);
    virtual void SideEffectInputAspectRatioChanged();

    bool SetOutputAspectRatio(double value);
    double GetOutputAspectRatio() const { return mOutputAspectRatio; }
    virtual double ValidateOutputAspectRatio(double value);
    virtual void SideEffectOutputAspectRatioChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    // Everything starts at 0, so a new object describes no picture until its setters, an
    // assignment or LoadSelf fill it.
    USHORT mWidth = 0;
    USHORT mHeight = 0;
    double mFrameRate = 0.0;
    double mOriginalAspectRatio = 0.0;
    double mInputAspectRatio = 0.0;
    double mOutputAspectRatio = 0.0;
};
