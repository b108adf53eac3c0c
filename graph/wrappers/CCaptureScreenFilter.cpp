/*
 * Creates the screen-capture source, then copies the stored settings into it through its settings
 * interface. Setters called after Create change only the stored values until the next Create.
 */
#include "graph/wrappers/CCaptureScreenFilter.h"

#include "graph/wrappers/UFilterSettings.h"

CCaptureScreenFilter::CCaptureScreenFilter(CDirectShowGraph* graph, const char* name)
    : CInputFilter(graph, name)
{
    mClsid = kClsidScreenCapture;
    mOwnComponent = true;
}

// The qualified call names this class's Release, as virtual dispatch in a destructor reaches no
// subclass.
CCaptureScreenFilter::~CCaptureScreenFilter() { CCaptureScreenFilter::Release(); }

bool CCaptureScreenFilter::Create()
{
    if (!CInputFilter::Create())
        return false;
    mSettings = UFilterSettings::Query<IScreenCaptureSettings>(mFilter, kIidScreenCaptureSettings);
    if (mSettings == nullptr) {
        Release();
        return false;
    }
    mSettings->SetCapture(mCapture);
    mSettings->SetX(mX);
    mSettings->SetY(mY);
    mSettings->SetWidth(mWidth);
    mSettings->SetHeight(mHeight);
    mSettings->SetWindow(mWindow);
    mSettings->SetWantCursor(mCaptureCursor);
    mSettings->SetBlockSize(mBlockSize);
    mSettings->SetFrameRate(mFrameRate);
    return true;
}

void CCaptureScreenFilter::Release()
{
    // mSettings holds its own reference, so it stays valid until Drop.
    CInputFilter::Release();
    UFilterSettings::Drop(mSettings);
}
