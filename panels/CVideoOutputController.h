#pragma once
// CVideoOutputController: mirrors a CVideoOutput (size, frame rate, aspect ratio, scaling,
// whether the input's size and rate are kept, timecode regulation) into a panel's controls and
// writes the user's entries back. Typed sizes outside what the conversion can carry (below 1 or
// above kMaxOutputDimension) and frame rates that are no finite number up to kMaxOutputFrameRate
// are refused and the stored value is shown again. In DV mode the size and keep-frame-rate
// controls are hidden. The object and the controls are borrowed (the panel owns the controls,
// the owner the object, which must outlive its hand-over). User-interface thread.
#include "appkit/CEntryField.h"
#include "core/CObjectController.h"
#include "media/CVideoOutput.h"
#include "platform/mfc/CControls.h"

class CVideoOutputController : public CObjectController {
public:
    static constexpr const char* kScaleToFitText = "Scale to Fit";
    static constexpr const char* kLetterBoxText = "Letter Box";
    static constexpr const char* kPanScanText = "Pan and Scan";
    // The frame algorithms address lines of at most 65535 bytes at 4 bytes a pixel.
    static constexpr long long kMaxOutputDimension = 65535 / 4;
    static constexpr double kMaxOutputFrameRate = 300.0;

    CVideoOutputController() = default;
    ~CVideoOutputController() override = default;

    void SetControls(CButton* keepSize, CEntryField* width, CEntryField* height,
                     CButton* keepFrameRate, CEntryCombo* frameRate, CEntryCombo* aspectRatio,
                     CComboBox* scaling, CButton* regulateTimecode);
    void SetStatics(CStatic* widthLabel, CStatic* heightLabel, CStatic* frameRateLabel);
    void SetIsDv(bool isDv);
    bool GetIsDv() const { return mIsDv; }
    void SetVideoOutput(CVideoOutput* output);
    CVideoOutput* GetVideoOutput() const { return mVideoOutput; }

    // Display texts (ring texts): the named rates and ratios, "%.2f" for the rest.
    static char* GetFrameRateText(double rate);
    static char* GetAspectRatioText(double ratio);
    // The value of a list text or, failing that, of the text's leading number.
    static double FrameRateFromText(const char* text);
    static double AspectRatioFromText(const char* text);
    // The combo's selected item (or, typed, its text) as a ratio into info; false when info
    // refuses it or holds it already (the caller then shows the stored ratio again).
    static bool EnterAspectRatioFrom(CImageInfo& info, const CComboBox& combo, bool typed);
    // Empties the combo and adds the aspect-ratio texts of the list.
    static void FillAspectRatioCombo(CComboBox* combo);

    void PopulateFrameRateCombo();
    void PopulateAspectRatioCombo();
    void PopulateScalingCombo();
    void ReflectIsDv();
    void ReflectKeepSize();
    void ReflectWidth();
    void ReflectHeight();
    void ReflectKeepFrameRate();
    void ReflectFrameRate();
    void ReflectAspectRatio();
    void ReflectScaling();
    void ReflectRegulateTimecode();
    void EnterKeepSize();
    void EnterWidth();
    void EnterHeight();
    void EnterKeepFrameRate();
    void EnterFrameRate();
    void EnterFrameRateByEditing();
    void EnterAspectRatio();
    void EnterAspectRatioByEditing();
    void EnterScaling();
    void EnterScalingByEditing();
    void EnterRegulateTimecode();

    void Refresh() override;
    // "%d x %d" of the size when it is not kept; empty otherwise. ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    // The typed size, or false when it is out of range (the field then shows the stored one).
    static bool ReadDimension(const CString& text, USHORT& value);
    void EnterFrameRateText(const CString& text);
    void EnterScalingText(const CString& text);

    bool mIsDv = false;
    CButton* mKeepSize = nullptr;
    CEntryField* mWidth = nullptr;
    CEntryField* mHeight = nullptr;
    CButton* mKeepFrameRate = nullptr;
    CEntryCombo* mFrameRate = nullptr;
    CEntryCombo* mAspectRatio = nullptr;
    CComboBox* mScaling = nullptr;
    CButton* mRegulateTimecode = nullptr;
    CStatic* mWidthLabel = nullptr;
    CStatic* mHeightLabel = nullptr;
    CStatic* mFrameRateLabel = nullptr;
    CVideoOutput* mVideoOutput = nullptr;
};
