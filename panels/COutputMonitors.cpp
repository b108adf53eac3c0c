/*
 * Keeps output settings consistent with the compressor they name. The setters register a monitor
 * with the borrowed settings objects and adjust them at once; later change messages reach Respond,
 * which reruns just the affected step. The video monitor settles the codec, the frame size and
 * rate, and the file extension; CWmVideoWriterMonitor adds the choice of a profile.
 * CAudioCodecMonitor works as a chain, from compressor to sample rate, channels, bits and bitrate,
 * each step fitting its value to those before it. Compressors and profiles are looked up in
 * CDirectShowSystem::sSystem, and without it those adjustments are skipped.
 */
#include "panels/COutputMonitors.h"

#include <cstring>

#include "core/CPersistObject.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/CWmProfile.h"
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"
#include "media/CVideoType.h"

namespace {

// DV knows two rates: PAL's below 27.5 frames per second and NTSC's above.
double DvFrameRate(double rate) { return rate <= 27.5 ? 25.0 : 29.97; }

} // namespace

// ---- CVideoWriterMonitor3 ----

CVideoWriterMonitor3::CVideoWriterMonitor3() = default;

CVideoWriterMonitor3::~CVideoWriterMonitor3() = default; // the listener leaves every broadcaster

// Either side may be null. Callers compare the pointers first and store the new one themselves.
void CVideoWriterMonitor3::Swap(CBroadcaster* from, CBroadcaster* to)
{
    if (from != nullptr)
        from->RemoveListener(this);
    if (to != nullptr)
        to->AddListener(this);
}

// The codec goes before the output, so the compressor is settled when the new output is fitted to
// it. Passing the same type again registers nothing but repeats the adjustments.
void CVideoWriterMonitor3::SetMedia(CVideoType* type)
{
    if (type != mVideoType) {
        Swap(mVideoType, type);
        mVideoType = type;
    }
    SetVideoCodec(type != nullptr ? &type->GetVideoCodec() : nullptr);
    SetVideoOutput(type != nullptr ? &type->GetVideoOutput() : nullptr);
    Update();
}

void CVideoWriterMonitor3::SetVideoCodec(CVideoCodec* codec)
{
    if (codec != mVideoCodec) {
        Swap(mVideoCodec, codec);
        mVideoCodec = codec;
    }
    UpdateVideoCodec();
    UpdateVideoOutputPerDisplayName();
}

void CVideoWriterMonitor3::SetVideoOutput(CVideoOutput* output)
{
    if (output != mVideoOutput) {
        Swap(mVideoOutput, output);
        mVideoOutput = output;
    }
    UpdateVideoOutputPerDisplayName();
}

void CVideoWriterMonitor3::SetFile(CPersistFile* file)
{
    if (file == mFile)
        return;
    Swap(mFile, file);
    mFile = file;
}

// Looked up by display name on each call instead of being kept, so the result follows a renamed
// codec. Null without a system or codec, and callers treat null as nothing to adjust.
CVideoCompressor* CVideoWriterMonitor3::GetCompressor() const
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mVideoCodec == nullptr)
        return nullptr;
    return system->FindVideoCompressor(mVideoCodec->GetDisplayName());
}

bool CVideoWriterMonitor3::IsDv() const
{
    CVideoCompressor* compressor = GetCompressor();
    return compressor != nullptr && compressor->GetIsDv();
}

// With keep-size set the input's own width counts, otherwise the output's setting. 0 means that
// the input or the output is not set yet.
unsigned short CVideoWriterMonitor3::GetTargetWidth() const
{
    if (mVideoInput == nullptr || mVideoOutput == nullptr)
        return 0;
    return mVideoOutput->GetKeepSize() ? mVideoInput->GetVideoInfo().GetWidth()
                                       : mVideoOutput->GetWidth();
}

unsigned short CVideoWriterMonitor3::GetTargetHeight() const
{
    if (mVideoInput == nullptr || mVideoOutput == nullptr)
        return 0;
    return mVideoOutput->GetKeepSize() ? mVideoInput->GetVideoInfo().GetHeight()
                                       : mVideoOutput->GetHeight();
}

CString CVideoWriterMonitor3::GetFileExtension() const
{
    if (mVideoType == nullptr)
        return CString();
    switch (mVideoType->GetSplitterType()) {
    case kSplitterAvi:
        return "avi";
    case kSplitterMpeg2:
        return "mp3";
    case kSplitterWindowsMedia:
        return "wmv";
    case kSplitterWav:
        return "wav";
    case kSplitterQuickTime:
        return "mov";
    default:
        return CString();
    }
}

