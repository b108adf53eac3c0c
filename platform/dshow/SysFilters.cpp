/*
 * Publishes the system's own filters as in-process COM classes and hooks up the device providers.
 * A static registrar hands RegisterSystemFilters to the COM runtime while the library loads, and
 * SysFiltersInitialize calls the same function directly, so it has to stand being run more than
 * once. Each run passes on a table of hand-written rows and a second one generated from
 * kSysSplitterKinds, while the two device providers are added on the first run only. A row ties a
 * display name and class id to the CreateInstance that builds the filter.
 */
#include "platform/dshow/SysFilters.h"

#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysAcmWrapper.h"
#include "platform/dshow/SysAsfWriter.h"
#include "platform/dshow/SysAudioRenderer.h"
#include "platform/dshow/SysAviMux.h"
#include "platform/dshow/SysCaptureDevices.h"
#include "platform/dshow/SysCdTrackSource.h"
#include "platform/dshow/SysColourConverter.h"
#include "platform/dshow/SysDecoder.h"
#include "platform/dshow/SysDecoderCodecs.h"
#include "platform/dshow/SysDvMux.h"
#include "platform/dshow/SysDvSplitter.h"
#include "platform/dshow/SysEncoder.h"
#include "platform/dshow/SysFileWriter.h"
#include "platform/dshow/SysInfTee.h"
#include "platform/dshow/SysSinkWriter.h"
#include "platform/dshow/SysSmartTee.h"
#include "platform/dshow/SysStreamMux.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "platform/dshow/SysSplitter.h"
#include "platform/dshow/SysTestSources.h"
#include "platform/dshow/SysUnavailableFilter.h"
#include "platform/dshow/SysVideoRenderer.h"

