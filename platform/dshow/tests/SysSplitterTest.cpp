// The file source and the container splitters over real clips made with FFmpeg: the source
// detects each container, each splitter opens its own and refuses the others, and a graph
// from file to sinks delivers every stream to the end, also for damaged files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "platform/av/Demuxer.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysSplitter.h"
#include "testsupport/TestFilters.h"
#include "platform/win32/TextConversion.h"
#include "testsupport/TempHome.h"

using kttest::Ref;

namespace {

// Each char becomes one UTF-16 unit with no decoding, so a byte above 0x7F would silently turn
// into a wrong character instead of failing.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end()); // test paths are ASCII
}

// The clips, written once for the whole suite.
const std::map<std::string, std::string>& Clips()
{
    // The lambda runs on the first call only, so whichever test asks first pays for the encoding
    // and the later ones reuse the same files.
    static const std::map<std::string, std::string> clips = [] {
        std::map<std::string, std::string> made;
        const std::string folder = kttest::MakeTempDir("sysfilters");
        for (const auto& clip : av::testing::StandardClips()) {
            const std::string path = folder + "/" + clip.name;
            std::string error;
            // A clip that could not be written stays out of the map. A later Clips().at() for that
            // name then throws instead of handing a test a path with nothing behind it.
            if (av::testing::WriteClip(clip.recipe, path, &error))
                made[clip.name] = path;
            else
                ADD_FAILURE() << clip.name << ": " << error;
        }
        return made;
    }();
    return clips;
}

// What each clip is, stated independently of the code under test.
struct Expected {
    // The file name, which is also the key into Clips().
    const char* clip;
    // The subtype that the file source's output pin must offer first for this clip.
    const GUID* subtype;
    const CLSID* splitter; // null: no pull splitter of ours takes it
    // The number of output pins after a successful connection. Where the splitter is null this
    // number is not compared, because the tests then expect no pins.
    int streams;
};
const std::vector<Expected>& ExpectedClips()
{
    // Two tests walk the whole table, so a new row adds a case to both. Its name must be one that
    // StandardClips() writes, or the lookup in Clips() fails.
    static const std::vector<Expected> table = {
        {"uncompressed.avi", &MEDIASUBTYPE_Avi, &CLSID_AviSplitter, 2},
        {"uncompressed-silent.avi", &MEDIASUBTYPE_Avi, &CLSID_AviSplitter, 1},
        {"mjpeg.avi", &MEDIASUBTYPE_Avi, &CLSID_AviSplitter, 2},
        {"dv.avi", &MEDIASUBTYPE_Avi, &CLSID_AviSplitter, 2},
        {"mpeg1.mpg", &MEDIASUBTYPE_MPEG1System, &CLSID_MPEG1Splitter, 2},
        {"mpeg2.mpg", &MEDIASUBTYPE_MPEG2_PROGRAM, &CLSID_MMSPLITTER, 2},
        {"mpeg2-silent.mpg", &MEDIASUBTYPE_MPEG2_PROGRAM, &CLSID_MMSPLITTER, 1},
        {"tone.wav", &MEDIASUBTYPE_WAVE, &CLSID_WAVEParser, 1},
        {"wmv.wmv", &MEDIASUBTYPE_AsfStream, nullptr, 2},
        {"quicktime.mov", &MEDIASUBTYPE_QTMovie, nullptr, 2},
        {"theora.ogg", &MEDIASUBTYPE_OggStream, &CLSID_OggSplitter, 2},
        {"tone.ac3", &MEDIASUBTYPE_DOLBY_AC3, &CLSID_Ac3Parser, 1},
    };
    return table;
}

// The filters that take data through an input pin. The MPEG-2 demultiplexer is listed although no
// row of ExpectedClips() names it: the test treats it as a second owner of the CLSID_MMSPLITTER
// clips.
const std::vector<const CLSID*>& PullSplitters()
{
    static const std::vector<const CLSID*> all = {
        &CLSID_AviSplitter, &CLSID_MPEG1Splitter, &CLSID_MMSPLITTER, &CLSID_MPEG2Demultiplexer,
        &CLSID_WAVEParser,  &CLSID_OggSplitter,   &CLSID_Ac3Parser};
    return all;
}

