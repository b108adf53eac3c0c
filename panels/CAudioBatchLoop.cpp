/*
 * Binds the shared media loop to audio: the base's item conversion and progress weighting run on a
 * CAudioConverterAdministrator, and both casts yield null when mAdministrator is null or of
 * another type.
 */
#include "panels/CAudioBatchLoop.h"
#include "graph/admin/CConverterAdministrators.h"
#include "media/CAudioBatch.h"

CAudioBatchLoop::CAudioBatchLoop() = default;

CAudioBatchLoop::~CAudioBatchLoop() = default;

CDirectShowAdministrator* CAudioBatchLoop::CreateAdministrator()
{
    return new CAudioConverterAdministrator();
}

bool CAudioBatchLoop::ProcessItem()
{
    return ConvertCurrentItem<CAudioConverterAdministrator, CAudioBatch>();
}

double CAudioBatchLoop::GetProgress()
{
    return WeightedProgress(dynamic_cast<CAudioConverterAdministrator*>(mAdministrator));
}

CProgressAction* CAudioBatchLoop::GetChildAction()
{
    return dynamic_cast<CAudioConverterAdministrator*>(mAdministrator);
}