namespace {

// Builds one table row per entry of kSysSplitterKinds by expanding Index. The kind's position is a
// template argument of CreateInstance, so each row gets a creation function of its own that knows
// its kind without being passed anything. With three kinds the expansion would give
// CreateInstance<0>, <1> and <2>. A kind added to kSysSplitterKinds therefore gets its row here
// with no further edit.
template <size_t... Index>
const CFactoryTemplate* SplitterTemplates(std::index_sequence<Index...>)
{
    // Static because the function returns a pointer to it: a local array would be gone before the
    // caller could read it.
    static const CFactoryTemplate templates[] = {
        {kSysSplitterKinds[Index].name, kSysSplitterKinds[Index].clsid,
         &CSysSplitter::CreateInstance<Index>, nullptr, nullptr}...};
    // The array decays to a bare pointer and its length is lost, so the caller has to supply the
    // count itself.
    return templates;
}

// Runs at the first class look-up and again at each SysFiltersInitialize call. Whatever is added
// here must bear being repeated, or go under the once flag below.
void RegisterSystemFilters()
{
    {
        // Rows are told apart by class id, not by name: "Video Renderer" and "WM Video Decoder"
        // both appear twice under different ids. Where one C++ class serves several ids, the id is
        // also a template argument of CreateInstance, so a copied row needs it changed in both
        // places. The decoders add the media kind they handle, which is None for the DMO wrapper.
        static const CFactoryTemplate filterTemplates[] = {
            {u"File Source (Async.)", &CLSID_AsyncReader, CSysFileSource::CreateInstance, nullptr,
             nullptr},
            {u"AVI Decompressor", &CLSID_AVIDec,
             CSysDecoder::CreateInstance<&CLSID_AVIDec, CSysDecoder::Kind::Video>, nullptr,
             nullptr},
            {u"DV Video Decoder", &CLSID_DVVideoCodec,
             CSysDecoder::CreateInstance<&CLSID_DVVideoCodec, CSysDecoder::Kind::Video>, nullptr,
             nullptr},
            {u"MJPEG Decompressor", &CLSID_MjpegDec,
             CSysDecoder::CreateInstance<&CLSID_MjpegDec, CSysDecoder::Kind::Video>, nullptr,
             nullptr},
            {u"MPEG Video Decoder", &CLSID_CMpegVideoCodec,
             CSysDecoder::CreateInstance<&CLSID_CMpegVideoCodec, CSysDecoder::Kind::Video>, nullptr,
             nullptr},
            {u"MPEG Audio Decoder", &CLSID_CMpegAudioCodec,
             CSysDecoder::CreateInstance<&CLSID_CMpegAudioCodec, CSysDecoder::Kind::Audio>, nullptr,
             nullptr},
            {u"MPEG Layer-3 Decoder", &CLSID_Mp3Decoder,
             CSysDecoder::CreateInstance<&CLSID_Mp3Decoder, CSysDecoder::Kind::Audio>, nullptr,
             nullptr},
            {u"Speech Decoder", &CLSID_SpeechDecoder,
             CSysDecoder::CreateInstance<&CLSID_SpeechDecoder, CSysDecoder::Kind::Audio>, nullptr,
             nullptr},
            // FFmpeg's Vorbis and AC-3 decoders, this machine's installed codecs for them.
            {u"Vorbis Audio Decoder", &CLSID_SysVorbisDecoder,
             CSysDecoder::CreateInstance<&CLSID_SysVorbisDecoder, CSysDecoder::Kind::Audio>,
             nullptr, nullptr},
            {u"AC-3 Audio Decoder", &CLSID_SysAc3Decoder,
             CSysDecoder::CreateInstance<&CLSID_SysAc3Decoder, CSysDecoder::Kind::Audio>, nullptr,
             nullptr},
            {u"DMO Wrapper Filter", &CLSID_DMOWrapperFilter,
             CSysDecoder::CreateInstance<&CLSID_DMOWrapperFilter, CSysDecoder::Kind::None>, nullptr,
             nullptr},
            {u"ACM Wrapper", &CLSID_ACMWrapper, CSysAcmWrapper::CreateInstance, nullptr, nullptr},
            {u"Color Space Converter", &CLSID_Colour, CSysColourConverter::CreateInstance, nullptr,
             nullptr},
            {u"Audio Renderer", &CLSID_DSoundRender, CSysAudioRenderer::CreateInstance, nullptr,
             nullptr},
            {u"Video Renderer", &CLSID_VideoRendererDefault,
             CSysVideoRenderer::CreateInstance<&CLSID_VideoRendererDefault>, nullptr, nullptr},
            {u"Video Renderer", &CLSID_VideoRenderer,
             CSysVideoRenderer::CreateInstance<&CLSID_VideoRenderer>, nullptr, nullptr},
            {u"Audio Test", &CLSID_AudioTestSource,
             CSysTestSource::CreateInstance<&CLSID_AudioTestSource, false>, nullptr, nullptr},
            {u"Video Test", &CLSID_VideoTestSource,
             CSysTestSource::CreateInstance<&CLSID_VideoTestSource, true>, nullptr, nullptr},
            {u"Audio Track", &CLSID_SysCdTrackSource, CSysCdTrackSource::CreateInstance, nullptr,
             nullptr},
            {u"AVI Mux", &CLSID_AviDest, CSysAviMux::CreateInstance, nullptr, nullptr},
            {u"WM Video Decoder", &CLSID_WMVideoDecoder,
             CSysUnavailableFilter::CreateInstance<&CLSID_WMVideoDecoder>, nullptr, nullptr},
            {u"WM Video Decoder", &CLSID_WMVideoDecoder2,
             CSysUnavailableFilter::CreateInstance<&CLSID_WMVideoDecoder2>, nullptr, nullptr},
            {u"WM Audio Decoder", &CLSID_WMAudioDecoder,
             CSysUnavailableFilter::CreateInstance<&CLSID_WMAudioDecoder>, nullptr, nullptr},
            // The older Windows Media source's decoders: each takes its own media kind only.
            {u"ACM Handler", &CLSID_AsfAcmHandler,
             CSysDecoder::CreateInstance<&CLSID_AsfAcmHandler, CSysDecoder::Kind::Audio>, nullptr,
             nullptr},
            {u"ICM Handler", &CLSID_AsfIcmHandler,
             CSysDecoder::CreateInstance<&CLSID_AsfIcmHandler, CSysDecoder::Kind::Video>, nullptr,
             nullptr},
            {u"WM ASF Writer", &CLSID_WMAsfWriter, CSysAsfWriter::CreateInstance, nullptr, nullptr},
            {u"DV Splitter", &CLSID_DVSplitter, CSysDvSplitter::CreateInstance, nullptr, nullptr},
            {u"DV Mux", &CLSID_DVMux, CSysDvMux::CreateInstance, nullptr, nullptr},
            {u"Ogg Mux", &CLSID_OggMux, CSysAudioMux::CreateInstance<&CLSID_OggMux>, nullptr,
             nullptr},
            {u"Wav Mux", &CLSID_WavMux, CSysAudioMux::CreateInstance<&CLSID_WavMux>, nullptr,
             nullptr},
            {u"Mp3 Mux", &CLSID_Mp3Mux, CSysAudioMux::CreateInstance<&CLSID_Mp3Mux>, nullptr,
             nullptr},
            {u"Smart Tee", &CLSID_SmartTee, CSysSmartTee::CreateInstance, nullptr, nullptr},
            {u"Infinite Pin Tee", &CLSID_InfTee, CSysInfTee::CreateInstance, nullptr, nullptr},
            {u"QuickTime Movie Parser", &CLSID_QuickTimeParser,
             CSysUnavailableFilter::CreateInstance<&CLSID_QuickTimeParser>, nullptr, nullptr},
            {u"File writer", &CLSID_FileWriter, CSysFileWriter::CreateInstance, nullptr, nullptr},
            {u"File sink", &CLSID_SinkWriter, CSysSinkWriter::CreateInstance, nullptr, nullptr},
        };
        // The count comes from the array itself, so a row can be added or removed without touching
        // this call.
        TemplatesRegisterInProcess(filterTemplates, static_cast<int>(std::size(filterTemplates)));
        // The index sequence and the count both come from kSysSplitterKinds.size(), which keeps
        // the count equal to the number of rows generated.
        TemplatesRegisterInProcess(
            SplitterTemplates(std::make_index_sequence<kSysSplitterKinds.size()>()),
            static_cast<int>(kSysSplitterKinds.size()));
    }
    // Class registration may be repeated to restore a class that was revoked, but the device
    // providers are added once per process. The flag is a function static, so it is ready even
    // when the first call comes early, and call_once makes other threads that arrive together wait
    // until both providers are in.
    static std::once_flag once;
    std::call_once(once, [] {
        DShowAddDeviceProvider(SysPublishCompressors);
        DShowAddDeviceProvider(SysPublishCaptureDevices);
    });
}

// Queues the registration for the first class look-up (no static-order dependence).
struct SystemFilterRegistrar {
    // Only stores the function pointer. No class id or table is touched while static objects are
    // still being constructed.
    SystemFilterRegistrar() { ComAddBuiltinRegistrar(RegisterSystemFilters); }
};
// Exists for its constructor's side effect, which runs when the library's static objects are
// built; nothing reads it afterwards.
const SystemFilterRegistrar kRegistrar;

} // namespace

// Registers on the calling thread, without waiting for a class look-up.
void SysFiltersInitialize() { RegisterSystemFilters(); }