// A fresh graph with its control and event interfaces, all three being views of one object. Each
// clip gets a graph of its own, so no filter or queued event carries over from the case before.
struct Graph {
    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    Graph()
    {
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, builder.outVoid()));
        builder->QueryInterface(IID_IMediaControl, control.outVoid());
        builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
        Ref<IMediaFilter> filter;
        builder->QueryInterface(IID_IMediaFilter, filter.outVoid());
        // With no reference clock the sinks are not held to the sample times, so a clip runs as
        // fast as its data can be moved.
        filter->SetSyncSource(nullptr);
    }
    // Stops the run before the member references go, also when an ASSERT leaves a test early.
    // Filters a test declares after its graph lose the test's reference first, and the graph's own
    // references keep them alive until here.
    ~Graph()
    {
        if (control.get())
            control->Stop();
    }
    void Add(IBaseFilter* filter, const char16_t* name)
    {
        EXPECT_TRUE(SUCCEEDED(builder->AddFilter(filter, name)));
    }
    // Waits, bounded, for the end of the run: EC_COMPLETE or EC_ERRORABORT; 0 on time-out.
    LONG WaitForEnd(int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            LONG code = 0;
            LONG_PTR p1 = 0, p2 = 0;
            // Takes what is queued without blocking and drops the events that do not end a run.
            // Events read here are gone from the queue, so a later GetEvent sees only what came
            // after them.
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
                events->FreeEventParams(code, p1, p2);
                if (code == EC_COMPLETE || code == EC_ERRORABORT)
                    return code;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Zero cannot be mistaken for an end of the run, since EC_COMPLETE is 1 and EC_ERRORABORT
        // is 3.
        return 0;
    }
};

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. A failed creation is recorded and the function still returns.
Ref<IBaseFilter> Create(REFCLSID clsid)
{
    Ref<IBaseFilter> filter;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     filter.outVoid()));
    return filter;
}

// Enumerates afresh on each call, so the result shows the pins of that moment. The tests use this
// to see outputs appear when the input connects and vanish when it disconnects.
std::vector<Ref<IPin>> OutputPins(IBaseFilter* filter)
{
    std::vector<Ref<IPin>> pins;
    Ref<IEnumPins> all;
    filter->EnumPins(all.out());
    IPin* pin = nullptr;
    while (all->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        pin->QueryDirection(&direction);
        // Next hands over one reference per pin. An output pin's reference moves into its Ref, and
        // an input pin's must be released here or it would leak.
        if (direction == PINDIR_OUTPUT)
            pins.emplace_back(pin);
        else
            pin->Release();
    }
    return pins;
}

// Returns the type the pin lists first, or a default-constructed one when the pin offers nothing,
// so a caller's comparison fails instead of reading a null pointer.
CMediaType FirstType(IPin* pin)
{
    CMediaType type;
    Ref<IEnumMediaTypes> types;
    pin->EnumMediaTypes(types.out());
    AM_MEDIA_TYPE* first = nullptr;
    if (types->Next(1, &first, nullptr) == S_OK) {
        // The assignment copies the format block too, which is why the enumerated type can be
        // freed straight after it.
        type = *first;
        DeleteMediaType(first);
    }
    return type;
}

// A file source loaded with a path and added to the graph.
Ref<IBaseFilter> AddSource(Graph& graph, const std::string& path)
{
    Ref<IBaseFilter> source;
    EXPECT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    return source;
}

// Names no media type, so the two pins settle it between them, and ConnectDirect puts no other
// filter in the path. The result is returned unchecked because some tests want a refusal. E_FAIL
// also covers a filter that has no pin of the expected name.
HRESULT ConnectSplitter(Graph& graph, IBaseFilter* source, IBaseFilter* splitter)
{
    Ref<IPin> out(kttest::PinOf(source, u"Output"));
    Ref<IPin> in(kttest::PinOf(splitter, u"Input"));
    if (!out.get() || !in.get())
        return E_FAIL;
    return graph.builder->ConnectDirect(out.get(), in.get(), nullptr);
}

