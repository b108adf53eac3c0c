/*
 * Feeds the picture source once, during Create: size first, then the slides in list order. After
 * that the list is empty, so a later Create passes on only slides added since.
 */
#include "graph/wrappers/CSlideShowFilter.h"

#include "graph/wrappers/UFilterSettings.h"

CSlideShowFilter::CSlideShowFilter(CDirectShowGraph* graph, const char* name)
    : CInputFilter(graph, name)
{
    mClsid = kClsidStillPictures;
    mOwnComponent = true;
}

CSlideShowFilter::~CSlideShowFilter() { CSlideShowFilter::Release(); }

bool CSlideShowFilter::Create()
{
    if (!CInputFilter::Create())
        return false;
    mSettings = UFilterSettings::Query<IStillPicturesSettings>(mFilter, kIidStillPicturesSettings);
    if (mSettings == nullptr) {
        Release();
        return false;
    }
    mSettings->SetWidth(mSlideWidth);
    mSettings->SetHeight(mSlideHeight);
    for (int i = 0; i < GetSlideCount(); ++i) {
        // AddSlide takes the aspect ratio before the duration: AddSlide("a.jpg", 1.5, 4.0) becomes
        // AddFile("a.jpg", 4.0, 1.5).
        const SSlide* slide = GetSlide(i);
        // The filter's order: path, duration, aspect ratio.
        mSettings->AddFile(slide->path.c_str(), /*durationSeconds=*/slide->duration,
                           /*aspectRatio=*/slide->aspectRatio);
    }
    ResetSlides(); // the slides live in the filter from now on
    return true;
}

void CSlideShowFilter::Release()
{
    // The settings interface has a reference of its own and so stays valid until it is dropped
    // below.
    CInputFilter::Release();
    UFilterSettings::Drop(mSettings);
}
