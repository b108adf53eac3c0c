#include "panels/CAudioBatchLoop.h"
#include "graph/admin/CConverterAdministrators.h"
#include "media/CAudioBatch.h"
#include "panels/StWaitCursor.h"
#include "panels/UDirectShowBridge.h"

CAudioBatchLoop::CAudioBatchLoop() = default;

CAudioBatchLoop::~CAudioBatchLoop() = default;

CDirectShowAdministrator* CAudioBatchLoop::CreateAdministrator()
{
    return new CAudioConverterAdministrator();
}

bool CAudioBatchLoop::ProcessItem()
{
    auto* converter = dynamic_cast<CAudioConverterAdministrator*>(mAdministrator);
    auto* batch = dynamic_cast<CAudioBatch*>(mBatch);
    if (converter == nullptr || batch == nullptr || mCurrentItem == nullptr || !ValidateFileItem())
        return false;
    {
        StWaitCursor wait;
        UDirectShowBridge::Apply(*batch, *mCurrentItem, *converter);
    }
    if (!converter->Create())
        return false;
    return converter->Play();
}

double CAudioBatchLoop::GetProgress()
{
    if (!(mTotalDuration > 0))
        return 0;
    auto* converter = dynamic_cast<CAudioConverterAdministrator*>(mAdministrator);
    if (converter != nullptr && HasCurrentItem())
        return (converter->GetProgress() * mCurrentDuration + mDoneDuration) / mTotalDuration;
    return mDoneDuration / mTotalDuration;
}

CProgressAction* CAudioBatchLoop::GetChildAction()
{
    return dynamic_cast<CAudioConverterAdministrator*>(mAdministrator);
}
