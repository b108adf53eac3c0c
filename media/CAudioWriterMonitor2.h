#pragma once
// CAudioWriterMonitor2: keeps the audio compressor type of an output type in step with its
// container type (MP3 for MPEG-1, Windows Media Audio V2 for Windows Media, PCM for WAV, Ogg
// Vorbis for Ogg, and no Ogg Vorbis in AVI). Observes one CVideoType and its CAudioCodec (whose
// own announcements it ignores); owns nothing; runs inside their notifications.
#include "core/CListener.h"
#include "media/CVideoType.h"

class CAudioWriterMonitor2 : public CListener {
public:
    CAudioWriterMonitor2();
    // A copy observes the same objects.
    CAudioWriterMonitor2(const CAudioWriterMonitor2& other);
    CAudioWriterMonitor2& operator=(const CAudioWriterMonitor2& other);
    ~CAudioWriterMonitor2() override;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Borrowed. Observes the type and its audio codec, then updates; nothing when unchanged.
    virtual void SetVideoType(CVideoType* type);
    // Borrowed; nothing when unchanged.
    void SetAudioCodec(CAudioCodec* codec);
    void Update() { UpdateAudioType(); }
    // Sets the codec's audio type for the type's container; nothing without both.
    void UpdateAudioType();

private:
    CVideoType* mVideoType = nullptr;   // listened to
    CAudioCodec* mAudioCodec = nullptr; // listened to; its announcements are ignored
};