// Connects every output of the splitter to a sink of its own that takes its type.
std::vector<Ref<IBaseFilter>> AddSinks(Graph& graph, IBaseFilter* splitter,
                                       std::vector<kttest::TestSink*>* sinks)
{
    // These references keep the sinks alive for the caller, who reads the recordings through the
    // raw pointers in sinks. The two lists run in the order of the output pins, so sinks[i]
    // belongs to pin i.
    std::vector<Ref<IBaseFilter>> filters;
    for (auto& pin : OutputPins(splitter)) {
        // The type is read before connecting and becomes the only one the sink is built with, so
        // the connection has to settle on the pin's first choice.
        const CMediaType type = FirstType(pin.get());
        auto* sink = new kttest::TestSink({}, {type});
        filters.emplace_back(kttest::Make(sink));
        sinks->push_back(sink);
        graph.Add(filters.back().get(), u"Sink");
        Ref<IPin> in(kttest::PinOf(filters.back().get(), u"In"));
        EXPECT_EQ(S_OK, graph.builder->ConnectDirect(pin.get(), in.get(), nullptr));
    }
    return filters;
}

} // namespace

TEST(SysFileSource, DetectsEachContainer)
{
    for (const Expected& expected : ExpectedClips()) {
        SCOPED_TRACE(expected.clip);
        // Ends the test with a plain failure when the clip was never written, before at() could
        // throw.
        ASSERT_TRUE(Clips().count(expected.clip));
        Graph graph;
        Ref<IBaseFilter> source = AddSource(graph, Clips().at(expected.clip));
        ASSERT_NE(nullptr, source.get());
        Ref<IPin> out(kttest::PinOf(source.get(), u"Output"));
        ASSERT_NE(nullptr, out.get());
        const CMediaType type = FirstType(out.get());
        EXPECT_EQ(MEDIATYPE_Stream, type.majortype);
        EXPECT_EQ(*expected.subtype, type.subtype);
        // The pull reader hands out the file's bytes as they are on disk.
        Ref<IAsyncReader> reader;
        ASSERT_EQ(S_OK, out->QueryInterface(IID_IAsyncReader, reader.outVoid()));
        LONGLONG total = 0, available = 0;
        ASSERT_EQ(S_OK, reader->Length(&total, &available));
        // A second reader on the same file, outside the graph, gives the size and bytes to compare
        // against.
        auto file = av::OpenFileSource(Clips().at(expected.clip));
        EXPECT_EQ(file->Size(), total);
        std::vector<uint8_t> direct(64), pulled(64);
        size_t done = 0;
        // Reading from the middle shows that the offset is honoured; a reader that ignored it
        // would return the start of the file instead.
        ASSERT_TRUE(file->ReadAt(total / 2, direct.data(), direct.size(), &done));
        EXPECT_EQ(S_OK, reader->SyncRead(total / 2, 64, pulled.data()));
        EXPECT_EQ(direct, pulled);
        // Only 10 bytes are left from this offset, so a request for 64 comes back short. S_FALSE
        // is a success code, hence the exact comparison rather than a test for failure.
        EXPECT_EQ(S_FALSE, reader->SyncRead(total - 10, 64, pulled.data()))
            << "a read past the end is short";
    }
}

TEST(SysFileSource, RefusesMissingFile)
{
    Graph graph;
    Ref<IBaseFilter> source;
    EXPECT_TRUE(
        FAILED(graph.builder->AddSourceFilter(u"/nonexistent/clip.avi", u"File", source.out())));
    // A failed call must not leave a half-loaded filter in the caller's reference.
    EXPECT_EQ(nullptr, source.get());
}

TEST(SysFileSource, RefusesAnythingButARegularFileAtOnce)
{
    const std::string folder = kttest::MakeTempDir();
    const std::string fifo = folder + "/pipe.avi";
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so this is
    // the path on which a careless open would hang.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // A pipe, a directory and a character device: each path exists, so the refusal has to come
    // from the kind of file and not from a failed lookup.
    for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        // The opens run aside, so that one that waits for a writer fails the test instead of
        // hanging it; the bound is a safety net, not a measure.
        std::future<bool> refused = std::async(std::launch::async, [&path] {
            Ref<IBaseFilter> source;
            Ref<IFileSourceFilter> file;
            // Failing to create the filter returns false, so it cannot pass for a refusal of the
            // path.
            if (FAILED(CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IBaseFilter, source.outVoid())) ||
                FAILED(source->QueryInterface(IID_IFileSourceFilter, file.outVoid())))
                return false;
            // Both routes are tried, the filter's Load and the plain OpenFileSource beneath the
            // tests, and both must refuse.
            return FAILED(file->Load(Wide(path).c_str(), nullptr)) &&
                   av::OpenFileSource(path) == nullptr;
        });
        if (refused.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the open waits";
            // O_RDWR opens a FIFO on Linux without waiting for a peer. Without this writer a
            // blocked thread would never finish, and the future's destructor would wait for it
            // forever.
            const int writer = ::open(fifo.c_str(), O_RDWR); // a writer lets the opens go on
            // The writer stays open until the thread is done, because the task opens the path more
            // than once and a later open could block again.
            refused.wait();
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_TRUE(refused.get());
    }
}

