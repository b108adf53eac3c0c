/*
 * Keeps heap-made slide records in a list of untyped pointers, so each record is deleted through
 * its real type before the list is emptied.
 */
#include "graph/wrappers/CSlideShowHandler.h"

CSlideShowHandler::~CSlideShowHandler() { ResetSlides(); }

void CSlideShowHandler::ResetSlides()
{
    for (int i = 0; i < mSlides.GetItemCount(); ++i)
        delete static_cast<SSlide*>(mSlides.GetAt(i));
    mSlides.RemoveAll();
}

void CSlideShowHandler::AddSlide(const char* path, double aspectRatio, double duration)
{
    auto* slide = new SSlide;
    slide->path = path != nullptr ? path : "";
    slide->aspectRatio = aspectRatio;
    slide->duration = duration;
    mSlides.Add(slide, -1);
}

void CSlideShowHandler::CopySlideShowInfoTo(CSlideShowHandler* target)
{
    // Copying to itself is skipped: each AddSlide would raise the count the loop runs to, and it
    // would never end. Slides the target already has stay in front.
    if (target != nullptr && target != this) {
        target->SetSlideWidth(mSlideWidth);
        target->SetSlideHeight(mSlideHeight);
        for (int i = 0; i < mSlides.GetItemCount(); ++i) {
            const SSlide* slide = GetSlide(i);
            target->AddSlide(slide->path.c_str(), slide->aspectRatio, slide->duration);
        }
    }
    ResetSlides();
}
