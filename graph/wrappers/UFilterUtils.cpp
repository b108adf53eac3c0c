/*
 * Maps media type codes to newly allocated filter wrappers, and answers questions about a video
 * compressor known only by its friendly name. The type factories are plain switches that construct
 * a wrapper without creating its filter, so the caller still has to call Create. The dialog
 * functions go one step further: through one shared helper they make a temporary compressor, put a
 * single question to it and destroy it. The block size needs no filter at all, as it comes from
 * the system's compressor list.
 */
#include "graph/wrappers/UFilterUtils.h"

#include <functional>
#include <memory>

#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/wrappers/CAudioDecoders.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/wrappers/CVideoDecoders.h"

// Each call allocates a new wrapper, which the caller must delete. A null result means there is no
// wrapper for the type, or that index is not 0; it does not tell whether the filter is installed,
// since that shows only at Create.
CSplitterFilter* UFilterUtils::CreateSplitter(CDirectShowGraph* graph, ESplitterType type,
                                              unsigned short index)
{
    if (index != 0)
        return nullptr;
    switch (type) {
    case kSplitterAvi:
        return new CAviSplitter(graph, "AVI Splitter");
    case kSplitterMpeg1:
        return new CMpeg1Splitter(graph, "MPEG-1 Splitter");
    case kSplitterMpeg2:
        return new CMpeg2Splitter(graph, "MPEG-2 Splitter");
    case kSplitterWav:
        return new CWavParser(graph, "WAV Parser");
    case kSplitterDvCamcorder:
        return new CDvLiveSplitter(graph, "DV Splitter");
    case kSplitterMpeg2Demux:
        return new CMpeg2Demuxer(graph, "MPEG-2 Demux");
    case kSplitterOgg:
        return new COggVorbisSplitter(graph, "OGG Vorbis Splitter");
    case kSplitterAc3:
        return new CAc3ParserSplitter(graph, "AC3 Splitter");
    default:
        return nullptr;
    }
}

// Takes the same type codes as CreateSplitter but covers fewer of them: AVI, WAV, DV and OGG can
// be written, while for example kSplitterMpeg1 has a splitter and gives null here.
CMultiplexerFilter* UFilterUtils::CreateMultiplexer(CDirectShowGraph* graph, ESplitterType type,
                                                    unsigned short index)
{
    if (index != 0)
        return nullptr;
    switch (type) {
    case kSplitterAvi:
        return new CAviMultiplexer(graph, "AVI Mux");
    case kSplitterWav:
        return new CWavMultiplexer(graph, "WAV Muax");
    case kSplitterDvCamcorder:
        return new CDvMultiplexer(graph, "DV Mux");
    case kSplitterOgg:
        return new COggVorbisMultiplexer(graph, "OGG Vorbis Mux");
    default:
        return nullptr;
    }
}

CVideoDecoderFilter* UFilterUtils::CreateVideoDecoder(CDirectShowGraph* graph, EVideoType type,
                                                      unsigned short index)
{
    // Index 1 gives null even for a type listed below, so a caller stepping through the
    // alternatives ends after the first.
    if (index != 0)
        return nullptr;
    switch (type) {
    case kVideoAviDecompressor:
        return new CAviDecoder(graph, "Avi Decoder");
    case kVideoDivx:
        return new CDivxDecoder(graph, "Divx Decoder");
    case kVideoDv:
        return new CDvDecoder(graph, "DV Decoder");
    // This wrapper and the next stand for the same filter, so the two cases differ in the class
    // and the name given to the graph.
    case kVideoIndeo32:
        return new CIndeo32Decoder(graph, "Indeo 32 Decoder");
    case kVideoIndeo4:
        return new CIndeo44Decoder(graph, "Indeo 44 Decoder");
    case kVideoIndeo5:
        return new CIndeo51Decoder(graph, "Indeo 51 Decoder");
    case kVideoMjpeg:
        return new CMjpegDecoder(graph, "Mjpeg Decoder");
    case kVideoMpeg1:
        return new CMpeg1Decoder(graph, "MPEG-1 Decoder");
    case kVideoMpeg2:
        return new CMpeg2Decoder(graph, "MPEG-2 Decoder");
    case kVideoMpeg4:
        return new CMpeg4Decoder(graph, "MPEG-4 Decoder");
    // Windows Media video goes to the DMO wrapper; CWMVideoDecoder and CWMVideoDecoder8 are not
    // reached through this switch.
    case kVideoWindowsMedia:
        return new CWMVideoDecoderDmo(graph, "WM Video Decoder DMO");
    // The DMO decoders have type codes of their own, so choosing between them and the plain MPEG-4
    // decoder above is up to the caller's code, not to the index.
    case kVideoMpeg4Dmo:
        return new CMpeg4DecoderDmo(graph, "MPEG-4 Decoder DMO");
    case kVideoMpeg43Dmo:
        return new CMpeg43DecoderDmo(graph, "MPEG-43 Decoder DMO");
    case kVideoMpeg4sDmo:
        return new CMpeg4sDecoderDmo(graph, "MPEG-4s Decoder DMO");
    case kVideoInterVideo:
        return new CInterVideoDecoder(graph, "InterVideo Video Decoder");
    case kVideoFfdMpeg4:
        return new CffdMpeg4Decoder(graph, "ffd MPEG-4 Decoder");
    case kVideoDivxMpeg4:
        return new CDivxMpeg4Decoder(graph, "Divx MPEG-4 Decoder");
    case kVideoXvidMpeg4:
        return new CXvidMpeg4Decoder(graph, "Xvid MPEG-4 Decoder");
    default:
        return nullptr;
    }
}

