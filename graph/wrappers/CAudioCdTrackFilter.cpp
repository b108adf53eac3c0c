/*
 * Creates the audio CD track source and passes it the stored adapter, SCSI target and track
 * through its settings interface. The values are sent only during Create, so a later setter call
 * has no effect until the next Create.
 */
#include "graph/wrappers/CAudioCdTrackFilter.h"

#include "graph/wrappers/UFilterSettings.h"

CAudioCdTrackFilter::CAudioCdTrackFilter(CDirectShowGraph* graph, const char* name)
    : CInputFilter(graph, name)
{
    mClsid = kClsidAudioCdTrackSource;
    mOwnComponent = true;
}

CAudioCdTrackFilter::~CAudioCdTrackFilter() { CAudioCdTrackFilter::Release(); }

bool CAudioCdTrackFilter::Create()
{
    if (!CInputFilter::Create())
        return false;
    mSettings = UFilterSettings::Query<IAudioCdTrackSettings>(mFilter, kIidAudioCdTrackSettings);
    if (mSettings == nullptr) {
        // The base has already made the filter, so it is undone before failure is reported.
        Release();
        return false;
    }
    mSettings->SetAdapterId(mAdapterId);
    mSettings->SetScsiId(mScsiId);
    mSettings->SetTrackNumber(mTrackNumber);
    return true;
}

void CAudioCdTrackFilter::Release()
{
    CInputFilter::Release();
    UFilterSettings::Drop(mSettings);
}