// Tries each of the 12 clips with each of the 7 splitters, 84 graphs in all, so a splitter that
// accepts too much is caught as surely as one that fails on its own format.
TEST(SysSplitter, EachOpensItsOwnContainerAndRefusesTheOthers)
{
    for (const Expected& expected : ExpectedClips()) {
        for (const CLSID* splitterId : PullSplitters()) {
            // An MPEG-2 program clip has two owners: for mpeg2.mpg this is true with both
            // CLSID_MMSPLITTER and the demultiplexer. For wmv.wmv the splitter is null, so it is
            // false with all seven.
            const bool own = expected.splitter && (*expected.splitter == *splitterId ||
                                                   (*expected.splitter == CLSID_MMSPLITTER &&
                                                    *splitterId == CLSID_MPEG2Demultiplexer));
            SCOPED_TRACE(std::string(expected.clip) + " with " + GuidToString(*splitterId));
            Graph graph;
            Ref<IBaseFilter> source = AddSource(graph, Clips().at(expected.clip));
            Ref<IBaseFilter> splitter = Create(*splitterId);
            graph.Add(splitter.get(), u"Splitter");
            const HRESULT hr = ConnectSplitter(graph, source.get(), splitter.get());
            EXPECT_EQ(own, SUCCEEDED(hr));
            // A refused connection must also leave no output pins behind, hence the zero.
            EXPECT_EQ(own ? static_cast<size_t>(expected.streams) : 0u,
                      OutputPins(splitter.get()).size());
        }
    }
}

TEST(SysSplitter, AviOutputsAreNamedByStreamAndTypedAsCoded)
{
    Graph graph;
    Ref<IBaseFilter> source = AddSource(graph, Clips().at("mjpeg.avi"));
    Ref<IBaseFilter> splitter = Create(CLSID_AviSplitter);
    graph.Add(splitter.get(), u"Splitter");
    ASSERT_EQ(S_OK, ConnectSplitter(graph, source.get(), splitter.get()));
    const auto pins = OutputPins(splitter.get());
    ASSERT_EQ(2u, pins.size());
    PIN_INFO info{};
    pins[0]->QueryPinInfo(&info);
    // QueryPinInfo returns the owning filter with a reference added, which has to be given back.
    info.pFilter->Release();
    // Streams are numbered from zero with two digits. The seeking test finds its pin by this same
    // name.
    EXPECT_EQ(std::u16string(u"Stream 00"), std::u16string(info.achName));
    const CMediaType video = FirstType(pins[0].get());
    EXPECT_EQ(MEDIATYPE_Video, video.majortype);
    // The splitter passes the coded pictures on, so the subtype names the codec and not a decoded
    // format.
    EXPECT_EQ(MEDIASUBTYPE_MJPG, video.subtype);
    const BITMAPINFOHEADER* header = MediaTypeBitmapHeader(video);
    ASSERT_NE(nullptr, header);
    const auto facts = av::ReadMediaFacts(Clips().at("mjpeg.avi"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, header->biWidth);
    EXPECT_EQ(facts->height, header->biHeight);
    const CMediaType audio = FirstType(pins[1].get());
    EXPECT_EQ(MEDIATYPE_Audio, audio.majortype);
    EXPECT_EQ(MEDIASUBTYPE_PCM, audio.subtype);
    // The size is checked before the cast, since a shorter format block would be read past its
    // end.
    ASSERT_GE(audio.cbFormat, sizeof(WAVEFORMATEX));
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(audio.pbFormat);
    EXPECT_EQ(static_cast<DWORD>(facts->sampleRate), wave->nSamplesPerSec);
    EXPECT_EQ(facts->channels, wave->nChannels);
    // A block is one sample for each channel: with 2 channels of 16 bits, 2 * 16 / 8 = 4 bytes.
    EXPECT_EQ(wave->nChannels * wave->wBitsPerSample / 8, wave->nBlockAlign);

    Ref<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, pins[0]->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
    LONGLONG duration = 0;
    EXPECT_EQ(S_OK, seeking->GetDuration(&duration));
    // Times count units of 100 ns, so 1e7 is one second and the duration may differ by a tenth of
    // a second.
    EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(duration), 0.1e7);
}

