#pragma once
// CImageInfo ("iinf"): a picture's size and its display aspect ratio (display width over display
// height; 0 = unknown). While the ratio is unknown a size change derives it from the size; a
// ratio within 0.0001 of 4/3 or 16/9 is stored as exactly that ratio. One thread at a time.
#include "core/CPersistObject.h"

constexpr LONG kTypeIdImageInfo = static_cast<LONG>(BigEndianCode("iinf"));
constexpr LONG msgImageInfoWidthChanged = static_cast<LONG>(BigEndianCode("iing"));
constexpr LONG msgImageInfoHeightChanged = static_cast<LONG>(BigEndianCode("iinh"));
constexpr LONG msgImageInfoAspectRatioChanged = static_cast<LONG>(BigEndianCode("iink"));

class CImageInfo : public CPersistObject {
public:
    CImageInfo();
    CImageInfo(const CImageInfo& other);
    ~CImageInfo() override;
    CImageInfo& operator=(const CImageInfo& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    // Width and height pass through their validators, so a subclass's limits hold for loaded
    // values too; the ratio is then re-set through SetAspectRatio (snapped, announced if so).
    void LoadSelf(CPersistStorage& storage) override;

    bool SetWidth(USHORT width);
    USHORT GetWidth() const { return mWidth; }
    virtual USHORT ValidateWidth(USHORT width);
    virtual void SideEffectWidthChanged();

    bool SetHeight(USHORT height);
    USHORT GetHeight() const { return mHeight; }
    virtual USHORT ValidateHeight(USHORT height);
    virtual void SideEffectHeightChanged();

    bool SetAspectRatio(double ratio);
    double GetAspectRatio() const { return mAspectRatio; }
    virtual double ValidateAspectRatio(double ratio);
    virtual void SideEffectAspectRatioChanged();

    // 4/3 or 16/9 exactly when ratio lies strictly within 0.0001 of it; else ratio.
    static double SnapAspectRatio(double ratio);

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

protected:
    // Stores without validating or announcing; for constructors that set other defaults.
    void SetDefaultPicture(USHORT width, USHORT height, double aspectRatio);

private:
    // Both size side effects: derive the ratio while it is unknown.
    void DeriveAspectRatio();

    USHORT mWidth = 0;
    USHORT mHeight = 0;
    double mAspectRatio = 0.0;
};