void CVideoWriterMonitor3::Update() { UpdateFile(); }

void CVideoWriterMonitor3::UpdateFile()
{
    if (mFile != nullptr)
        mFile->ReplaceExtension(GetFileExtension());
}

// Settles on a compressor that the AVI splitter type supports, in this order: the one already
// named, the system's codec for the wanted video type (or for MJPEG when that has no name), then
// whatever the system finds for AVI. If all of these fail, the display name stays as it was.
void CVideoWriterMonitor3::UpdateVideoCodec()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mVideoCodec == nullptr)
        return;
    CVideoCompressor* compressor = GetCompressor();
    if (compressor != nullptr && compressor->GetMuxSupport(kSplitterAvi) == kMuxSupported) {
        mVideoCodec->SetDisplayName(compressor->GetDisplayName());
        return;
    }
    compressor = nullptr;
    CString name = system->FindVideoCodec(mVideoCodec->GetTempVideoType());
    if (name.IsEmpty())
        name = system->FindVideoCodec(kVideoMjpeg);
    if (!name.IsEmpty()) {
        compressor = system->FindVideoCompressor(name);
        // A codec found by type is dropped again if AVI does not support it, which leads to the
        // general search below.
        if (compressor != nullptr && compressor->GetMuxSupport(kSplitterAvi) != kMuxSupported)
            compressor = nullptr;
    }
    if (compressor == nullptr)
        compressor = system->FindVideoCompressor(kSplitterAvi);
    if (compressor == nullptr)
        return;
    mVideoCodec->SetDisplayName(compressor->GetDisplayName());
}

// Fits the output to the compressor: a DV one fixes the frame rate, another rounds the size up to
// whole blocks. Without a known compressor the output is left alone.
void CVideoWriterMonitor3::UpdateVideoOutputPerDisplayName()
{
    if (mVideoCodec == nullptr || mVideoOutput == nullptr)
        return;
    CVideoCompressor* compressor = GetCompressor();
    if (compressor == nullptr)
        return;
    if (compressor->GetIsDv()) {
        mVideoOutput->SetKeepFrameRate(false);
        // A rate of 24 becomes 25 and 30 becomes 29.97. Both results map to themselves, so a
        // repeated pass changes nothing more.
        mVideoOutput->SetFrameRate(DvFrameRate(mVideoOutput->GetFrameRate()));
        return;
    }
    const unsigned short block = compressor->GetBlockSize();
    // A block size of 0 sets no limit, and it must not reach the modulo below.
    if (block == 0)
        return;
    unsigned short width = mVideoOutput->GetWidth();
    unsigned short height = mVideoOutput->GetHeight();
    const unsigned short rw = width % block;
    const unsigned short rh = height % block;
    if (rw == 0 && rh == 0)
        return;
    // With a block of 16, a width of 725 leaves 5 and becomes 725 + 16 - 5 = 736, while a height
    // of 480 leaves 0 and stays.
    if (rw != 0)
        width = static_cast<unsigned short>(width + block - rw);
    if (rh != 0)
        height = static_cast<unsigned short>(height + block - rh);
    // The rounded size takes effect only when the input's size is no longer kept. An aligned size
    // passes the remainder test above, so a further pass, such as one started by a change message,
    // ends there.
    mVideoOutput->SetKeepSize(false);
    mVideoOutput->SetWidth(width);
    mVideoOutput->SetHeight(height);
}

void CVideoWriterMonitor3::UpdateVideoOutputPerWidth() { UpdateVideoOutputPerDisplayName(); }

// Only DV limits the rate; for other compressors the user's value stands.
void CVideoWriterMonitor3::UpdateVideoOutputPerFrameRate()
{
    if (mVideoOutput != nullptr && IsDv())
        mVideoOutput->SetFrameRate(DvFrameRate(mVideoOutput->GetFrameRate()));
}

void CVideoWriterMonitor3::UpdateVideoOutputPerKeepFrameRate()
{
    if (mVideoOutput != nullptr && IsDv())
        mVideoOutput->SetKeepFrameRate(false);
}

