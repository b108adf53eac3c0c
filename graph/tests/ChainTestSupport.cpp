/*
 * Holds the table of test clips with the file chains that should open them, narrows it to what the
 * running machine can do, and converts what a chain delivers into an output file. WorkingOpeners
 * drops the openers whose filter cannot be created; ExpectedVideoType and ExpectedAudioType then
 * settle on one type from an opener's list by trying decoders in a graph of their own. Both
 * conversions connect the pins of a chain that the caller has already created, hand the graph to
 * RunToEnd, and release their own filters only after the run has stopped.
 */
#include "graph/tests/ChainTestSupport.h"

#include <memory>

#include "graph/wrappers/CAsfWriterFilter.h"
#include "graph/wrappers/CAudioDecoders.h"
#include "graph/wrappers/CCompressorFilters.h"
#include "graph/wrappers/CConverterFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "graph/wrappers/UFilterUtils.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowInterfaces.h"
#include "testsupport/TempHome.h"

namespace graphtest {

namespace {

constexpr int kConversionTimeoutMs = 60000; // generous: a clip's run takes well under a second

// Runs the graph unpaced until it completes or fails, or the bound passes; then stops it.
EConversionEnd RunToEnd(CDirectShowGraph& graph, CDirectShowWindow& window)
{
    // Window and listener are attached before Play, because a short clip can reach its end almost
    // at once and that event must not be missed.
    CRecorder recorder;
    graph.SetVideoWindow(&window);
    graph.TurnOffReferenceClock();
    graph.AddListener(&recorder);
    // A graph that cannot even start has ended with an error too.
    EConversionEnd end = EConversionEnd::kError;
    if (graph.Play()) {
        const LONG code = recorder.WaitForEnd(kConversionTimeoutMs, window.GetSafeHwnd());
        // Zero means the wait ran out before an end event came. Every other code except
        // msgGraphError counts as complete.
        end = code == 0               ? EConversionEnd::kTimedOut
              : code == msgGraphError ? EConversionEnd::kError
                                      : EConversionEnd::kComplete;
    }
    // Also reached when Play failed. The listener must be removed before the return, since the
    // recorder is a local and the graph outlives it.
    graph.Stop();
    graph.RemoveListener(&recorder);
    graph.SetVideoWindow(nullptr);
    return end;
}

} // namespace

const std::vector<ESplitterType>& ChainTypesUnderTest()
{
    // kSplitterDvCamcorder is asked about although no row of ChainExpectations names it, so
    // FindOpener gives null for it with every clip and the chain is expected to refuse.
    static const std::vector<ESplitterType> types = {
        kSplitterAvi,         kSplitterMpeg1,        kSplitterMpeg2,
        kSplitterMpeg2Demux,  kSplitterWav,          kSplitterOgg,
        kSplitterAc3,         kSplitterWindowsMedia, kSplitterWindowsMediaIcm,
        kSplitterDvCamcorder, kSplitterQuickTime,
    };
    return types;
}

// A row reads clip, openers, then an optional slack in seconds; only mpeg2-silent.mpg widens the
// default 0.1. An empty opener list, as for camcorder.dv, means that each chain should refuse the
// clip. Two openers mean that two different chains should both accept it.
const std::vector<SChainExpectation>& ChainExpectations()
{
    // The decoder lists are the chains' trial orders up to the decoder that takes the stream:
    // the MPEG-2 decoder (11) and the InterVideo one (1020) are other makers' and may be missing.
    static const std::vector<SChainExpectation> table = {
        {"uncompressed.avi", {{kSplitterAvi, nullptr, {kVideoDetect}, {kAudioDetect}}}},
        {"uncompressed-silent.avi", {{kSplitterAvi, nullptr, {kVideoDetect}, {kAudioNone}}}},
        {"mjpeg.avi", {{kSplitterAvi, nullptr, {kVideoMjpeg}, {kAudioDetect}}}},
        {"dv.avi", {{kSplitterAvi, nullptr, {kVideoDv}, {kAudioDetect}}}},
        {"mpeg1.mpg", {{kSplitterMpeg1, nullptr, {kVideoMpeg1}, {kAudioMpeg}}}},
        {"mpeg2.mpg",
         {{kSplitterMpeg2, nullptr, {kVideoMpeg2, kVideoMpeg1}, {kAudioMpeg}},
          {kSplitterMpeg2Demux, nullptr, {kVideoMpeg2, kVideoMpeg1}, {kAudioMpeg}}}},
        // A program stream stores no duration: it is estimated from the last time stamp, which
        // for pictures alone leaves out the last few frames of the reordered stream.
        {"mpeg2-silent.mpg",
         {{kSplitterMpeg2, nullptr, {kVideoMpeg2, kVideoMpeg1}, {kAudioNone}},
          {kSplitterMpeg2Demux, nullptr, {kVideoMpeg2, kVideoMpeg1}, {kAudioNone}}},
         0.2},
        {"tone.wav", {{kSplitterWav, nullptr, {kVideoNone}, {kAudioDetect}}}},
        // Through the handlers the streams arrive decompressed and need no decoder.
        {"wmv.wmv",
         {{kSplitterWindowsMedia, nullptr, {kVideoWindowsMedia}, {kAudioWindowsMedia}},
          {kSplitterWindowsMediaIcm, &kClsidAsfIcmHandler, {kVideoDetect}, {kAudioDetect}}}},
        // The engine's movie source reads QuickTime and MPEG-4 files and delivers uncompressed
        // pictures and PCM.
        {"quicktime.mov",
         {{kSplitterQuickTime, &kClsidQuickTimeDecoder, {kVideoDetect}, {kAudioDetect}}}},
        {"mpeg4.mp4",
         {{kSplitterQuickTime, &kClsidQuickTimeDecoder, {kVideoDetect}, {kAudioDetect}}}},
        // The Ogg chain has no video decoders: its Theora pictures are no usable video.
        {"theora.ogg", {{kSplitterOgg, &kClsidOggVorbisDecoder, {kVideoNone}, {kAudioOggVorbis}}}},
        // Raw DV is the camcorder type, which has no file chain.
        {"camcorder.dv", {}},
        {"tone.ac3",
         {{kSplitterAc3, &kClsidAc3AudioDecoder, {kVideoNone}, {kAudioInterVideo, kAudioAc3}}}},
    };
    return table;
}

namespace {

// Whether the factory's decoder wrapper of the type creates its filter here.
template <typename TDecoder, typename TType>
bool DecoderExists(TDecoder* (*make)(CDirectShowGraph*, TType, unsigned short), int type)
{
    // The trial gets a graph of its own, so no decoder is left in the graph a test is working
    // with. If that graph cannot be created, the decoder counts as missing.
    CDirectShowGraph graph;
    if (!graph.Create())
        return false;
    std::unique_ptr<TDecoder> decoder(make(&graph, static_cast<TType>(type), 0));
    const bool exists = decoder != nullptr && decoder->Create();
    // Released even when Create failed. The wrapper is declared after the graph it points to, so
    // it is also destroyed before it.
    if (decoder)
        decoder->Release();
    return exists;
}

// Tries the list in order and stops at the first decoder that can be created. For {kVideoMpeg2,
// kVideoMpeg1} the answer is kVideoMpeg2 where that decoder exists, otherwise kVideoMpeg1.
template <typename TDecoder, typename TType>
TType FirstExisting(const std::vector<int>& types,
                    TDecoder* (*make)(CDirectShowGraph*, TType, unsigned short))
{
    // A single entry is returned untried. This lets kVideoDetect and kVideoNone through, which
    // stand for no decoder and would fail a trial.
    if (types.size() == 1)
        return static_cast<TType>(types.front());
    for (int type : types)
        if (DecoderExists(make, type))
            return static_cast<TType>(type);
    // When no trial succeeds the last entry is still the expectation; an empty list gives 0.
    return static_cast<TType>(types.empty() ? 0 : types.back());
}

} // namespace

EVideoType ExpectedVideoType(const SChainOpener& opener)
{
    return FirstExisting(opener.videoTypes, &UFilterUtils::CreateVideoDecoder);
}

EAudioType ExpectedAudioType(const SChainOpener& opener)
{
    return FirstExisting(opener.audioTypes, &UFilterUtils::CreateAudioDecoder);
}

bool ChainWorksHere(const SChainOpener& opener)
{
    // An opener without a needed class counts as working on every machine, and no COM call is made
    // for it.
    if (opener.needs == nullptr)
        return true;
    IBaseFilter* filter = nullptr;
    // Created directly through COM and outside any graph, so the calling thread must have COM
    // initialised. A success code with a null pointer is treated as a failure.
    if (FAILED(CoCreateInstance(*opener.needs, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&filter))) ||
        filter == nullptr)
        return false;
    // A class that exists only to refuse has no pins.
    bool hasPins = false;
    IEnumPins* pins = nullptr;
    if (SUCCEEDED(filter->EnumPins(&pins)) && pins != nullptr) {
        IPin* pin = nullptr;
        ULONG fetched = 0;
        // Next answers S_OK only when it delivered the one pin asked for, so an empty enumeration
        // leaves hasPins false. One pin is proof enough; its reference is given back at once.
        if (pins->Next(1, &pin, &fetched) == S_OK && pin != nullptr) {
            hasPins = true;
            pin->Release();
        }
        pins->Release();
    }
    filter->Release();
    return hasPins;
}

