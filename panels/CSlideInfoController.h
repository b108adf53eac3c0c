#pragma once
// CSlideInfoController: shows the picture of one slide (a CSlideInfo) fitted into a picture
// frame at the slide's aspect ratio, and lets the user change that ratio from a list of ratios
// or by typing one; a typed text that reads as no positive ratio is refused, and a refused
// ratio is shown again as stored. The frame is the picture
// window's place in its parent when the controls are bound. The slide, its image file and the
// controls are borrowed (the panel owns the controls, the owner the slide, which must outlive
// its hand-over). User-interface thread.
#include "appkit/CBitmapWindow.h"
#include "appkit/CEntryField.h"
#include "core/CObjectController.h"
#include "media/CPersistFile.h"
#include "media/CSlideInfo.h"

class CSlideInfoController : public CObjectController {
public:
    CSlideInfoController() = default;
    ~CSlideInfoController() override = default;

    // Takes the picture window's place as the frame; listens to the combo, disabled until a
    // slide is held.
    void SetControls(CBitmapWindow* picture, CEntryCombo* aspectRatio);
    // Also watches the slide's image file.
    void SetSlideInfo(CSlideInfo* slide);
    CSlideInfo* GetSlideInfo() const { return mSlide; }
    void SetImageFile(CPersistFile* file);

    // The frame narrowed (or lowered) to the slide's ratio and centred in it; the frame itself
    // without a slide or with a ratio that is not above 0.
    void CalculateImageRect(CRect& rect) const;
    static char* GetAspectRatioText(double ratio);
    void PopulateAspectRatioCombo();
    void ReflectAspectRatio();
    void ReflectImage();
    void EnterAspectRatio();
    void EnterAspectRatioByEditing();

    void Refresh() override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CSlideInfo* mSlide = nullptr;
    CPersistFile* mImageFile = nullptr;
    CBitmapWindow* mPicture = nullptr;
    CEntryCombo* mAspectRatio = nullptr;
    CRect mFrame;
};
