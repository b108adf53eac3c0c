// The bridge's rows for audio CD tracks: the CD batch's output, the drive, the track and the full
// output path onto the converter, and the track onto the player.
#include "graph/admin/CAudioCdAdministrators.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "panels/UDirectShowBridge.h"

void UDirectShowBridge::Apply(const CAudioCdBatch& batch,
                              CAudioCdConverterAdministrator& administrator)
{
    Apply(static_cast<const CAudioWriter&>(batch),
          static_cast<CAudioWriterAdministrator&>(administrator));
}

void UDirectShowBridge::Apply(unsigned char adapterId, unsigned char scsiId,
                              CAudioCdConverterAdministrator& administrator)
{
    administrator.SetAdapterId(adapterId);
    administrator.SetScsiId(scsiId);
}

void UDirectShowBridge::Apply(const CAudioCdTrack& track,
                              CAudioCdConverterAdministrator& administrator)
{
    administrator.SetTrackNumber(track.GetTrackNumber());
    administrator.SetInputDuration(track.GetDuration());
}

void UDirectShowBridge::Apply(const CAudioCdReader& reader,
                              CAudioCdConverterAdministrator& administrator)
{
    Apply(reader.GetAudioCdTrack(), administrator);
}

void UDirectShowBridge::Apply(const CAudioCdBatch& batch, const CAudioCdReader& reader,
                              CAudioCdConverterAdministrator& administrator)
{
    Apply(batch, administrator);
    Apply(reader, administrator);
    // The batch's output folder followed directly by the track's output name.
    CString path = batch.GetOutputFile().GetFilePath();
    path += reader.GetOutputFile().GetFilePath();
    administrator.SetFilePath(path);
}

void UDirectShowBridge::Apply(CAudioCdPlaybackAdministrator& administrator,
                              const CAudioCdReader& reader)
{
    administrator.SetTrackNumber(reader.GetAudioCdTrack().GetTrackNumber());
}