std::vector<SChainOpener> WorkingOpeners(const SChainExpectation& expectation)
{
    std::vector<SChainOpener> openers;
    // Copies keep the table's order, and the result does not depend on the table afterwards, apart
    // from the needs pointers.
    for (const SChainOpener& opener : expectation.openers)
        if (ChainWorksHere(opener))
            openers.push_back(opener);
    return openers;
}

const SChainOpener* FindOpener(const std::vector<SChainOpener>& openers, ESplitterType type)
{
    // The result points into the caller's vector. It must not be kept beyond that vector, so do
    // not pass the temporary returned by WorkingOpeners and store the pointer.
    for (const SChainOpener& opener : openers)
        if (opener.type == type)
            return &opener;
    return nullptr;
}

// The folder must exist before the first clip is written. A constructor cannot return a failure,
// so the first one is kept in mError, which Made reads. The clip's name is part of the text, so it
// is not empty even when WriteClip gives no reason.
CChainClips::CChainClips()
    : mFolder(kttest::MakeTempDir("chainclips")), mClips(av::testing::StandardClips())
{
    for (const av::testing::NamedClip& clip : mClips) {
        std::string error;
        if (!av::testing::WriteClip(clip.recipe, PathOf(clip.name), &error)) {
            mError = clip.name + ": " + error;
            return;
        }
    }
}

