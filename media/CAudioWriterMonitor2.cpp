/*
 * Fits a codec's audio type to the container picked in a video type. SetVideoType attaches to both
 * objects and applies the rule once; after that a container change arrives in Respond and runs
 * UpdateAudioType. ListenToMessage drops pointers to destroyed objects, and the rule then does
 * nothing.
 */
#include "media/CAudioWriterMonitor2.h"

#include "media/UMonitorUtils.h"

CAudioWriterMonitor2::CAudioWriterMonitor2() = default;

CAudioWriterMonitor2::CAudioWriterMonitor2(const CAudioWriterMonitor2& other) : CListener()
{
    *this = other;
}

CAudioWriterMonitor2& CAudioWriterMonitor2::operator=(const CAudioWriterMonitor2& other)
{
    if (this == &other)
        return *this;
    // Observe is handed the member itself because it has to replace the pointer along with the
    // subscription; a plain assignment would leave this copy without messages.
    UMonitorUtils::Observe(*this, mVideoType, other.mVideoType);
    UMonitorUtils::Observe(*this, mAudioCodec, other.mAudioCodec);
    return *this;
}

CAudioWriterMonitor2::~CAudioWriterMonitor2() = default;

void CAudioWriterMonitor2::SetVideoType(CVideoType* type)
{
    if (type == mVideoType)
        return;
    UMonitorUtils::Observe(*this, mVideoType, type);
    // The codec comes from the type, so it changes with it; a null type clears both pointers and
    // Update then returns early.
    SetAudioCodec(type ? &type->GetAudioCodec() : nullptr);
    Update();
}

void CAudioWriterMonitor2::SetAudioCodec(CAudioCodec* codec)
{
    UMonitorUtils::Observe(*this, mAudioCodec, codec);
}

bool CAudioWriterMonitor2::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed) {
        if (UMonitorUtils::IsObserved(data1, mAudioCodec))
            mAudioCodec = nullptr;
        if (UMonitorUtils::IsObserved(data1, mVideoType))
            mVideoType = nullptr;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

bool CAudioWriterMonitor2::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    if (what == msgMediaInfoSplitterTypeChanged && mVideoType && sender == mVideoType) {
        UpdateAudioType();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

void CAudioWriterMonitor2::UpdateAudioType()
{
    if (!mVideoType || !mAudioCodec)
        return;
    // Starting from the current type lets AVI keep it: PCM in AVI stays PCM, while Ogg Vorbis
    // becomes MP3.
    EAudioType type = mAudioCodec->GetAudioType();
    switch (mVideoType->GetSplitterType()) {
    case kSplitterAvi:
        if (type == kAudioOggVorbis)
            type = kAudioMp3;
        break;
    case kSplitterMpeg1:
        type = kAudioMp3;
        break;
    case kSplitterWindowsMedia:
        type = kAudioWmaV2;
        break;
    case kSplitterWav:
        type = kAudioPcm;
        break;
    case kSplitterOgg:
        type = kAudioOggVorbis;
        break;
    default:
        // A container not listed here leaves the codec untouched.
        return;
    }
    mAudioCodec->SetAudioType(type);
}
