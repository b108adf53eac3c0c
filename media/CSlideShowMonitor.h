#pragma once
// CSlideShowMonitor: keeps a slide show's durations in step with its sound and its slides.
// When the sound file's path changes, AutoDuration is validated again (it drops without a
// file); when the sound's probed length, the slide list or AutoDuration changes, the slide
// duration is computed again: with AutoDuration the length over the number of slides (3 s
// without slides), else 3 s when it is 0. The show refuses what is too short. The monitor
// observes the show, its slide list, its sound file and its probed input, never owns them, and
// forgets them all when one of them is destroyed. One thread at a time.
#include "core/CListener.h"
#include "media/CSlideShow.h"

class CSlideShowMonitor : public CListener {
public:
    CSlideShowMonitor();
    ~CSlideShowMonitor() override;
    CSlideShowMonitor(const CSlideShowMonitor&) = delete;
    CSlideShowMonitor& operator=(const CSlideShowMonitor&) = delete;

    // Observes the show (borrowed; null for none) and its parts, then runs Update.
    void SetSlideShow(CSlideShow* show);
    void SetSlides(CPersistList* slides);
    void SetAudioFile(CPersistFile* file);
    void SetVideoInput(CVideoInput* input);

    void Update() { UpdateAutoDuration(); }
    void UpdateAutoDuration();
    void UpdateSlideDuration();

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;

private:
    CSlideShow* mShow = nullptr;        // observed
    CPersistList* mSlides = nullptr;    // observed
    CPersistFile* mAudioFile = nullptr; // observed
    CVideoInput* mVideoInput = nullptr; // observed
};
