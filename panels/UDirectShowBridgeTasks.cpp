// The bridge's rows for single-file conversion and recording tasks.
#include "graph/admin/CCaptureAdministrators.h"
#include "graph/wrappers/UFilterUtils.h"
#include "media/CAudioCaptureSetting2.h"
#include "media/CConvertVideo.h"
#include "media/CScreenRecorderSetting.h"
#include "panels/UDirectShowBridge.h"

namespace {

// The same row for every administrator that records from a sound source.
template <typename Administrator>
void ApplySource(const CAudioSource& source, Administrator& administrator)
{
    // Administrator is a template parameter so that each caller passes its own type; all it needs
    // is these three setters.
    administrator.SetAudioSource(source.GetDevice());
    administrator.SetAudioConnector(source.GetConnector());
    administrator.SetVolume(source.GetAutoVolume(), source.GetVolume());
}

} // namespace

void UDirectShowBridge::Apply(const CConvertVideo& task,
                              CVideoConverterAdministrator& administrator)
{
    // The casts pick the general writer overload. Without them the best match would be this very
    // function, which would call itself without end.
    Apply(static_cast<const CAudioWriter&>(task),
          static_cast<CVideoWriterAdministrator&>(administrator));
    administrator.SetRegulateTimecode(task.GetVideoType().GetVideoOutput().GetRegulateTimecode());
    administrator.SetInputFile(task.GetInputFile().GetFilePath());
    // The administrator keeps its own type here, which selects the video input overload declared
    // in the bridge's header.
    Apply(task.GetVideoInput(), administrator);
}

void UDirectShowBridge::Apply(const CAudioSource& source,
                              CAudioRecordingAdministrator& administrator)
{
    ApplySource(source, administrator);
}

void UDirectShowBridge::Apply(const CAudioCaptureSetting2& setting,
                              CAudioRecordingAdministrator& administrator)
{
    // The setting is cast to its writer part for the output values, since the uncast pair would
    // lead back to this function. The sound source is then passed with the administrator uncast,
    // to reach the overload above.
    Apply(static_cast<const CAudioWriter&>(setting),
          static_cast<CAudioWriterAdministrator&>(administrator));
    Apply(setting.GetAudioSource(), administrator);
}

// The values are handed over one by one as they stand; no rectangle or window is checked or
// adjusted here.
void UDirectShowBridge::Apply(const CScreenInput& input, CScreenCaptureAdministrator& administrator)
{
    administrator.SetCapture(input.GetCapture());
    administrator.SetCaptureX(input.GetX());
    administrator.SetCaptureY(input.GetY());
    administrator.SetCaptureWidth(input.GetWidth());
    administrator.SetCaptureHeight(input.GetHeight());
    administrator.SetWindow(input.GetWindow());
    administrator.SetCaptureCursor(input.GetCaptureCursor());
    administrator.SetCaptureAudio(input.GetCaptureAudio());
}

void UDirectShowBridge::Apply(const CAudioSource& source,
                              CScreenCaptureAdministrator& administrator)
{
    ApplySource(source, administrator);
}

void UDirectShowBridge::Apply(const CScreenRecorderSetting& setting,
                              CScreenCaptureAdministrator& administrator)
{
    Apply(setting.GetScreenInput(), administrator);
    Apply(setting.GetAudioSource(), administrator);
    // As in the other tasks, the casts keep this call from choosing the present overload again.
    Apply(static_cast<const CAudioWriter&>(setting),
          static_cast<CVideoWriterAdministrator&>(administrator));
    // The block size is not held in the setting. It is looked up by the display name of the chosen
    // video codec, so another codec takes effect at the next Apply.
    administrator.SetBlockSize(UFilterUtils::GetVideoEncoderBlockSize(
        setting.GetVideoType().GetVideoCodec().GetDisplayName()));
    // The screen source gives pictures at the rate asked of it: the writer keeps that rate.
    administrator.SetUseInputFrameRate(true);
}
