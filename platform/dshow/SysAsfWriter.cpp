/*
 * Encodes and writes samples from several upstream threads into one Windows Media file. A profile
 * is first turned into input pins; Pause then gathers the connected pins' formats and creates the
 * file. From there each pin passes its samples and its end to the filter under its own receive
 * lock, and the input whose end brings mEndsLeft to zero finishes the file and reports the
 * outcome. Stop takes those receive locks before it drops mFile, which is why the streaming calls
 * can use the pointer without the filter lock.
 */
#include "platform/dshow/SysAsfWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/win32/TextConversion.h"
#include "platform/wmf/WmfInterfaces.h"

namespace {

// The sound formats the encoders take: PCM of 8 to 32 bits, IEEE float of 32 or 64.
bool UsableSound(const av::StreamInfo& stream)
{
    if (stream.sampleRate <= 0 || stream.channels <= 0)
        return false;
    // The tag decides which depths count: 32 bits pass under either tag, 8, 16 and 24 only as PCM,
    // 64 only as float.
    if (stream.formatTag == av::kWaveFormatPcm)
        return stream.bitsPerSample == 8 || stream.bitsPerSample == 16 ||
               stream.bitsPerSample == 24 || stream.bitsPerSample == 32;
    if (stream.formatTag == av::kWaveFormatIeeeFloat)
        return stream.bitsPerSample == 32 || stream.bitsPerSample == 64;
    return false;
}

} // namespace

// ---- input pins

CSysAsfWriterInputPin::CSysAsfWriterInputPin(CSysAsfWriter* filter, CCritSec* lock, HRESULT* result,
                                             LPCWSTR name, const wmf::StreamData& stream,
                                             size_t index)
    : CBaseInputPin("ASF writer input", filter, lock, result, name), mWriter(filter),
      mStream(stream), mIndex(index)
{}

CSysAsfWriterInputPin::~CSysAsfWriterInputPin() = default;

HRESULT CSysAsfWriterInputPin::CheckMediaType(const CMediaType* type)
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    // The kind of the profile's stream picks the test, so sound offered to a video input fails
    // even if it is valid sound. Compressed video has no raw layout and fails here too.
    if (mStream.kind == wmf::StreamKind::Video)
        return stream.kind == av::MediaKind::Video && stream.rawVideo != av::RawVideo::None &&
                       av::CanConvertFrom(stream.rawVideo) &&
                       av::UsablePictureSize(stream.width, stream.height)
                   ? S_OK
                   : S_FALSE;
    return stream.kind == av::MediaKind::Audio && UsableSound(stream) ? S_OK : S_FALSE;
}

HRESULT CSysAsfWriterInputPin::Receive(IMediaSample* sample)
{
    // Taken before the base's checks, so that for Stop the check and the hand-over to the writer
    // are one step.
    std::lock_guard<std::recursive_mutex> guard(receiveLock);
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Success codes other than S_OK, such as S_FALSE, also mean that the sample goes no further.
    if (hr != S_OK)
        return hr;
    return mWriter->ReceiveSample(this, sample);
}

HRESULT CSysAsfWriterInputPin::EndOfStream()
{
    std::lock_guard<std::recursive_mutex> guard(receiveLock);
    // An end the base does not accept is not counted, so mEndsLeft stays as it was.
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    return mWriter->InputEnded(this);
}

// ---- filter

CUnknown* CSysAsfWriter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysAsfWriter(outer, result);
}

