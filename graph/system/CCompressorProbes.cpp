/*
 * Finds which installed video and audio compressors work by trying each one in a temporary filter
 * graph. ProbeCompressors collects the names, then for each takes the cached result or runs Test
 * on a thread of its own through TestAndKeep and RunBounded; a found compressor is cached and put
 * in mCompressors. Test touches neither the list nor the cache, so those stay with the calling
 * thread. A test that overruns is left behind and counted in gAbandoned, which
 * WaitForAbandonedTests watches. The friendly name is the key for both the cache and the codec
 * guard.
 */
#include "graph/system/CCompressorProbes.h"

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CFilterPin.h"
#include "graph/input/CSourceInputFilters.h"
#include "graph/output/UOfferedTypes.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CCompressorTestFilters.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/StCodecGuard.h"
#include "graph/system/UDeviceMonikers.h"
#include "platform/com/ComRuntime.h"

// Half a minute for each test, read anew as each wait begins, so a change applies from the next
// wait on.
unsigned CCompressorProbe::sProbeTimeLimitMs = 30000;

namespace {

// The test threads that ran past their limit and have not ended yet.
std::mutex gAbandonedLock;
std::condition_variable gAbandonedEnded;
// Raised by the waiter that gives up, lowered by the late thread once it has deleted its result.
int gAbandoned = 0; // guarded by gAbandonedLock

// What one test thread hands back.
template <typename T>
struct STestRun {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;      // guarded by lock
    bool abandoned = false; // guarded by lock
    T* result = nullptr;    // guarded by lock; the waiter's once done
};

// Runs test on a thread of its own in an apartment of its own. The result (the caller's) when it
// finishes within the limit; otherwise null with timedOut set, and the thread, left behind,
// deletes its late result itself.
template <typename T>
T* RunBounded(std::function<T*()> test, bool& timedOut)
{
    // Shared by the waiter and the thread, so the locks and flags last until the later of the two
    // is done with them.
    auto run = std::make_shared<STestRun<T>>();
    std::thread([run, test = std::move(test)] {
        // Test must let go of its COM objects before it returns, because the apartment is closed
        // right after it.
        CoInitialize(nullptr);
        T* result = test();
        CoUninitialize();
        bool abandoned = false;
        {
            // Handing over and giving up are both decided under this lock, so exactly one side
            // ends up owning the result: the waiter if done was set first, this thread if
            // abandoned was.
            std::lock_guard<std::mutex> hold(run->lock);
            abandoned = run->abandoned;
            if (!abandoned) {
                run->result = result;
                run->done = true;
            }
        }
        if (!abandoned) {
            run->finished.notify_all();
            return;
        }
        delete result;
        {
            std::lock_guard<std::mutex> hold(gAbandonedLock);
            --gAbandoned;
        }
        gAbandonedEnded.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(run->lock);
    // The lock is released while waiting. The predicate covers a result that came before the wait
    // began as well as a spurious wake-up, and it is checked once more at the limit, so a result
    // that is ready by then is still taken.
    timedOut = !run->finished.wait_for(
        hold, std::chrono::milliseconds(CCompressorProbe::sProbeTimeLimitMs),
        [&] { return run->done; });
    if (!timedOut)
        return run->result;
    // From here on the thread owns its result. It must take run->lock to see this flag, so its
    // decrement can only follow the increment below. The locks nest in this order only here; the
    // thread never holds both, so the two cannot block each other.
    run->abandoned = true;
    std::lock_guard<std::mutex> count(gAbandonedLock); // while run->lock is held: never below 0
    ++gAbandoned;
    return nullptr;
}

std::vector<CMediaType> OfferedTypes(CFilterPin* pin)
{
    return UOfferedTypes::Of(pin != nullptr ? pin->GetPin() : nullptr);
}

const WAVEFORMATEX* WaveFormatOf(const CMediaType& type)
{
    return UOfferedTypes::WaveFormatOf(type);
}

// The result cached for the compressor, into the list; false when nothing is cached.
template <typename Probe>
bool KeepCached(CPointerList& list, const std::string& friendlyName)
{
    auto* cached = Probe::ReadCached(friendlyName.c_str());
    if (cached != nullptr)
        list.Add(cached);
    return cached != nullptr;
}

// Tests the compressor within the time limit; a found one is cached and goes into the list.
// False when the test did not finish in time.
template <typename Probe, typename Compressor>
bool TestAndKeep(CPointerList& list, const std::string& friendlyName,
                 const std::string& displayName)
{
    bool timedOut = false;
    // The names are captured by value because an abandoned test can outlive this call and the
    // caller's strings.
    Compressor* found = RunBounded<Compressor>(
        [friendlyName, displayName] { return Probe::Test(friendlyName, displayName); }, timedOut);
    // Null without a timeout means the compressor was tried and found unusable. That still returns
    // true, but nothing is cached for it.
    if (found != nullptr) {
        Probe::WriteCache(*found);
        list.Add(found);
    }
    return !timedOut;
}

// The key of the index-th audio format.
std::string FormatKey(int index) { return std::to_string(index); }

} // namespace

bool CCompressorProbe::WaitForAbandonedTests(unsigned timeoutMs)
{
    // Returns true at once when no test is left behind; a timeout of 0 only asks for the present
    // state.
    std::unique_lock<std::mutex> hold(gAbandonedLock);
    return gAbandonedEnded.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                    [] { return gAbandoned == 0; });
}

void CCompressorProbe::ProbeCompressors()
{
    // The list is rebuilt from empty, so compressor pointers borrowed from an earlier probe are no
    // longer valid after this.
    DeleteCompressors();
    // Names first: no test runs while the enumerator is being walked.
    std::vector<std::pair<std::string, std::string>> compressors;
    UDeviceMonikers::Enumerate(GetCategory(),
                               [&](IMoniker*, const char* displayName, const char* friendlyName) {
                                   // A compressor without a friendly name is left out, since that
                                   // name is the key of its cache section and of its guard.
                                   if (*friendlyName != '\0')
                                       compressors.emplace_back(friendlyName, displayName);
                                   return false;
                               });
    for (const auto& [friendlyName, displayName] : compressors) {
        // ReadCache also adds the cached compressor to the list. It is asked first, so a cached
        // result is used even for a blocked name.
        if (ReadCache(friendlyName) || StCodecGuard::IsBlocked(friendlyName.c_str()))
            continue;
        // Lives until the end of this iteration, so it spans the whole test and the decision to
        // keep the block.
        StCodecGuard guard(friendlyName.c_str());
        if (!TestCompressor(friendlyName, displayName))
            guard.KeepBlocked(); // never finished in time: skipped from now on
    }
}

// ---- video

CVideoCompressorProbe::~CVideoCompressorProbe() { DeleteCompressors(); }

void CVideoCompressorProbe::DeleteCompressors()
{
    // The list holds untyped pointers; the cast to the real class is what makes the right
    // destructor run.
    for (int index = 0; index < mCompressors.GetItemCount(); ++index)
        delete static_cast<CVideoCompressor*>(mCompressors.GetAt(index));
    mCompressors.RemoveAll();
}

const GUID& CVideoCompressorProbe::GetCategory() const { return CLSID_VideoCompressorCategory; }

CVideoCompressor* CVideoCompressorProbe::ReadCached(const char* friendlyName)
{
    // The block size doubles as the mark that an entry exists. The upper bound keeps the cast to
    // unsigned short exact: 65536 would otherwise turn into 0.
    const ULONG block = UCodecCache::GetValue(friendlyName, "Block", 0);
    if (block == 0 || block > 0xFFFF)
        return nullptr; // nothing cached (a block of 0 is never taken)
    auto* compressor = new CVideoCompressor();
    compressor->SetDisplayName(friendlyName);
    compressor->SetBlockSize(static_cast<unsigned short>(block));
    compressor->SetDeviceName(UCodecCache::GetText(friendlyName, "Device", ""));
    compressor->SetIsDv(UCodecCache::GetValue(friendlyName, "DV", 0) != 0);
    compressor->SetMuxSupport(UCodecCache::GetValue(friendlyName, "Avi", 0) != 0 ? kMuxSupported
                                                                                 : kMuxNotSupported,
                              kSplitterAvi);
    return compressor;
}

void CVideoCompressorProbe::WriteCache(const CVideoCompressor& compressor)
{
    // The display name was set from the friendly name, so this is the section that ReadCached
    // later looks in.
    const char* section = compressor.GetDisplayName();
    UCodecCache::SetText(section, "Device", compressor.GetDeviceName());
    UCodecCache::SetValue(section, "Block", compressor.GetBlockSize());
    UCodecCache::SetValue(section, "DV", compressor.GetIsDv() ? 1 : 0);
    UCodecCache::SetValue(section, "Avi",
                          compressor.GetMuxSupport(kSplitterAvi) == kMuxSupported ? 1 : 0);
}

bool CVideoCompressorProbe::ReadCache(const std::string& friendlyName)
{
    return KeepCached<CVideoCompressorProbe>(mCompressors, friendlyName);
}

bool CVideoCompressorProbe::TestCompressor(const std::string& friendlyName,
                                           const std::string& displayName)
{
    return TestAndKeep<CVideoCompressorProbe, CVideoCompressor>(mCompressors, friendlyName,
                                                                displayName);
}

CVideoCompressor* CVideoCompressorProbe::Test(const std::string& friendlyName,
                                              const std::string& displayName)
{
    // Tries the offered video types in turn until the compressor accepts one and its output
    // connects to the multiplexer. Null means that the graph or filters could not be made or that
    // no type worked.
    CDirectShowGraph graph;
    if (!graph.Create())
        return nullptr;
    CVideoCompressor* found = nullptr;
    {
        // The wrappers are given a pointer to the graph, so this scope ends, and they are
        // destroyed, before the graph is released.
        CVideoTestInputFilters input(&graph);
        CVideoCompressorTestFilters chain(&graph);
        chain.SetCompressor(friendlyName.c_str(), displayName.c_str());
        if (input.Create() && chain.Create()) {
            CFilterPin* source = input.GetVideoOutPin();
            CVideoCompressorFilter* compressor = chain.GetCompressor();
            for (const CMediaType& type : OfferedTypes(source)) {
                // The format block must be present and large enough before it is read as a
                // VIDEOINFOHEADER below.
                if (!IsEqualGUID(type.formattype, FORMAT_VideoInfo) || type.pbFormat == nullptr ||
                    type.cbFormat < sizeof(VIDEOINFOHEADER))
                    continue;
                // The width's remainder over 64 serves as the block size: 80 gives 16 and 72 gives
                // 8, while 128 gives 0. A block of 0, also used for a width that is not positive,
                // skips the connection.
                const LONG width =
                    reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biWidth;
                // The test widths never leave 0 over a multiple of 64; a 0 would be no block.
                const long block = width > 0 ? width % 64 : 0;
                // The order matters: the compressor's input is connected with this very type
                // first, and only then is its output tried on the multiplexer.
                if (block != 0 && chain.ConnectTest(source, &type) &&
                    compressor->GetOutputPin()->Connect(chain.GetMultiplexer()->GetVideoInPin(),
                                                        nullptr)) {
                    // The result of this connection is not looked at; the compressor counts as
                    // found whether or not the writer connects.
                    chain.GetWriter()->GetInputPin()->Connect(
                        chain.GetMultiplexer()->GetOutputPin(), nullptr);
                    chain.GetWriter()->GetInputPin()->Disconnect();
                    found = new CVideoCompressor();
                    found->SetDisplayName(friendlyName.c_str());
                    found->SetDeviceName(displayName.c_str());
                    // Read while the compressor is still connected, before the disconnects below.
                    found->SetIsDv(compressor->IsDv());
                    found->SetBlockSize(static_cast<unsigned short>(block));
                    found->SetMuxSupport(kMuxSupported, kSplitterAvi);
                }
                // Done after a failed attempt too, so that the next type starts with unconnected
                // pins.
                chain.GetMultiplexer()->GetVideoInPin()->Disconnect();
                chain.Disconnect();
                // One accepted type is enough, so the block size kept is that of the first type
                // that worked, in the order offered.
                if (found != nullptr)
                    break;
            }
        }
        // Reached when creation failed as well, so that filters made only in part are also
        // released.
        chain.Release();
        input.Release();
    }
    graph.Release();
    return found;
}

// ---- audio

CAudioCompressorProbe::~CAudioCompressorProbe() { DeleteCompressors(); }

void CAudioCompressorProbe::DeleteCompressors()
{
    for (int index = 0; index < mCompressors.GetItemCount(); ++index)
        delete static_cast<CAudioCompressor*>(mCompressors.GetAt(index));
    mCompressors.RemoveAll();
}

const GUID& CAudioCompressorProbe::GetCategory() const { return CLSID_AudioCompressorCategory; }

CAudioCompressor* CAudioCompressorProbe::ReadCached(const char* friendlyName)
{
    // The number of cached formats doubles as the mark that an entry exists, so 0 means there is
    // nothing to read.
    const ULONG choices = UCodecCache::GetValue(friendlyName, "Choice", 0);
    // A compressor the MP3 multiplexer took is always probed again.
    if (choices == 0 || UCodecCache::GetValue(friendlyName, "Mp3", 0) != 0)
        return nullptr;
    auto* compressor = new CAudioCompressor();
    compressor->SetDisplayName(friendlyName);
    // Entries with MP3 support were turned away above, so the answer for those that remain is
    // known without reading it again.
    compressor->SetMuxSupport(kMuxNotSupported, kSplitterMpeg1);
    compressor->SetDeviceName(UCodecCache::GetText(friendlyName, "Device", ""));
    compressor->SetUncompressed(UCodecCache::GetValue(friendlyName, "PCM", 0) != 0);
    compressor->SetMuxSupport(UCodecCache::GetValue(friendlyName, "Avi", 0) != 0 ? kMuxSupported
                                                                                 : kMuxNotSupported,
                              kSplitterAvi);
    compressor->SetMuxSupport(UCodecCache::GetValue(friendlyName, "Wav", 0) != 0 ? kMuxSupported
                                                                                 : kMuxNotSupported,
                              kSplitterWav);
    // The formats are stored under the keys 0, 1, 2 and so on; the cap bounds the loop whatever
    // count was stored.
    for (ULONG index = 0; index < choices && index < 4096; ++index) {
        const CString text =
            UCodecCache::GetText(friendlyName, FormatKey(static_cast<int>(index)).c_str(), "");
        int rate = 0, channels = 0, bits = 0, bitrate = 0;
        // Catches a character after the fourth number: "44100,2,16,128000" converts four values
        // and is kept, the same text with a trailing "x" converts five and is skipped.
        char rest = 0;
        // Exactly four numbers; any other text is skipped.
        if (std::sscanf(text, "%d,%d,%d,%d%c", &rate, &channels, &bits, &bitrate, &rest) != 4)
            continue;
        compressor->AddSetting(new CAudioCompressorSetting(
            static_cast<ULONG>(rate), static_cast<unsigned short>(channels),
            static_cast<unsigned short>(bits), static_cast<ULONG>(bitrate)));
    }
    return compressor;
}

void CAudioCompressorProbe::WriteCache(const CAudioCompressor& compressor)
{
    const char* section = compressor.GetDisplayName();
    const auto supported = [&](ESplitterType type) {
        // Not tested is stored as 0 too, so a container that was never tried reads back as not
        // supported.
        return compressor.GetMuxSupport(type) == kMuxSupported ? 1UL : 0UL;
    };
    UCodecCache::SetText(section, "Device", compressor.GetDeviceName());
    UCodecCache::SetValue(section, "PCM", compressor.GetUncompressed() ? 1 : 0);
    UCodecCache::SetValue(section, "Avi", supported(kSplitterAvi));
    UCodecCache::SetValue(section, "Wav", supported(kSplitterWav));
    UCodecCache::SetValue(section, "Mp3", supported(kSplitterMpeg1));
    // Format texts left from an earlier, longer list are not cleared here; this count is what
    // stops the reader before them.
    UCodecCache::SetValue(section, "Choice", static_cast<ULONG>(compressor.GetSettingCount()));
    for (int index = 0; index < compressor.GetSettingCount(); ++index) {
        const CAudioCompressorSetting* setting = compressor.GetSetting(index);
        char text[64];
        // ReadCached parses exactly this layout, so both must change together. 44100 Hz stereo at
        // 16 bits and 1411200 bits per second becomes "44100,2,16,1411200".
        std::snprintf(text, sizeof(text), "%d,%d,%d,%d", static_cast<int>(setting->GetSampleRate()),
                      static_cast<int>(setting->GetChannelCount()),
                      static_cast<int>(setting->GetBitsPerSample()),
                      static_cast<int>(setting->GetBitrate()));
        UCodecCache::SetText(section, FormatKey(index).c_str(), text);
    }
}

bool CAudioCompressorProbe::ReadCache(const std::string& friendlyName)
{
    return KeepCached<CAudioCompressorProbe>(mCompressors, friendlyName);
}

bool CAudioCompressorProbe::TestCompressor(const std::string& friendlyName,
                                           const std::string& displayName)
{
    return TestAndKeep<CAudioCompressorProbe, CAudioCompressor>(mCompressors, friendlyName,
                                                                displayName);
}

CAudioCompressor* CAudioCompressorProbe::Test(const std::string& friendlyName,
                                              const std::string& displayName)
{
    // Unlike the video test, this one goes through all offered input types, because the output
    // types are asked for anew with each input connected. The results gather in one compressor
    // object.
    CDirectShowGraph graph;
    if (!graph.Create())
        return nullptr;
    std::unique_ptr<CAudioCompressor> found;
    {
        CAudioTestInputFilters input(&graph);
        CAudioCompressorTestFilters chain(&graph);
        chain.SetCompressor(friendlyName.c_str(), displayName.c_str());
        if (input.Create() && chain.Create()) {
            CFilterPin* source = input.GetAudioOutPin();
            CAudioCompressorFilter* compressor = chain.GetCompressor();
            const ESplitterType containers[] = {kSplitterAvi, kSplitterWav, kSplitterMpeg1,
                                                kSplitterOgg};
            for (const CMediaType& type : OfferedTypes(source)) {
                // The output pin is checked only after the input has been connected with this
                // type; without one there are no output types to ask for.
                if (WaveFormatOf(type) == nullptr || !chain.ConnectTest(source, &type) ||
                    compressor->GetOutputPin()->GetPin() == nullptr) {
                    compressor->GetInputPin()->Disconnect();
                    continue;
                }
                // Only the first accepted input type creates the object; later ones add their
                // formats to it.
                const bool made = found == nullptr;
                if (made) {
                    found = std::make_unique<CAudioCompressor>();
                    found->SetDisplayName(friendlyName.c_str());
                    found->SetDeviceName(displayName.c_str());
                }
                for (const CMediaType& output : OfferedTypes(compressor->GetOutputPin())) {
                    const WAVEFORMATEX* format = WaveFormatOf(output);
                    if (format == nullptr)
                        continue;
                    // Bytes per second become bits per second: 16000 gives 128000.
                    const ULONG bitrate = format->nAvgBytesPerSec * 8;
                    // Several input types can lead to the same output format; it is listed once.
                    if (found->HasSetting(format->nSamplesPerSec, format->nChannels,
                                          format->wBitsPerSample, bitrate))
                        continue;
                    found->AddSetting(new CAudioCompressorSetting(format->nSamplesPerSec,
                                                                  format->nChannels,
                                                                  format->wBitsPerSample, bitrate));
                    // The first format added settles all four containers, since each then has an
                    // answer other than not tested. That answer stands for the compressor as a
                    // whole, not for each format.
                    for (ESplitterType container : containers) {
                        CMultiplexerFilter* multiplexer = chain.GetMultiplexer(container);
                        if (found->GetMuxSupport(container) != kMuxNotTested)
                            continue;
                        // A multiplexer that has no filter counts as not supported, and no
                        // connection is tried.
                        const bool takes = multiplexer->GetFilter() != nullptr &&
                                           multiplexer->GetAudioInPin()->Connect(
                                               compressor->GetOutputPin(), nullptr);
                        // Frees the compressor's output pin for the next multiplexer, whether or
                        // not this one connected.
                        multiplexer->GetAudioInPin()->Disconnect();
                        found->SetMuxSupport(takes ? kMuxSupported : kMuxNotSupported, container);
                    }
                }
                // An exact, case-sensitive match on the friendly name alone decides this.
                if (made && friendlyName == "PCM")
                    found->SetUncompressed(true);
                // The input must be free again before the next offered type can be tried.
                compressor->GetInputPin()->Disconnect();
            }
        }
        chain.Release();
        input.Release();
    }
    graph.Release();
    // A compressor that took an input but offered no wave format is dropped; cached with a count
    // of 0 it would read back as no entry.
    if (found != nullptr && found->GetSettingCount() == 0)
        found.reset();
    // The caller receives the bare pointer and must delete it, as RunBounded does with a late
    // result.
    return found.release();
}