// Runs after a failed write too, since the constructor returns normally then, so a half-filled
// folder is removed as well.
CChainClips::~CChainClips() { kttest::RemoveTree(mFolder); }

// Null except between SetUpTestSuite and TearDownTestSuite.
CChainClips* ChainClipsTest::sClips = nullptr;

const av::testing::ClipSpec* CChainClips::RecipeOf(const std::string& clip) const
{
    // The pointer refers to an element of mClips and is valid as long as this object. Names must
    // match exactly.
    for (const av::testing::NamedClip& one : mClips)
        if (one.name == clip)
            return &one.recipe;
    return nullptr;
}

double RecipeSeconds(const av::testing::ClipSpec& recipe)
{
    // The cast comes first so that the whole calculation is done in floating point: 30 frames at
    // 30000/1001 give 30 * 1001 / 30000 = 1.001 seconds, where integers would give 1.
    return static_cast<double>(recipe.frames) * recipe.rateDenominator / recipe.rateNumerator;
}

double PinSeconds(CDirectShowGraph& graph, CFilterPin* pin)
{
    double seconds = -1;
    graph.ReconnectSeeker(pin);
    // The value is set back to -1 because a failed GetDuration may already have changed it.
    if (!graph.SeekerConnected() || !graph.GetDuration(seconds))
        seconds = -1;
    // Done on both paths, so the graph's seeker is not left on this pin.
    graph.DisconnectSeeker();
    return seconds;
}

