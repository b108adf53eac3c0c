#pragma once
// The video module's property pages, each over one settings interface of the converter filters:
// the output colour, the aspect ratios and scaling mode, the output size, the motion detection,
// the video effect and the video scaler's rectangles. A typed size is taken only when it is a
// whole number from 1 to 65535, a position from 0 to 65535 and an aspect ratio above 0; other
// text leaves the value as it was. Each holds one reference to its interface while connected.
// User-interface thread only.
#include "filters/base/CSettingsPropertyPage.h"
#include "filters/base/OutputColorSettings.h"
#include "filters/video/VideoFilterInterfaces.h"

class CColorPropertyPage : public CSettingsPropertyPage<IOutputColorSettings> {
public:
    explicit CColorPropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    // The list entry of a colour ("Automatic", "RGB555", ...); -1 for none of them.
    static int IndexOfColor(EColorFormat color);
    static const char* NameAt(int index);
    EColorFormat GetColor() const { return mColor; }
    // What choosing list entry index does.
    void ChooseIndex(int index);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void FillLists(HWND dialog) override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    EColorFormat mColor = kColorNone;
};

class CScalingPropertyPage : public CSettingsPropertyPage<IConverterSettingsEx> {
public:
    explicit CScalingPropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    // The aspect list entry of a ratio: 1 "4 : 3", 2 "16 : 9", 3 "2.11", 4 "2.35"; 5 "Other..."
    // for any other ratio (entry 0, "Same As Input", is chosen only by hand).
    static int IndexOfAspect(double ratio);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void FillLists(HWND dialog) override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    void ShowAspect(HWND dialog, bool automatic, int label, int list, int edit, double ratio);
    // The ratio of the edit box while shown, else of the chosen entry ("Other..." keeps it).
    void ReadAspect(HWND dialog, int list, int edit, double& ratio);

    bool mUseInputAspect = true;
    bool mUseSameAspect = true;
    double mInputAspect = 4.0 / 3.0;
    double mOutputAspect = 4.0 / 3.0;
    TVideoScaling mScaling = kScaleToFit;
};

class CVideoSizePropertyPage : public CSettingsPropertyPage<IConverterSettingsEx> {
public:
    explicit CVideoSizePropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    // What typing into the width or height box does: true when the value was taken.
    bool TakeTypedSize(bool width, const char* text);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    bool mUseInputSize = true;
    unsigned short mWidth = 320;
    unsigned short mHeight = 240;
};

class CMotionDetectionPropertyPage : public CSettingsPropertyPage<IMotionDetectorSettings> {
public:
    explicit CMotionDetectionPropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    // "1 Second" below 1.5, "2 Seconds" below 2.5, else "3 Seconds".
    static int IndexOfDuration(double seconds);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void FillLists(HWND dialog) override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    unsigned char mSensitivity = 5;
    double mDuration = 1.0;
};

class CVideoEffectPropertyPage : public CSettingsPropertyPage<IVideoEffectSettings> {
public:
    explicit CVideoEffectPropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    // "None", "Grey Scale", "Sepia", "Sculpture", "Line Art"; -1 for another type.
    static int IndexOfEffect(int type);
    static const char* EffectNameAt(int index);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void FillLists(HWND dialog) override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    int mEffect = 0;
    unsigned char mSensitivity = 5;
};

class CVideoSpecifyPropertyPage : public CSettingsPropertyPage<IVideoScalerSettings> {
public:
    explicit CVideoSpecifyPropertyPage(LPUNKNOWN outer);
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    // What typing into box id (1030 to 1039) does: true when the value was taken.
    bool TakeTyped(int id, const char* text);
    unsigned short ValueOf(int id) const;

protected:
    void ReadValues() override;
    void WriteValues() override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    // Input x, y, width, height; output x, y, width, height; picture width, height.
    unsigned short mValues[10] = {0, 0, 320, 240, 0, 0, 320, 240, 320, 240};
};