TEST(SysSplitter, RunsEveryStreamToTheEnd)
{
    for (const char* name : {"uncompressed.avi", "mpeg2.mpg", "tone.wav", "mpeg1.mpg"}) {
        SCOPED_TRACE(name);
        Graph graph;
        Ref<IBaseFilter> source = AddSource(graph, Clips().at(name));
        const Expected* expected = nullptr;
        // Finds the clip's row for its splitter and stream count. The names in the loop above must
        // be in the table with a splitter, because the result is dereferenced without a check.
        for (const Expected& e : ExpectedClips())
            if (std::string(e.clip) == name)
                expected = &e;
        Ref<IBaseFilter> splitter = Create(*expected->splitter);
        graph.Add(splitter.get(), u"Splitter");
        ASSERT_EQ(S_OK, ConnectSplitter(graph, source.get(), splitter.get()));
        std::vector<kttest::TestSink*> sinks;
        // The result must stay in a variable although nothing reads it, as it holds the sinks'
        // references.
        auto filters = AddSinks(graph, splitter.get(), &sinks);
        ASSERT_EQ(static_cast<size_t>(expected->streams), sinks.size());
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
        graph.control->Stop();
        // What the demuxer reads by itself, stream by stream, is what the pins delivered.
        auto direct = av::Demuxer::OpenFile(Clips().at(name), std::nullopt);
        ASSERT_NE(nullptr, direct);
        // Pins and demuxer streams are paired by position: the i-th usable stream must be the one
        // behind sinks[i]. Unusable streams are left out because they get no pin.
        std::vector<int> streams;
        for (const auto& stream : direct->Streams())
            if (stream.usable)
                streams.push_back(stream.index);
        ASSERT_EQ(streams.size(), sinks.size());
        std::map<int, std::vector<std::vector<uint8_t>>> packets;
        av::MediaPacket packet;
        // The packets of the streams come interleaved, so they are sorted by stream index while
        // each stream keeps its own order.
        while (direct->ReadPacket(&packet) == av::Demuxer::Read::Packet)
            packets[packet.stream].push_back(packet.data);
        const auto facts = av::ReadMediaFacts(Clips().at(name));
        for (size_t i = 0; i < sinks.size(); ++i) {
            std::lock_guard<std::mutex> guard(sinks[i]->lock);
            EXPECT_EQ(1, sinks[i]->endOfStreams);
            const auto& wanted = packets[streams[i]];
            ASSERT_EQ(wanted.size(), sinks[i]->received.size());
            REFERENCE_TIME end = -1;
            for (size_t k = 0; k < wanted.size(); ++k) {
                EXPECT_EQ(wanted[k], sinks[i]->received[k].bytes) << "packet " << k;
                // The largest stop time is kept rather than the last one, since coded pictures
                // that are reordered for decoding need not arrive in order of time.
                end = std::max(end, sinks[i]->received[k].stop);
            }
            // The first sample after a start does not continue earlier data, and the flag tells
            // the receiver so.
            EXPECT_TRUE(sinks[i]->received.front().discontinuity);
            // The last timed packet reaches the end of the clip.
            EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(end), 0.15e7);
        }
    }
}