bool CVideoWriterMonitor3::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    // The null test matters because mVideoCodec and mVideoOutput may be null themselves, and a
    // message without a sender would then match them.
    const bool fromCodec = sender != nullptr && sender == mVideoCodec;
    const bool fromOutput = sender != nullptr && sender == mVideoOutput;
    // A newly loaded or renamed codec, or a loaded output, may break the size or rate rule, so the
    // whole fit is repeated.
    if ((what == msgObjectLoaded || what == msgVideoCodecDisplayNameChanged) &&
        (fromCodec || fromOutput)) {
        UpdateVideoOutputPerDisplayName();
        return true;
    }
    if (what == msgMediaInfoSplitterTypeChanged && sender != nullptr && sender == mVideoType) {
        UpdateFile();
        return true;
    }
    // These messages are adjusted for and then still passed to the base, unlike the cases above,
    // which end here.
    if (fromOutput) {
        if (what == msgImageInfoWidthChanged || what == msgImageInfoHeightChanged ||
            what == msgVideoOutputKeepSizeChanged)
            UpdateVideoOutputPerWidth();
        else if (what == msgVideoInfoFrameRateChanged)
            UpdateVideoOutputPerFrameRate();
        else if (what == msgVideoOutputKeepFrameRateChanged)
            UpdateVideoOutputPerKeepFrameRate();
    }
    return CListener::Respond(what, sender, value1, value2);
}

// ---- CWmVideoWriterMonitor ----

CWmVideoWriterMonitor::CWmVideoWriterMonitor(bool audio) : mAudio(audio) {}

CWmVideoWriterMonitor::~CWmVideoWriterMonitor() = default;

// The base settles codec, output and extension first; the profile comes last, through SetWmCodec.
void CWmVideoWriterMonitor::SetMedia(CVideoType* type)
{
    CVideoWriterMonitor3::SetMedia(type);
    SetWmCodec(type != nullptr ? &type->GetWmCodec() : nullptr);
    Update();
}

void CWmVideoWriterMonitor::SetWmCodec(CWmCodec* codec)
{
    if (codec != mWmCodec) {
        Swap(mWmCodec, codec);
        mWmCodec = codec;
    }
    Update();
}

void CWmVideoWriterMonitor::Update()
{
    CVideoWriterMonitor3::Update();
    UpdateProfile();
}

// A profile that exists for the codec's version and carries the needed stream, audio or video by
// mAudio, is kept. Otherwise a close match of similar bitrate replaces it.
void CWmVideoWriterMonitor::UpdateProfile()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mWmCodec == nullptr)
        return;
    const unsigned short version = mWmCodec->GetVersion();
    const CString name = mWmCodec->GetProfile();
    if (CWmProfile* profile = system->GetProfile(version, name))
        if (mAudio ? profile->HasAudio() : profile->HasVideo())
            return;
    // The old name is looked up again with version 0, only to learn its bitrate, so the
    // replacement stays near the earlier choice; an unknown name falls back to kDefaultBitrate.
    CWmProfile* named = system->GetProfile(0, name);
    const ULONG bitrate = named != nullptr ? named->GetBitrate() : kDefaultBitrate;
    CWmProfile* match = system->FindCloseMatch(version, bitrate, !mAudio, true);
    // Without a match the profile name is emptied, so the codec does not keep a name that failed
    // the test above.
    mWmCodec->SetProfile(match != nullptr ? match->GetName().GetString() : "");
}

bool CWmVideoWriterMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                    LONG_PTR value2)
{
    // The version decides which profiles exist, so the current one has to be tested again.
    if (what == msgWmCodecVersionChanged)
        UpdateProfile();
    return CVideoWriterMonitor3::Respond(what, sender, value1, value2);
}

// ---- CAudioCodecMonitor ----

CAudioCodecMonitor::CAudioCodecMonitor() = default;

CAudioCodecMonitor::~CAudioCodecMonitor() = default;

void CAudioCodecMonitor::SetSplitterType(ESplitterType type)
{
    // Without a codec the type is merely stored; SetAudioCodec applies it later.
    if (type == mSplitterType)
        return;
    mSplitterType = type;
    SideEffectSplitterTypeChanged();
}

void CAudioCodecMonitor::SetAudioCodec(CAudioCodec* codec)
{
    if (codec != mAudioCodec) {
        if (mAudioCodec != nullptr)
            mAudioCodec->RemoveListener(this);
        mAudioCodec = codec;
        if (codec != nullptr)
            codec->AddListener(this);
    }
    // The compressor has to be settled first, because the second call fits the sample format to
    // it. Both run even for the same codec, so calling again repeats the check.
    SideEffectSplitterTypeChanged();
    SideEffectAudioTypeChanged();
}

CAudioCompressor* CAudioCodecMonitor::GetCompressor() const
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mAudioCodec == nullptr)
        return nullptr;
    return system->FindAudioCompressor(mAudioCodec->GetDisplayName());
}