EConversionEnd ConvertToAvi(CDirectShowGraph& graph, CDirectShowWindow& window,
                            CFileInputFilters& chain, const std::string& output,
                            const SAviOutput& settings, double* written)
{
    // Set first, so that the early returns with kNotConnected leave -1 as well.
    if (written != nullptr)
        *written = -1;
    std::unique_ptr<CVideoCompressorFilter> videoEncoder(
        settings.videoCompressor
            ? UFilterUtils::CreateVideoEncoder(&graph, settings.videoCompressor, 0)
            : nullptr);
    std::unique_ptr<CAudioCompressorFilter> audioEncoder(
        settings.audioCompressor
            ? UFilterUtils::CreateAudioEncoder(&graph, settings.audioCompressor, 0)
            : nullptr);
    CAviMultiplexer mux(&graph, "Avi Mux");
    CFileWriterFilter writer(&graph, "File Writer");
    writer.SetFilePath(output.c_str());
    // A compressor that was asked for but cannot be created ends the conversion; it does not fall
    // back to uncompressed output.
    if ((settings.videoCompressor && (!videoEncoder || !videoEncoder->Create())) ||
        (settings.audioCompressor && (!audioEncoder || !audioEncoder->Create())) || !mux.Create() ||
        !writer.Create())
        return EConversionEnd::kNotConnected;

    // One stream: the chain's pin, through the encoder when there is one, into the mux's pin.
    auto connect = [](CFilterPin* pin, CInlineFilter* encoder, CFilterPin* muxPin) {
        // With an encoder the stream takes two connections: the chain's pin into the encoder, then
        // the encoder's output, which replaces pin, into the multiplexer.
        if (encoder != nullptr) {
            if (!pin->Connect(encoder->GetInputPin(), nullptr))
                return false;
            pin = encoder->GetOutputPin();
        }
        return pin->Connect(muxPin, nullptr);
    };
    CFilterPin* video = chain.GetVideoOutPin();
    CFilterPin* audio = chain.GetAudioOutPin();
    // A chain with neither pin has nothing to convert and ends as kNotConnected. With one pin,
    // only that stream is connected; after a failure the remaining connections are not tried.
    bool connected = (video != nullptr || audio != nullptr);
    if (connected && video != nullptr)
        connected = connect(video, videoEncoder.get(), mux.GetVideoInPin());
    if (connected && audio != nullptr)
        connected = connect(audio, audioEncoder.get(), mux.GetAudioInPin());
    if (connected)
        connected = mux.GetOutputPin()->Connect(writer.GetInputPin(), nullptr);
    if (!connected)
        return EConversionEnd::kNotConnected;

    const EConversionEnd end = RunToEnd(graph, window);
    // Read after the graph has stopped but before the multiplexer is released. It is read however
    // the run ended, so a timeout still reports how far the writing came.
    if (written != nullptr && !mux.GetPosition(*written))
        *written = -1;
    // The writer closes its file when it is released.
    writer.Release();
    // The rest follows against the flow of data: the multiplexer, then the encoders that fed it.
    mux.Release();
    if (audioEncoder)
        audioEncoder->Release();
    if (videoEncoder)
        videoEncoder->Release();
    return end;
}

EConversionEnd ConvertToAsf(CDirectShowGraph& graph, CDirectShowWindow& window,
                            CFileInputFilters& chain, const std::string& output,
                            const char* profileName, bool hasAudio)
{
    CAsfWriterFilter writer(&graph, "WMV Writer");
    // Path, profile and audio flag are all set before Create. This one filter takes both streams
    // and writes the file, so no multiplexer or separate file writer follows.
    writer.SetFilePath(output.c_str());
    writer.SetProfileName(profileName);
    writer.SetHasAudio(hasAudio);
    if (!writer.Create())
        return EConversionEnd::kNotConnected;
    CFilterPin* video = chain.GetVideoOutPin();
    // Without hasAudio the chain's sound pin is left unconnected even if it has one.
    CFilterPin* audio = hasAudio ? chain.GetAudioOutPin() : nullptr;
    // Unlike ConvertToAvi, a picture stream is required here, and sound too once hasAudio is set;
    // a missing pin gives kNotConnected.
    if (video == nullptr || !video->Connect(writer.GetVideoInPin(), nullptr) ||
        (hasAudio && (audio == nullptr || !audio->Connect(writer.GetAudioInPin(), nullptr))))
        return EConversionEnd::kNotConnected;
    const EConversionEnd end = RunToEnd(graph, window);
    writer.Release();
    return end;
}

} // namespace graphtest