TEST(SysSplitter, SeekingWhileStoppedStartsLater)
{
    Graph graph;
    Ref<IBaseFilter> source = AddSource(graph, Clips().at("uncompressed-silent.avi"));
    Ref<IBaseFilter> splitter = Create(CLSID_AviSplitter);
    graph.Add(splitter.get(), u"Splitter");
    ASSERT_EQ(S_OK, ConnectSplitter(graph, source.get(), splitter.get()));
    std::vector<kttest::TestSink*> sinks;
    auto filters = AddSinks(graph, splitter.get(), &sinks);
    ASSERT_EQ(1u, sinks.size());
    Ref<IPin> out(kttest::PinOf(splitter.get(), u"Stream 00"));
    Ref<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, out->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
    LONGLONG duration = 0;
    seeking->GetDuration(&duration);
    LONGLONG half = duration / 2;
    // Only the start position moves. The stop position is left alone, so the run goes on from the
    // middle to the end of the clip.
    ASSERT_EQ(S_OK, seeking->SetPositions(&half, AM_SEEKING_AbsolutePositioning, nullptr,
                                          AM_SEEKING_NoPositioning));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    std::lock_guard<std::mutex> guard(sinks[0]->lock);
    const auto facts = av::ReadMediaFacts(Clips().at("uncompressed-silent.avi"));
    // Adding 0.5 rounds to the nearest frame. Two seconds at 25 frames give 50, even if the
    // product comes out as 49.999, which the cast alone would cut to 49.
    const size_t frames = static_cast<size_t>(facts->durationSeconds * facts->frameRate + 0.5);
    // Every frame is a key frame: about half of them remain, timed from the new start.
    EXPECT_NEAR(static_cast<double>(frames) / 2, static_cast<double>(sinks[0]->received.size()),
                1.5);
    // The key frame at or before the new start comes first, timed from it.
    const REFERENCE_TIME frameTime = static_cast<REFERENCE_TIME>(1e7 / facts->frameRate + 0.5);
    // A start inside a frame makes the first time negative. At 25 frames a second, seeking to 1.02
    // s delivers the frame of 1.00 s with the time -200000. A value of -400000 or less would mean
    // that a frame too many was sent.
    EXPECT_LE(sinks[0]->received.front().start, 0);
    EXPECT_GT(sinks[0]->received.front().start, -frameTime);
}

TEST(SysSplitter, DamagedFilesEndWithoutHanging)
{
    const std::string folder = kttest::MakeTempDir("sysfilters-damaged");
    for (const char* name : {"mjpeg.avi", "mpeg2.mpg", "tone.wav"}) {
        const std::string truncated = folder + "/truncated-" + name;
        const std::string corrupt = folder + "/corrupt-" + name;
        ASSERT_TRUE(av::testing::WriteTruncatedCopy(Clips().at(name), truncated, 0.5));
        ASSERT_TRUE(av::testing::WriteCorruptCopy(Clips().at(name), corrupt, 7));
        for (const std::string& path : {truncated, corrupt}) {
            SCOPED_TRACE(path);
            // The row is looked up by the original clip's name, because the damaged copies are not
            // in the table.
            const Expected* expected = nullptr;
            for (const Expected& e : ExpectedClips())
                if (std::string(e.clip) == name)
                    expected = &e;
            Graph graph;
            Ref<IBaseFilter> source = AddSource(graph, path);
            Ref<IBaseFilter> splitter = Create(*expected->splitter);
            graph.Add(splitter.get(), u"Splitter");
            if (FAILED(ConnectSplitter(graph, source.get(), splitter.get())))
                continue; // refused outright: also a clean end
            std::vector<kttest::TestSink*> sinks;
            auto filters = AddSinks(graph, splitter.get(), &sinks);
            ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
            const LONG code = graph.WaitForEnd();
            // A hang shows up here: WaitForEnd gives up after 30 seconds and returns 0, which is
            // neither of the two codes. Ending with an error is as acceptable as completing.
            EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
            graph.control->Stop();
        }
    }
}

TEST(SysSplitter, WindowsMediaReadersLoadOnlyTheirFiles)
{
    for (const CLSID* id : {&CLSID_WMAsfReader, &CLSID_WindowsMediaSource}) {
        SCOPED_TRACE(GuidToString(*id));
        Ref<IBaseFilter> reader = Create(*id);
        EXPECT_EQ(nullptr, Ref<IPin>(kttest::PinOf(reader.get(), u"Input")).get())
            << "a reader has no pull input";
        Ref<IFileSourceFilter> file;
        ASSERT_EQ(S_OK, reader->QueryInterface(IID_IFileSourceFilter, file.outVoid()));
        // The wrong file is tried first on the same filter object that loads the right one below,
        // so a refusal must leave the reader without pins and still able to load.
        EXPECT_TRUE(FAILED(file->Load(Wide(Clips().at("mpeg2.mpg")).c_str(), nullptr)));
        EXPECT_TRUE(OutputPins(reader.get()).empty());
        ASSERT_EQ(S_OK, file->Load(Wide(Clips().at("wmv.wmv")).c_str(), nullptr));
        const auto pins = OutputPins(reader.get());
        ASSERT_EQ(2u, pins.size());
        // The major types are collected and counted so that the test does not depend on which
        // stream comes first.
        std::vector<GUID> majors;
        for (const auto& pin : pins)
            majors.push_back(FirstType(pin.get()).majortype);
        EXPECT_EQ(1, std::count(majors.begin(), majors.end(), MEDIATYPE_Video));
        EXPECT_EQ(1, std::count(majors.begin(), majors.end(), MEDIATYPE_Audio));
        Graph graph;
        // The reader already has its file and its pins when it joins the graph, so no source
        // filter or splitter is needed before it.
        graph.Add(reader.get(), u"File");
        std::vector<kttest::TestSink*> sinks;
        auto filters = AddSinks(graph, reader.get(), &sinks);
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        EXPECT_EQ(EC_COMPLETE, graph.WaitForEnd());
        graph.control->Stop();
        for (kttest::TestSink* sink : sinks) {
            std::lock_guard<std::mutex> guard(sink->lock);
            EXPECT_FALSE(sink->received.empty());
        }
    }
}

