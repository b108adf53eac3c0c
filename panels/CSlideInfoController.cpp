/*
 * Shows one slide's picture fitted into a fixed frame and lets a combo read and write that slide's
 * aspect ratio. SetSlideInfo starts the flow: it swaps the watched slide, takes over the slide's
 * image file and refreshes the controls. Later changes arrive in Respond, which redraws from the
 * stored values, while text committed in the combo arrives in ListenToMessage and is written to
 * the slide. SetControls does not refresh the picture, so bind the controls before handing over a
 * slide, or call Refresh afterwards.
 */
#include "panels/CSlideInfoController.h"

#include <cmath>

#include "appkit/UWindowsUtils.h"
#include "panels/CVideoOutputController.h"
#include "panels/UCheckControls.h"
#include "panels/UControllerUtils.h"

using UCheckControls::Usable;

void CSlideInfoController::SetControls(CBitmapWindow* picture, CEntryCombo* aspectRatio)
{
    // The frame is measured here and not in ReflectImage, because ReflectImage moves this same
    // window to the fitted place. Measuring after that would take the fitted picture for the
    // frame.
    mPicture = picture;
    if (Usable(mPicture))
        UWindowsUtils::GetInParentRect(mPicture, &mFrame);
    UControllerUtils::Swap(this, mAspectRatio, aspectRatio);
    UControllerUtils::Enable(mAspectRatio, mSlide != nullptr);
}

void CSlideInfoController::SetSlideInfo(CSlideInfo* slide)
{
    if (!UControllerUtils::Swap(this, mSlide, slide))
        return;
    // The image file follows the slide, so a null slide also drops the file that was watched for
    // path changes.
    SetImageFile(mSlide ? &mSlide->GetImageFile() : nullptr);
    Refresh();
}

void CSlideInfoController::SetImageFile(CPersistFile* file)
{
    UControllerUtils::Swap(this, mImageFile, file);
}

void CSlideInfoController::CalculateImageRect(CRect& rect) const
{
    rect = mFrame;
    const double ratio = mSlide ? mSlide->GetAspectRatio() : 0.0;
    const long width = mFrame.Width(), height = mFrame.Height();
    // Written as a negated comparison so that a NaN ratio also leaves the whole frame. The size
    // tests come before the division by height below.
    if (!(ratio > 0.0) || width <= 0 || height <= 0)
        return;
    // A ratio below the frame's own means full height and bars at the sides. In a 400 by 300 frame
    // a ratio of 1.0 is below 1.33, so fitted is 300, left moves in by 50 and right is left plus
    // 300.
    if (ratio < static_cast<double>(width) / height) {
        const long fitted = static_cast<long>(std::floor(ratio * height + 0.5));
        rect.left = mFrame.left + (width - fitted) / 2;
        rect.right = rect.left + fitted;
    } else {
        // Otherwise the full width is kept. In the same 400 by 300 frame a ratio of 2.0 gives a
        // height of 200 and a top 50 lower. Adding 0.5 before floor rounds to the nearest pixel.
        const long fitted = static_cast<long>(std::floor(width / ratio + 0.5));
        rect.top = mFrame.top + (height - fitted) / 2;
        rect.bottom = rect.top + fitted;
    }
}

char* CSlideInfoController::GetAspectRatioText(double ratio)
{
    return CVideoOutputController::GetAspectRatioText(ratio);
}

void CSlideInfoController::PopulateAspectRatioCombo()
{
    if (!Usable(mAspectRatio))
        return;
    // The list is emptied even without a slide, so no ratios stay on offer in the disabled combo.
    mAspectRatio->ResetContent();
    UControllerUtils::Enable(mAspectRatio, mSlide != nullptr);
    if (mSlide)
        CVideoOutputController::FillAspectRatioCombo(mAspectRatio);
}

void CSlideInfoController::ReflectAspectRatio()
{
    if (mSlide && Usable(mAspectRatio))
        UControllerUtils::SelectText(mAspectRatio, GetAspectRatioText(mSlide->GetAspectRatio()),
                                     true);
}

void CSlideInfoController::ReflectImage()
{
    if (!Usable(mPicture))
        return;
    if (!mSlide) {
        mPicture->ShowWindow(SW_HIDE);
        return;
    }
    CRect fitted;
    CalculateImageRect(fitted);
    // FALSE holds back the repaint at the move; the old picture is not drawn at the new size, and
    // UpdateWindow paints once the new file has been loaded.
    mPicture->MoveWindow(fitted.left, fitted.top, fitted.Width(), fitted.Height(), FALSE);
    mPicture->Load(mSlide->GetImageFile().GetFilePath());
    mPicture->ShowWindow(SW_SHOW);
    mPicture->Invalidate(TRUE);
    mPicture->UpdateWindow();
}

void CSlideInfoController::EnterAspectRatio()
{
    // A choice that is not taken over puts the stored ratio back into the combo.
    if (mSlide && Usable(mAspectRatio) &&
        !CVideoOutputController::EnterAspectRatioFrom(*mSlide, *mAspectRatio, false))
        ReflectAspectRatio();
}

void CSlideInfoController::EnterAspectRatioByEditing()
{
    if (!mSlide || !Usable(mAspectRatio))
        return;
    // A text that reads as no ratio (0, negative, not finite) would leave the slide without a
    // shape to be fitted or written at: it is refused.
    const double typed =
        CVideoOutputController::AspectRatioFromText(UControllerUtils::GetText(mAspectRatio));
    // The tests run left to right, so SetAspectRatio is reached only with a finite number above 0.
    // A typed 0 goes straight to showing the stored ratio again.
    if (!(typed > 0.0) || !std::isfinite(typed) || !mSlide->SetAspectRatio(typed))
        ReflectAspectRatio();
}

void CSlideInfoController::Refresh()
{
    // Filling resets the combo's content, so the current ratio has to be selected after it.
    PopulateAspectRatioCombo();
    ReflectAspectRatio();
    ReflectImage();
}

bool CSlideInfoController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    // The picture is fitted by the ratio, so a new ratio moves the picture as well as changing the
    // combo.
    if (what == msgImageInfoAspectRatioChanged) {
        ReflectAspectRatio();
        ReflectImage();
        return true;
    }
    if (what == msgPersistFilePathChanged) {
        ReflectImage();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CSlideInfoController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The pointers are forgotten so that the null tests in the other methods hold from here on.
    // The message still goes to the base class.
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mSlide);
        UControllerUtils::ForgetDestroyed(data1, mImageFile);
        UControllerUtils::ForgetDestroyed(data1, mAspectRatio);
        return CListener::ListenToMessage(message, data1, data2);
    }
    if (message == msgEntryCommitted && mAspectRatio && mAspectRatio->IsSender(data1)) {
        EnterAspectRatioByEditing();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}
