/*
 * Specialises the common file chain for individual containers in two ways. Splitter chains differ
 * only in data: a factory function and two ordered lists of decoder type numbers, which the
 * inherited detection walks until one connects. Source-stream chains have no splitter, so they
 * replace ConnectFilters and fall back to the source's own pins wherever the base finds no decoder
 * output. In both, AllocateFilters must run before the pins are asked for, because it makes the
 * wrappers those pins belong to.
 */
#include "graph/input/CFormatInputFilters.h"

#include "graph/input/CAviInputFilters.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/wrappers/CWmvFileSourceFilter.h"
#include "graph/base/UDirectShowUtils.h"

namespace {

CFilterPin* Live(CFilterPin* pin)
{
    return pin != nullptr && pin->GetPin() != nullptr ? pin : nullptr;
}

// Each instantiation is a plain function matching TMakeSplitter, so a constructor can store its
// address and delay making the splitter until AllocateFilters. The caller owns the result.
template <typename T>
CSplitterFilter* MakeSplitter(CDirectShowGraph* graph)
{
    return new T(graph, "Splitter");
}

} // namespace

CSplitterInputFilters::CSplitterInputFilters(CDirectShowGraph* graph, TMakeSplitter makeSplitter,
                                             std::initializer_list<int> videoTypes,
                                             std::initializer_list<int> audioTypes)
    : CFileInputFilters(graph), mMakeSplitter(makeSplitter), mVideoTypes(videoTypes),
      mAudioTypes(audioTypes)
{}

CSplitterInputFilters::~CSplitterInputFilters() = default;

bool CSplitterInputFilters::AllocateFilters()
{
    // The base call makes the file source. Both wrappers are made only when missing, so a repeated
    // Create reuses them.
    CFileInputFilters::AllocateFilters();
    if (mSplitter == nullptr)
        mSplitter = mMakeSplitter(mGraph);
    return true;
}

void CSplitterInputFilters::FillVideoDecoders(CPointerList& list, const GUID&, const GUID&,
                                              const GUID&)
{
    // The pin's media type is ignored: the same types are offered for every pin, in the order
    // given to the constructor.
    for (int type : mVideoTypes)
        AppendTypes(list, {type});
}

void CSplitterInputFilters::FillAudioDecoders(CPointerList& list, const GUID&, const GUID&,
                                              const GUID&)
{
    for (int type : mAudioTypes)
        AppendTypes(list, {type});
}

// Defines the constructor and destructor of one splitter chain. The lists need to live only during
// the constructor call, as the base copies them into vectors.
#define KT_SPLITTER_CHAIN_BODY(Class, Splitter, video, audio)                                      \
    Class::Class(CDirectShowGraph* graph)                                                          \
        : CSplitterInputFilters(graph, &MakeSplitter<Splitter>, video, audio)                      \
    {}                                                                                             \
    Class::~Class() = default;

// The parentheses of KT_LIST keep the commas of a list from being read as separators between the
// arguments of the outer macro.
#define KT_LIST(...)                                                                               \
    std::initializer_list<int> { __VA_ARGS__ }
// The first list is for video, the second for audio, each in trial order: here video tries only
// 10, and audio tries 5, then 4. An empty list, as in the WAV, Ogg and AC-3 chains, means that
// detection finds no video decoder.
KT_SPLITTER_CHAIN_BODY(CMpeg1InputFilters, CMpeg1Splitter, KT_LIST(10), KT_LIST(5, 4))
KT_SPLITTER_CHAIN_BODY(CMpeg2InputFilters, CMpeg2Splitter, KT_LIST(11, 10, 1020),
                       KT_LIST(5, 4, 1020, 1001))
KT_SPLITTER_CHAIN_BODY(CMpeg2DemuxInputFilters, CMpeg2Demuxer, KT_LIST(11, 10, 1020),
                       KT_LIST(5, 4, 1020, 1001))
KT_SPLITTER_CHAIN_BODY(CWavInputFilters, CWavParser, KT_LIST(), KT_LIST(8, 4, 5, 6, 7, 1020, 1001))
KT_SPLITTER_CHAIN_BODY(COggInputFilters, COggVorbisSplitter, KT_LIST(), KT_LIST(1000))
KT_SPLITTER_CHAIN_BODY(CAc3InputFilters, CAc3ParserSplitter, KT_LIST(), KT_LIST(1020, 1001))
#undef KT_LIST
#undef KT_SPLITTER_CHAIN_BODY

// ---- chains whose source delivers the streams

CSourceStreamsInputFilters::CSourceStreamsInputFilters(CDirectShowGraph* graph)
    : CFileInputFilters(graph)
{}

CSourceStreamsInputFilters::~CSourceStreamsInputFilters() = default;