// Only the display name is changed here; the sample format follows in SideEffectAudioTypeChanged,
// which Respond calls when the name changes.
void CAudioCodecMonitor::SideEffectSplitterTypeChanged()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mAudioCodec == nullptr)
        return;
    const auto takes = [&](CAudioCompressor* compressor) {
        return compressor != nullptr && compressor->GetMuxSupport(mSplitterType) == kMuxSupported;
    };
    CAudioCompressor* compressor = GetCompressor();
    if (!takes(compressor))
        compressor = nullptr;
    // For WAV the compressor is chosen anew from the wanted audio type even if the current one
    // fits; for other splitter types a fitting one is kept.
    if (mSplitterType == kSplitterWav || compressor == nullptr) {
        compressor = nullptr;
        const CString name = system->FindAudioCodec(mAudioCodec->GetTempAudioType());
        if (!name.IsEmpty()) {
            compressor = system->FindAudioCompressor(name);
            if (!takes(compressor))
                compressor = nullptr;
        }
        // When the wanted type yields nothing usable, whatever the system finds for this splitter
        // type is taken; if that fails too, the name stays.
        if (compressor == nullptr)
            compressor = system->FindAudioCompressor(mSplitterType);
        if (compressor == nullptr)
            return;
    }
    mAudioCodec->SetDisplayName(compressor->GetDisplayName());
}

// Starts the chain through the whole format. A codec at 48000 Hz, 1 channel and 24 bits, with a
// compressor offering only 44100 Hz, 2 channels and 16 bits, goes to 44100, then 2, then 16, and
// last to the closest bitrate.
void CAudioCodecMonitor::SideEffectAudioTypeChanged()
{
    CAudioCompressor* compressor = GetCompressor();
    if (compressor == nullptr)
        return;
    // A compressor was found, so sSystem cannot be null here.
    if (!compressor->HasSetting(mAudioCodec->GetSampleRate()))
        mAudioCodec->SetSampleRate(CDirectShowSystem::sSystem->GetHighestSampleRate(compressor));
    SideEffectSampleRateChanged();
}

void CAudioCodecMonitor::SideEffectSampleRateChanged()
{
    CAudioCompressor* compressor = GetCompressor();
    if (compressor == nullptr)
        return;
    // One channel becomes two, and every other count becomes one.
    if (!compressor->HasSetting(mAudioCodec->GetSampleRate(), mAudioCodec->GetChannelCount()))
        mAudioCodec->SetChannelCount(mAudioCodec->GetChannelCount() == 1 ? 2 : 1);
    SideEffectChannelCountChanged();
}

void CAudioCodecMonitor::SideEffectChannelCountChanged()
{
    CAudioCompressor* compressor = GetCompressor();
    if (compressor == nullptr)
        return;
    const ULONG rate = mAudioCodec->GetSampleRate();
    const unsigned short channels = mAudioCodec->GetChannelCount();
    if (!compressor->HasSetting(rate, channels, mAudioCodec->GetBitsPerSample())) {
        unsigned short bits = 0;
        // The order is the preference: if both 8 and 4 bits are offered but not 16, 8 is taken. If
        // no candidate fits, bits stays 0.
        for (unsigned short candidate : {16, 8, 0, 1, 2, 4})
            if (compressor->HasSetting(rate, channels, candidate)) {
                bits = candidate;
                break;
            }
        mAudioCodec->SetBitsPerSample(bits);
    }
    SideEffectBitsPerSampleChanged();
}

// Last step of the chain: a bitrate offered for the exact rate, channels and bits is kept,
// otherwise the compressor's closest one replaces it.
void CAudioCodecMonitor::SideEffectBitsPerSampleChanged()
{
    CAudioCompressor* compressor = GetCompressor();
    if (compressor == nullptr)
        return;
    const ULONG rate = mAudioCodec->GetSampleRate();
    const unsigned short channels = mAudioCodec->GetChannelCount();
    const unsigned short bits = mAudioCodec->GetBitsPerSample();
    const ULONG bitrate = mAudioCodec->GetBitrate();
    if (!compressor->HasSetting(rate, channels, bits, bitrate))
        mAudioCodec->SetBitrate(compressor->GetClosestBirate(rate, channels, bits, bitrate));
}

// Each message enters the chain at its own step, so a change leaves the earlier values alone: new
// bits per sample can alter the bitrate but not the sample rate or channels.
bool CAudioCodecMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    switch (what) {
    case msgAudioCodecDisplayNameChanged:
        SideEffectAudioTypeChanged();
        return true;
    case msgAudioInfoSampleRateChanged:
        SideEffectSampleRateChanged();
        return true;
    case msgAudioInfoChannelCountChanged:
        SideEffectChannelCountChanged();
        return true;
    case msgAudioInfoBitsPerSampleChanged:
        SideEffectBitsPerSampleChanged();
        return true;
    default:
        return CListener::Respond(what, sender, value1, value2);
    }
}
