#include "platform/dshow/SysFilters.h"

#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysAudioDecoder.h"
#include "platform/dshow/SysAviMux.h"
#include "platform/dshow/SysFileWriter.h"
#include "platform/dshow/SysSplitter.h"
#include "platform/dshow/SysVideoDecoder.h"

namespace {

template <size_t... Index>
const CFactoryTemplate* SplitterTemplates(std::index_sequence<Index...>)
{
    static const CFactoryTemplate templates[] = {
        {SysSplitterKinds()[Index].name, SysSplitterKinds()[Index].clsid, &CSysSplitter::CreateInstance<Index>,
         nullptr, nullptr}...};
    return templates;
}

constexpr size_t kSplitterCount = 9;

void RegisterSystemFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const CFactoryTemplate filterTemplates[] = {
            {u"File Source (Async.)", &CLSID_AsyncReader, CSysFileSource::CreateInstance, nullptr, nullptr},
            {u"AVI Decompressor", &CLSID_AVIDec, CSysVideoDecoder::CreateInstance<&CLSID_AVIDec>, nullptr, nullptr},
            {u"DV Video Decoder", &CLSID_DVVideoCodec, CSysVideoDecoder::CreateInstance<&CLSID_DVVideoCodec>, nullptr,
             nullptr},
            {u"MJPEG Decompressor", &CLSID_MjpegDec, CSysVideoDecoder::CreateInstance<&CLSID_MjpegDec>, nullptr,
             nullptr},
            {u"MPEG Video Decoder", &CLSID_CMpegVideoCodec, CSysVideoDecoder::CreateInstance<&CLSID_CMpegVideoCodec>,
             nullptr, nullptr},
            {u"MPEG Audio Decoder", &CLSID_CMpegAudioCodec, CSysAudioDecoder::CreateInstance<&CLSID_CMpegAudioCodec>,
             nullptr, nullptr},
            {u"MPEG Layer-3 Decoder", &CLSID_Mp3Decoder, CSysAudioDecoder::CreateInstance<&CLSID_Mp3Decoder>, nullptr,
             nullptr},
            {u"Speech Decoder", &CLSID_SpeechDecoder, CSysAudioDecoder::CreateInstance<&CLSID_SpeechDecoder>, nullptr,
             nullptr},
            {u"AVI Mux", &CLSID_AviDest, CSysAviMux::CreateInstance, nullptr, nullptr},
            {u"File writer", &CLSID_FileWriter, CSysFileWriter::CreateInstance, nullptr, nullptr},
        };
        TemplatesRegisterInProcess(filterTemplates, static_cast<int>(std::size(filterTemplates)));
        TemplatesRegisterInProcess(SplitterTemplates(std::make_index_sequence<kSplitterCount>()),
                                   static_cast<int>(std::min(kSplitterCount, SysSplitterKinds().size())));
    });
}

// Queues the registration for the first class look-up (no static-order dependence).
struct SystemFilterRegistrar {
    SystemFilterRegistrar() { ComAddBuiltinRegistrar(RegisterSystemFilters); }
};
const SystemFilterRegistrar kRegistrar;

}  // namespace

void SysFiltersInitialize() { RegisterSystemFilters(); }
