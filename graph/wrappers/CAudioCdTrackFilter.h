#pragma once
// CAudioCdTrackFilter: wrapper of the audio CD track source, added as "Audio Track", with the
// base's "Output" pin; adapter, SCSI target and track are handed over at Create. Owns the
// track settings interface (one reference) while created. Thread of the graph.
#include "graph/wrappers/CInputFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

class CAudioCdTrackFilter : public CInputFilter {
public:
    CAudioCdTrackFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioCdTrackFilter();
    // False (released) when the filter cannot be made or has no track settings.
    bool Create() override;
    void Release() override;

    void SetAdapterId(unsigned char adapterId) { mAdapterId = adapterId; }
    void SetScsiId(unsigned char scsiId) { mScsiId = scsiId; }
    void SetTrackNumber(unsigned char trackNumber) { mTrackNumber = trackNumber; }

protected:
    IAudioCdTrackSettings* mSettings = nullptr; // one reference while created
    unsigned char mAdapterId = 0;
    unsigned char mScsiId = 0;
    unsigned char mTrackNumber = 0;
};