TEST(SysSplitter, OutputPinsHeldAcrossAnInputDisconnectStayUsable)
{
    Graph graph;
    Ref<IBaseFilter> source = AddSource(graph, Clips().at("tone.wav"));
    Ref<IBaseFilter> splitter = Create(CLSID_WAVEParser);
    graph.Add(splitter.get(), u"Splitter");
    ASSERT_EQ(S_OK, ConnectSplitter(graph, source.get(), splitter.get()));
    // These references are taken while the input is connected and kept past the disconnect, as an
    // application might do.
    auto held = OutputPins(splitter.get());
    ASSERT_EQ(1u, held.size());
    Ref<IPin> in(kttest::PinOf(splitter.get(), u"Input"));
    ASSERT_EQ(S_OK, graph.builder->Disconnect(in.get()));
    EXPECT_TRUE(OutputPins(splitter.get()).empty()) << "the streams go with the input";
    PIN_INFO info{};
    ASSERT_EQ(S_OK, held[0]->QueryPinInfo(&info)) << "a pin still held is still a live object";
    // The pin still names its filter after leaving the filter's list, and the reference that comes
    // with the answer has to be released.
    info.pFilter->Release();
    EXPECT_EQ(PINDIR_OUTPUT, info.dir);
}

// The graph stops its filters downstream first, so a splitter still streaming meets a stopped
// input or a decommitted allocator: the stream ends there, with no error left in the graph's
// queue for the next run to find.
TEST(SysSplitter, ADownstreamFilterStoppingFirstLeavesNoError)
{
    Graph graph;
    Ref<IBaseFilter> source = AddSource(graph, Clips().at("tone.wav"));
    Ref<IBaseFilter> splitter = Create(CLSID_WAVEParser);
    graph.Add(splitter.get(), u"Splitter");
    ASSERT_EQ(S_OK, ConnectSplitter(graph, source.get(), splitter.get()));
    std::vector<kttest::TestSink*> sinks;
    auto filters = AddSinks(graph, splitter.get(), &sinks);
    ASSERT_EQ(1u, sinks.size());
    {
        // Every buffer stays with the sink, so the splitter soon waits for one.
        std::lock_guard<std::mutex> guard(sinks[0]->lock);
        // Set before Run, so that the very first sample is already kept, and under the lock that
        // also guards the recordings.
        sinks[0]->holdSamples = true;
    }
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    // Locks only for the moment of each look, so the streaming thread can deliver between two
    // polls.
    const auto received = [&] {
        std::lock_guard<std::mutex> guard(sinks[0]->lock);
        return sinks[0]->received.size();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One sample received proves that the splitter is streaming; stopping the sink before that
    // would test nothing.
    ASSERT_GT(received(), 0u);
    // The sink stops alone, as it does first when the graph stops: its allocator is decommitted
    // under the waiting splitter, and any further sample would meet a stopped pin.
    ASSERT_EQ(S_OK, filters[0]->Stop());
    // The order matters: giving the buffers back before the stop would let the splitter carry on,
    // and it would not be waiting when the allocator is decommitted.
    sinks[0]->ReleaseHeld();
    // Watches for one second and expects the time-out value. An event of either kind would end the
    // wait early with its code.
    EXPECT_EQ(0, graph.WaitForEnd(1)) << "neither an error nor a completion comes of it";
    graph.control->Stop();
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Looks through what the stop of the whole graph may have queued after the wait above had
    // emptied the queue.
    while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK)
        EXPECT_NE(EC_ERRORABORT, code);
}