// Both bases receive the address of mLock before that member is constructed: their constructors
// may keep it but must not lock it.
CSysAsfWriter::CSysAsfWriter(LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("WM ASF writer", outer, &mLock, CLSID_WMAsfWriter, result), CSysFileSink(&mLock)
{}

CSysAsfWriter::~CSysAsfWriter() = default;

HRESULT CSysAsfWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // Each cast selects the base subobject whose method table the caller expects; a plain this
    // would not do with several interface bases.
    if (riid == IID_IFileSinkFilter)
        return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
    if (riid == IID_IFileSinkFilter2)
        return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
    if (riid == IID_IConfigAsfWriter)
        return GetInterface(static_cast<IConfigAsfWriter*>(this), ppv);
    if (riid == IID_IConfigAsfWriter2)
        return GetInterface(static_cast<IConfigAsfWriter2*>(this), ppv);
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CSysAsfWriter::GetPinCount()
{
    CAutoLock lock(&mLock);
    return static_cast<int>(mInputs.size());
}

CBasePin* CSysAsfWriter::GetPin(int index)
{
    CAutoLock lock(&mLock);
    // The pin is handed out without an added reference. It outlives a later profile change because
    // replaced pins move to mRetired.
    return index >= 0 && index < static_cast<int>(mInputs.size())
               ? mInputs[static_cast<size_t>(index)].get()
               : nullptr;
}

// ---- file sink

// ---- configuration

HRESULT CSysAsfWriter::ConfigureFilterUsingProfileId(DWORD) { return E_NOTIMPL; }

HRESULT CSysAsfWriter::GetCurrentProfileId(DWORD* profileId)
{
    // The output is cleared although the call fails, so a caller that ignores the result reads a
    // defined value.
    CheckPointer(profileId, E_POINTER);
    *profileId = 0;
    return E_NOTIMPL;
}

HRESULT CSysAsfWriter::ConfigureFilterUsingProfileGuid(REFGUID) { return E_NOTIMPL; }

HRESULT CSysAsfWriter::GetCurrentProfileGuid(GUID* profile)
{
    CheckPointer(profile, E_POINTER);
    *profile = GUID_NULL;
    return E_NOTIMPL;
}

HRESULT CSysAsfWriter::ConfigureFilterUsingProfile(IWMProfile* profile)
{
    CheckPointer(profile, E_POINTER);
    // The profile's plain description: only profiles of this runtime carry it.
    IKtWmProfileData* data = nullptr;
    if (FAILED(profile->QueryInterface(IID_IKtWmProfileData, reinterpret_cast<void**>(&data))) ||
        data == nullptr)
        return E_INVALIDARG;
    wmf::ProfileData described;
    const HRESULT read = data->GetProfileData(&described);
    data->Release();
    if (FAILED(read) || described.streams.empty())
        return E_INVALIDARG;
    // Every stream is checked before the filter is touched, so a refused profile leaves the
    // present pins and profile in place.
    for (const wmf::StreamData& stream : described.streams)
        if (!SysAsfCheckStream(stream, nullptr))
            return E_INVALIDARG;

    CAutoLock lock(&mLock);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    // A separate pass before any pin is moved: a single connected input refuses the whole change.
    for (auto& pin : mInputs)
        if (pin->IsConnected())
            return VFW_E_ALREADY_CONNECTED;
    // Pins share the filter's reference count and may still be held by a caller: the old ones
    // stay alive (unlisted) while the filter lives.
    for (auto& pin : mInputs)
        mRetired.push_back(std::move(pin));
    // The moved-from entries are null but still count in the size, so GetPinCount would report
    // them without this.
    mInputs.clear();
    int videos = 0, sounds = 0;
    for (size_t i = 0; i < described.streams.size(); ++i) {
        const wmf::StreamData& stream = described.streams[i];
        const bool video = stream.kind == wmf::StreamKind::Video;
        // Numbers run per kind, while the index runs over the whole profile: audio, video, audio
        // gives "Audio Input 01", "Video Input 01", "Audio Input 02" with indexes 0, 1, 2.
        char text[32];
        std::snprintf(text, sizeof text, "%s Input %02d", video ? "Video" : "Audio",
                      video ? ++videos : ++sounds);
        const std::u16string name(text, text + std::strlen(text));
        HRESULT hr = S_OK;
        mInputs.push_back(
            std::make_unique<CSysAsfWriterInputPin>(this, &mLock, &hr, name.c_str(), stream, i));
    }
    // Must follow the loop, whose stream references point into described. The pins hold their own
    // copies.
    mProfile = std::move(described);
    IncrementPinVersion();
    return S_OK;
}

HRESULT CSysAsfWriter::GetCurrentProfile(IWMProfile** profile)
{
    // The writer keeps a description of the profile, not a profile of the runtime.
    CheckPointer(profile, E_POINTER);
    *profile = nullptr;
    return E_NOTIMPL;
}

HRESULT CSysAsfWriter::SetIndexMode(BOOL index)
{
    // FFmpeg's ASF muxer indexes every file it can seek in, so the mode is only kept.
    CAutoLock lock(&mLock);
    mIndexMode = index ? TRUE : FALSE;
    return S_OK;
}

HRESULT CSysAsfWriter::GetIndexMode(BOOL* index)
{
    CheckPointer(index, E_POINTER);
    CAutoLock lock(&mLock);
    *index = mIndexMode;
    return S_OK;
}

HRESULT CSysAsfWriter::StreamNumFromPin(IPin* pin, WORD* streamNumber)
{
    CheckPointer(pin, E_POINTER);
    CheckPointer(streamNumber, E_POINTER);
    CAutoLock lock(&mLock);
    // Only addresses are compared, so a foreign pin is simply not found. Pins of an earlier
    // profile are not searched and give E_INVALIDARG as well.
    for (auto& input : mInputs) {
        if (static_cast<IPin*>(input.get()) == pin) {
            *streamNumber = input->Stream().number;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT CSysAsfWriter::SetParam(DWORD, DWORD, DWORD) { return E_NOTIMPL; }

HRESULT CSysAsfWriter::GetParam(DWORD, DWORD* value1, DWORD* value2)
{
    if (value1)
        *value1 = 0;
    if (value2)
        *value2 = 0;
    return E_NOTIMPL;
}

HRESULT CSysAsfWriter::ResetMultiPassState() { return S_OK; }

// ---- running

HRESULT CSysAsfWriter::Pause()
{
    CAutoLock lock(&mLock);
    // Only leaving Stopped begins a run. Pausing a running filter keeps the file, the counts and
    // the position.
    if (IsStopped()) {
        // One slot per profile stream, left empty for an unconnected input: with three streams and
        // only the second connected, slots 0 and 2 stay empty and connected is 1.
        std::vector<std::optional<av::StreamInfo>> inputs(mProfile.streams.size());
        int connected = 0;
        for (auto& pin : mInputs) {
            pin->ended = false;
            pin->samples = 0;
            if (!pin->IsConnected())
                continue;
            av::StreamInfo stream;
            if (!SysMediaTypeToStream(pin->CurrentMediaType(), &stream))
                return VFW_E_TYPE_NOT_ACCEPTED;
            inputs[pin->Index()] = stream;
            ++connected;
        }
        // A writer with nothing connected is no sink of the graph: it runs and writes nothing.
        if (connected == 0)
            return CBaseFilter::Pause();
        if (SinkPath().empty())
            return E_UNEXPECTED;
        std::string error;
        std::unique_ptr<CSysAsfFile> file =
            CSysAsfFile::Create(WideToAnsi(SinkPath()), mProfile, inputs, &error);
        if (!file)
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        // The run's state is complete before the base leaves Stopped, as samples may arrive from
        // then on. The failures above return earlier, so the filter stays stopped.
        mFile = std::move(file);
        mFailed = false;
        mEndsLeft = connected;
        mPosition = 0;
    }
    return CBaseFilter::Pause();
}

HRESULT CSysAsfWriter::Stop()
{
    HRESULT hr = CBaseFilter::Stop();
    CAutoLock lock(&mLock);
    // No input handles a sample while the file goes; one that ends its wait finds no file.
    std::vector<std::unique_lock<std::recursive_mutex>> held;
    // The order is mLock, then the receive locks. ReceiveSample and InputEnded run with a receive
    // lock held, so they must not take mLock, or they could deadlock with this loop.
    for (auto& pin : mInputs)
        held.emplace_back(pin->receiveLock);
    mFile.reset(); // an unfinished file stays as far as it was written
    return hr;
}

void CSysAsfWriter::FailRun()
{
    // The exchange returns the old value, so when several inputs fail at once only the first
    // raises the event.
    if (!mFailed.exchange(true))
        NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
}

HRESULT CSysAsfWriter::ReceiveSample(CSysAsfWriterInputPin* pin, IMediaSample* sample)
{
    // There is no file after Stop, nor in a run that began with nothing connected.
    if (!mFile || pin->ended)
        return VFW_E_WRONG_STATE;
    if (mFailed)
        return E_FAIL;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // A negative length becomes 0, which keeps the size_t cast below from turning it into a huge
    // size.
    const LONG length = std::max<LONG>(sample->GetActualDataLength(), 0);
    REFERENCE_TIME start = av::kNoTime, stop = av::kNoTime;
    SysSampleTimes(sample, &start, &stop);
    const REFERENCE_TIME reached = stop != av::kNoTime ? stop : start;
    if (reached != av::kNoTime) {
        // Inputs race here, and the position must never go back. From 500, with 700 and 600
        // arriving together, a failed exchange reloads seen; once that is 700, the thread with 600
        // leaves the loop.
        LONGLONG seen = mPosition.load();
        while (reached > seen && !mPosition.compare_exchange_weak(seen, reached)) {}
    }
    if (!mFile->Send(pin->Index(), data, static_cast<size_t>(length), start, stop)) {
        FailRun();
        return E_FAIL;
    }
    // Empty samples still go to the file but do not count as pictures for the test in InputEnded.
    if (length > 0)
        ++pin->samples;
    return S_OK;
}

HRESULT CSysAsfWriter::InputEnded(CSysAsfWriterInputPin* pin)
{
    // A repeated end returns here, so one input cannot lower mEndsLeft twice.
    if (!mFile || pin->ended)
        return S_OK;
    pin->ended = true;
    // A stream of pictures that delivered none (every frame failed to decode) is a failed
    // conversion, not an empty one.
    if (pin->Stream().kind == wmf::StreamKind::Video && pin->samples == 0)
        FailRun();
    // A failed run skips the encoder's end but still counts this input below.
    if (!mFailed && !mFile->EndStream(pin->Index()))
        FailRun();
    // Inputs end on different threads under different locks; the atomic decrement lets exactly one
    // of them see zero. With two inputs the first end leaves 1 and returns, the second goes on to
    // close.
    if (--mEndsLeft > 0)
        return S_OK;
    // The last input to end closes the file: completion, or the error, never a wait.
    if (mFailed || !mFile->Finish())
        FailRun();
    else
        NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

bool CSysAsfWriter::SeekingDuration(LONGLONG* duration)
{
    CAutoLock lock(&mLock); // guards the pin list
    return SysLongestUpstreamDuration(mInputs, duration);
}
