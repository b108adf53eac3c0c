/*
 * Converts a file by building a DirectShow graph by hand, joining its pins, running it to the end
 * and tearing it down. GraphTranscode makes the filters first, then connects them from the input
 * towards the file writer: pictures and sound pass through separate compressors and meet in the
 * multiplexer. A failed creation or connection returns at once through Fail, and the destructor of
 * SConversion releases whatever had been made by then. The working state lives in locals of the
 * call.
 */
#include "graph/bench/GraphTranscode.h"

#include <memory>

#include "graph/wrappers/CCompressorFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/input/UFiltersUtils.h"
#include "platform/com/ComRuntime.h"

namespace graphbench {
namespace {

// Returns false in every case, so a caller can record the reason and leave in one statement; a
// null error drops the text.
bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

// COM for the calling thread while the conversion runs.
class StComScope {
public:
    StComScope() { CoInitialize(nullptr); }
    // Not copyable, since each copy's destructor would call CoUninitialize once more than
    // CoInitialize was called.
    StComScope(const StComScope&) = delete;
    StComScope& operator=(const StComScope&) = delete;
    virtual ~StComScope() { CoUninitialize(); }
};

// The filters of one conversion, released in the order a writer chain releases them.
struct SConversion {
    CDirectShowGraph graph;
    std::unique_ptr<CFileInputFilters> input;
    std::unique_ptr<CVideoCompressorFilter> video;
    std::unique_ptr<CAudioCompressorFilter> audio;
    std::unique_ptr<CAviMultiplexer> mux;
    std::unique_ptr<CFileWriterFilter> writer;

    // Runs on early returns too, so any of the pointers may still be null. The wrapper objects
    // themselves are destroyed after this body, in reverse order of declaration, which keeps graph
    // alive longer than the filters that were given its address.
    ~SConversion()
    {
        graph.Stop();
        for (CDirectShowFilter* filter : {static_cast<CDirectShowFilter*>(writer.get()),
                                          static_cast<CDirectShowFilter*>(mux.get()),
                                          static_cast<CDirectShowFilter*>(audio.get()),
                                          static_cast<CDirectShowFilter*>(video.get())})
            if (filter)
                filter->Release();
        if (input) {
            input->Disconnect();
            input->Release();
        }
        graph.Release();
    }
};

// Waits for the end of the run; false with the reason when it failed or took too long.
bool WaitForEnd(CDirectShowGraph& graph, int timeoutSeconds, std::string* error)
{
    IMediaEvent* events = nullptr;
    if (FAILED(
            graph.GetGraph()->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events))))
        return Fail(error, "the graph has no event queue");
    LONG code = 0;
    // The wait is in milliseconds: the default of 600 seconds becomes 600000. E_ABORT means that
    // this time ran out.
    const HRESULT hr = events->WaitForCompletion(timeoutSeconds * 1000, &code);
    events->Release();
    if (hr == E_ABORT)
        return Fail(error, "the conversion did not complete in time");
    // A successful wait only says that the run ended; code tells how, and an error or user abort
    // also arrives here.
    if (FAILED(hr) || code != EC_COMPLETE)
        return Fail(error, "the graph stopped on an error");
    return true;
}

// The FourCC of the media type a pin is connected with; empty when it is not connected.
std::string ConnectionFourCC(CFilterPin* pin)
{
    IPin* live = pin->GetPin();
    AM_MEDIA_TYPE type{};
    if (live == nullptr || live->ConnectionMediaType(&type) != S_OK)
        return {};
    // Subtypes made from a FourCC keep it in Data1, lowest byte first: 0x56555949 gives 49 59 55
    // 56, "IYUV". Other subtypes still yield four characters, not necessarily readable ones.
    const DWORD code = type.subtype.Data1;
    FreeMediaType(type);
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += static_cast<char>((code >> shift) & 0xFF);
    return text;
}

} // namespace

bool GraphTranscode(const std::string& inputPath, const std::string& outputPath, std::string* error,
                    int timeoutSeconds, SGraphTranscodeFacts* facts)
{
    // Declared before the conversion so that it is destroyed after it: the filters are released
    // while COM is still initialised.
    StComScope com;
    SConversion c;
    if (!c.graph.Create())
        return Fail(error, "no filter graph");
    c.input.reset(UFiltersUtils::TestFileInputFilters(&c.graph, inputPath.c_str(), kSplitterMpeg2,
                                                      kVideoDetect, kAudioDetect));
    if (!c.input || !c.input->GetVideoOutPin() || !c.input->GetAudioOutPin())
        return Fail(error, "the MPEG-2 input chain cannot read " + inputPath);

    // As the AVI writer chain makes them: encoders named by their display names, then the
    // multiplexer and the writer (which deletes an older file first).
    c.video = std::make_unique<CVideoCompressorFilter>(&c.graph, "DV Video Encoder");
    c.video->SetFriendlyName("DV Video Encoder");
    c.video->SetUseInputFrameRate(true);
    c.video->SetFrameRate(c.input->GetFrameRate());
    c.audio = std::make_unique<CAudioCompressorFilter>(&c.graph, "PCM");
    c.audio->SetFriendlyName("PCM");
    c.mux = std::make_unique<CAviMultiplexer>(&c.graph, "Avi Mux");
    c.writer = std::make_unique<CFileWriterFilter>(&c.graph, "File Writer");
    c.writer->SetFilePath(outputPath.c_str());
    if (!c.video->Create() || !c.audio->Create())
        return Fail(error, "the DV or PCM compressor is not in the catalogue");
    if (!c.mux->Create() || !c.writer->Create())
        return Fail(error, "no AVI multiplexer or file writer");

    if (!c.input->GetVideoOutPin()->Connect(c.video->GetInputPin(), nullptr))
        return Fail(error, "the DV compressor refuses the decoded video");
    // Sits between the compressor's two connections: its input is already joined, its output not
    // yet.
    c.video->ApplyInputFrameRate();
    // Filled as soon as this connection exists, so the layout is reported even if a later step
    // fails.
    if (facts)
        facts->videoLayout = ConnectionFourCC(c.video->GetInputPin());
    if (!c.video->GetOutputPin()->Connect(c.mux->GetVideoInPin(), nullptr))
        return Fail(error, "the multiplexer refuses the DV video");
    if (!c.input->GetAudioOutPin()->Connect(c.audio->GetInputPin(), nullptr) ||
        !c.audio->GetOutputPin()->Connect(c.mux->GetAudioInPin(), nullptr))
        return Fail(error, "the PCM audio does not reach the multiplexer");
    if (!c.mux->GetOutputPin()->Connect(c.writer->GetInputPin(), nullptr))
        return Fail(error, "the file writer refuses the multiplexer's output");

    // Done before Play, while the graph is still stopped; with no clock the samples are not held
    // back to their presentation times.
    c.graph.TurnOffReferenceClock();
    if (!c.graph.Play())
        return Fail(error, "the graph does not run");
    // Play returns while the streaming goes on, so the call must block here; leaving sooner would
    // let the destructor stop the graph mid-file.
    return WaitForEnd(c.graph, timeoutSeconds, error);
}

} // namespace graphbench