CAudioDecoderFilter* UFilterUtils::CreateAudioDecoder(CDirectShowGraph* graph, EAudioType type,
                                                      unsigned short index)
{
    if (index != 0)
        return nullptr;
    switch (type) {
    // Two type codes share the ACM converter; the wrapper is not told which of them it was made
    // for.
    case kAudioAcm:
    case kAudioAcm2:
        return new CAcmAudioDecoder(graph, "ACM Converter");
    case kAudioMp3:
        return new CMp3AudioDecoder(graph, "MP3 Decoder");
    case kAudioMpeg:
        return new CMpegAudioDecoder(graph, "MPEG Audio Decoder");
    case kAudioWindowsMedia:
        return new CWMAudioDecoderDmo(graph, "WM Audio Decoder DMO");
    case kAudioWindowsMediaSpeech:
        return new CWMSpeechDecoderDmo(graph, "WM Speech Decoder DMO");
    case kAudioAcelpNet:
        return new CAceLpNetAudioDecoder(graph, "ACELP.Net Decoder");
    case kAudioOggVorbis:
        return new COggVorbisDecoder(graph, "OGG Vorbis Decoder");
    case kAudioAc3:
        return new CAc3AudioDecoder(graph, "AC3 Decoder");
    case kAudioInterVideo:
        return new CInterVideoAudioDecoder(graph, "InterVideo Audio Decoder");
    default:
        return nullptr;
    }
}

// The name serves twice: as the wrapper's name in the graph and as the friendly name by which the
// compressor is looked up. The index is not used, so unlike the type factories this returns a
// wrapper for any value. An unknown name is not noticed here but when Create fails.
CVideoCompressorFilter* UFilterUtils::CreateVideoEncoder(CDirectShowGraph* graph, const char* name,
                                                         unsigned short)
{
    auto* encoder = new CVideoCompressorFilter(graph, name);
    encoder->SetFriendlyName(name);
    return encoder;
}

CAudioCompressorFilter* UFilterUtils::CreateAudioEncoder(CDirectShowGraph* graph, const char* name,
                                                         unsigned short)
{
    auto* encoder = new CAudioCompressorFilter(graph, name);
    encoder->SetFriendlyName(name);
    return encoder;
}

namespace {

// Makes the compressor of that name outside any graph, asks it, and lets it go.
bool AskVideoCompressor(const char* name, const std::function<bool(CVideoCompressorFilter&)>& ask)
{
    // The null graph keeps the compressor out of any graph being built. The unique_ptr deletes the
    // wrapper on every way out, including the early return below.
    std::unique_ptr<CVideoCompressorFilter> encoder(
        UFilterUtils::CreateVideoEncoder(nullptr, name, 0));
    // Create has to come first, as the codec's dialogs interface is fetched there. A false from
    // here looks the same to the caller as a codec that answered no.
    if (!encoder || !encoder->Create())
        return false;
    // The answer is taken before Release, because the question goes through an interface that
    // Release gives up.
    const bool answer = ask(*encoder);
    encoder->Release();
    return answer;
}

} // namespace

bool UFilterUtils::HasAboutDialog(const char* name)
{
    return AskVideoCompressor(
        name, [](CVideoCompressorFilter& encoder) { return encoder.HasAboutDialog(); });
}

void UFilterUtils::PromptVideoAbout(const char* name)
{
    // The result is dropped, so a compressor that cannot be made and a dialog that fails both pass
    // without a sign. The null owner means the dialog has no parent window.
    AskVideoCompressor(
        name, [](CVideoCompressorFilter& encoder) { return encoder.PromptAboutDialog(nullptr); });
}

bool UFilterUtils::HasSettingDialog(const char* name)
{
    return AskVideoCompressor(
        name, [](CVideoCompressorFilter& encoder) { return encoder.HasSettingDialog(); });
}

void UFilterUtils::PromptVideoSetting(const char* name)
{
    // The dialog belongs to a temporary compressor, not to one already in a graph, so settings
    // held only in that instance end with this call.
    AskVideoCompressor(
        name, [](CVideoCompressorFilter& encoder) { return encoder.PromptSettingDialog(nullptr); });
}

// Reads the list the system object already holds, so no compressor is created for it, unlike the
// dialog questions above.
unsigned short UFilterUtils::GetVideoEncoderBlockSize(const char* name)
{
    const CDirectShowSystem* system = CDirectShowSystem::sSystem;
    // Without a system object the lookup is skipped and the compressor counts as unknown.
    const CVideoCompressor* compressor =
        system != nullptr ? system->FindVideoCompressor(name) : nullptr;
    // The fallback of 1 puts no limit on the picture size, since every width and height is a
    // multiple of 1. It also keeps a caller that divides by the result from dividing by zero when
    // the compressor is unknown.
    return compressor != nullptr ? compressor->GetBlockSize() : 1;
}