// Replaces the base version entirely, since that one fails without a splitter. There is nothing to
// link first, so each wanted source pin is examined directly.
bool CSourceStreamsInputFilters::ConnectFilters()
{
    mVideoConnected = false;
    mAudioConnected = false;
    if (mSource == nullptr)
        return false;
    CFilterPin* video = mWantVideo ? Live(GetSourceVideoPin()) : nullptr;
    // As in the base, a pin that already offers uncompressed video needs no decoder.
    if (video != nullptr)
        mVideoConnected = PinOffersUncompressedVideo(video) || ConnectVideoDecoder(video);
    CFilterPin* audio = mWantAudio ? Live(GetSourceAudioPin()) : nullptr;
    if (audio != nullptr)
        mAudioConnected = PinOffersPcm(audio) || ConnectAudioDecoder(audio);
    return mVideoConnected || mAudioConnected;
}

CFilterPin* CSourceStreamsInputFilters::GetVideoOutPin()
{
    // With no splitter the base finds a pin only on a connected decoder. Otherwise the source's
    // pin is itself the output, as with uncompressed streams.
    if (CFilterPin* pin = CFileInputFilters::GetVideoOutPin())
        return pin;
    return Live(GetSourceVideoPin());
}

CFilterPin* CSourceStreamsInputFilters::GetAudioOutPin()
{
    if (CFilterPin* pin = CFileInputFilters::GetAudioOutPin())
        return pin;
    return Live(GetSourceAudioPin());
}

bool CSourceStreamsInputFilters::ReadVideoInfo()
{
    // The base reading succeeds only through a decoder here.
    if (CFileInputFilters::ReadVideoInfo())
        return true;
    if (mSource == nullptr)
        return false;
    // The result of this reading is not checked, so in Create only a wanted stream that failed to
    // connect turns mVideoType into kVideoNone.
    ReadPinVideoFormat(GetSourceVideoPin(), mWidth, mHeight, mFrameRate, mAspectRatio);
    return true;
}

bool CSourceStreamsInputFilters::ReadAudioInfo()
{
    if (CFileInputFilters::ReadAudioInfo())
        return true;
    if (mSource == nullptr)
        return false;
    ReadPinBestAudioFormat(GetSourceAudioPin(), mSampleRate, mChannelCount, mBitsPerSample);
    return true;
}

CWmvInputFilters::CWmvInputFilters(CDirectShowGraph* graph) : CSourceStreamsInputFilters(graph) {}

CWmvInputFilters::~CWmvInputFilters() = default;

bool CWmvInputFilters::AllocateFilters()
{
    // The base version is deliberately not called: it would fill mSource with a plain file source,
    // and the pin getters below cast mSource to the reader type.
    if (mSource == nullptr) {
        auto* reader = new CAsfReader(mGraph, "File");
        reader->SetFilePath(mFilePath.c_str());
        mSource = reader;
    }
    return true;
}

void CWmvInputFilters::FillVideoDecoders(CPointerList& list, const GUID&, const GUID&, const GUID&)
{
    // Types are tried from left to right, so 13 comes first and 4 only after the other five have
    // failed to connect.
    AppendTypes(list, {13, 12, 17, 18, 19, 4});
}

void CWmvInputFilters::FillAudioDecoders(CPointerList& list, const GUID&, const GUID&, const GUID&)
{
    AppendTypes(list, {6, 7, 4, 16});
}

CFilterPin* CWmvInputFilters::GetSourceVideoPin()
{
    // The cast is unchecked and relies on AllocateFilters having made mSource. A null mSource
    // stays null through it and gives a null pin.
    auto* reader = static_cast<CWmvFileSourceFilter*>(mSource);
    return reader != nullptr ? reader->GetVideoOutPin() : nullptr;
}

CFilterPin* CWmvInputFilters::GetSourceAudioPin()
{
    auto* reader = static_cast<CWmvFileSourceFilter*>(mSource);
    return reader != nullptr ? reader->GetAudioOutPin() : nullptr;
}

CQuickTimeInputFilters::CQuickTimeInputFilters(CDirectShowGraph* graph)
    : CSourceStreamsInputFilters(graph)
{}

CQuickTimeInputFilters::~CQuickTimeInputFilters() = default;

bool CQuickTimeInputFilters::AllocateFilters()
{
    // As in the Windows Media chain, the base is not called so that mSource has the type the pin
    // getters expect. This class adds no decoder lists, so under detection only streams that are
    // already uncompressed connect.
    if (mSource == nullptr) {
        auto* movie = new CQuickTimeDecoder(mGraph, "File");
        movie->SetFilePath(mFilePath.c_str());
        mSource = movie;
    }
    return true;
}

CFilterPin* CQuickTimeInputFilters::GetSourceVideoPin()
{
    auto* movie = static_cast<CQuickTimeDecoder*>(mSource);
    return movie != nullptr ? movie->GetVideoOutPin() : nullptr;
}

CFilterPin* CQuickTimeInputFilters::GetSourceAudioPin()
{
    auto* movie = static_cast<CQuickTimeDecoder*>(mSource);
    return movie != nullptr ? movie->GetAudioOutPin() : nullptr;
}
