// The bridge's rows for slide shows: the slide size, the slides in show order and the
// accompanying audio file onto the player and the writer; the writer also takes the show's length
// and the output settings.
#include <algorithm>

#include "graph/admin/CSlideShowAdministrators.h"
#include "media/CSlideShow.h"
#include "panels/UDirectShowBridge.h"

namespace {

// Every slide of the show in order (null slides skipped), then the audio file.
void ApplySlidesAndAudio(const CSlideShow& show, CSlideShowHandler& slides,
                         CAudioFileHandler& audio)
{
    for (int i = 0; i < show.GetSlideCount(); ++i) {
        const CSlideInfo* slide = show.GetSlide(i);
        if (slide == nullptr)
            continue;
        slides.AddSlide(slide->GetImageFile().GetFilePath(), slide->GetAspectRatio(),
                        slide->GetDuration());
    }
    audio.SetAudioFile(show.GetInputFile().GetFilePath());
    audio.SetAudioFileSplitterType(show.GetVideoInput().GetSplitterType());
    audio.SetAudioFileAudioType(show.GetVideoInput().GetAudioInfo().GetAudioType());
}

} // namespace

void UDirectShowBridge::Apply(const CSlideShow& show,
                              CSlideShowPlaybackAdministrator& administrator)
{
    const CVideoOutput& output = show.GetVideoType().GetVideoOutput();
    administrator.SetSlideWidth(output.GetWidth());
    administrator.SetSlideHeight(output.GetHeight());
    ApplySlidesAndAudio(show, administrator, administrator);
}

void UDirectShowBridge::Apply(const CSlideShow& show,
                              CSlideShowVideoWriterAdministrator& administrator)
{
    // Only an AVI output takes the slides at the output's size.
    constexpr unsigned short kOtherWidth = 640, kOtherHeight = 480;
    const bool avi = show.GetVideoType().GetSplitterType() == kSplitterAvi;
    const CVideoOutput& output = show.GetVideoType().GetVideoOutput();
    administrator.SetSlideWidth(avi ? output.GetWidth() : kOtherWidth);
    administrator.SetSlideHeight(avi ? output.GetHeight() : kOtherHeight);
    ApplySlidesAndAudio(show, administrator, administrator);
    const double slides = show.GetSlideCount() * show.GetSlideDuration();
    administrator.SetInputDuration(std::max(slides, show.GetVideoInput().GetDuration()));
    Apply(static_cast<const CAudioWriter&>(show),
          static_cast<CVideoWriterAdministrator&>(administrator));
}
