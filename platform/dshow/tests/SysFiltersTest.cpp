// The system filters in the process class table: every class the engine creates, and the
// registration that restores a revoked class.
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysFilters.h"
#include "platform/win32/Guid.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;
using kttest::Wide;
using kttest::WriteNamedClip;
using Graph = kttest::SysTestGraph;

namespace {

// Creates filters by class ID and looks at what comes back. The classes of the first list have to
// report the ID they were asked for. Those of the second list can be created and added to a graph
// but have no pins, so nothing can be connected to them while the graph around them still runs.
// The second test changes the class table of the whole process, so it has to leave the class
// restored for tests that run after it.
TEST(SysFilters, EveryClassTheEngineCreatesExists)
{
    const CLSID* working[] = {&CLSID_AsyncReader,
                              &CLSID_AviSplitter,
                              &CLSID_MPEG1Splitter,
                              &CLSID_MMSPLITTER,
                              &CLSID_MPEG2Demultiplexer,
                              &CLSID_WAVEParser,
                              &CLSID_OggSplitter,
                              &CLSID_Ac3Parser,
                              &CLSID_WMAsfReader,
                              &CLSID_WindowsMediaSource,
                              &CLSID_AVIDec,
                              &CLSID_DVVideoCodec,
                              &CLSID_MjpegDec,
                              &CLSID_CMpegVideoCodec,
                              &CLSID_CMpegAudioCodec,
                              &CLSID_Mp3Decoder,
                              &CLSID_SpeechDecoder,
                              &CLSID_DMOWrapperFilter,
                              &CLSID_ACMWrapper,
                              &CLSID_Colour,
                              &CLSID_DSoundRender,
                              &CLSID_VideoRendererDefault,
                              &CLSID_VideoRenderer,
                              &CLSID_AviDest,
                              &CLSID_FileWriter,
                              &CLSID_InfTee,
                              &CLSID_DVSplitter,
                              &CLSID_DVMux,
                              &CLSID_OggMux,
                              &CLSID_WavMux,
                              &CLSID_Mp3Mux,
                              &CLSID_SinkWriter,
                              &CLSID_SmartTee,
                              &CLSID_AsfAcmHandler,
                              &CLSID_AsfIcmHandler,
                              &CLSID_WMAsfWriter};
    // A class missing altogether would make CoCreateInstance fail; these return a filter without
    // pins instead.
    const CLSID* unavailable[] = {&CLSID_WMVideoDecoder, &CLSID_WMVideoDecoder2,
                                  &CLSID_WMAudioDecoder, &CLSID_QuickTimeParser};
    for (const CLSID* clsid : working) {
        SCOPED_TRACE(GuidToString(*clsid));
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        // Starts as zeros, so a GetClassID that fails is compared with a known value.
        CLSID reported{};
        EXPECT_EQ(S_OK, filter->GetClassID(&reported));
        // Catches a class entered in the table under another class's ID.
        EXPECT_EQ(*clsid, reported);
    }
    for (const CLSID* clsid : unavailable) {
        SCOPED_TRACE(GuidToString(*clsid));
        Graph graph;
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        EXPECT_TRUE(SUCCEEDED(graph.builder->AddFilter(filter.get(), u"Unavailable")));
        Ref<IEnumPins> pins;
        ASSERT_EQ(S_OK, filter->EnumPins(pins.out()));
        IPin* pin = nullptr;
        // S_FALSE means fewer pins than asked for, here none, so pin stays null and there is
        // nothing to release.
        EXPECT_EQ(S_FALSE, pins->Next(1, &pin, nullptr)) << "no pin to connect";
        Ref<IPin> none;
        EXPECT_EQ(VFW_E_NOT_FOUND, filter->FindPin(u"Input", none.out()));
        // A filter with no connections must not keep the graph from starting.
        EXPECT_TRUE(SUCCEEDED(graph.control->Run()));
        graph.control->Stop();
    }
}

TEST(SysFilters, InitializeRestoresAClassThatWasRevoked)
{
    Ref<IBaseFilter> before;
    // Shows that the class was there to begin with, so the failure after the revoke is the
    // revoke's doing.
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, before.outVoid()));
    ASSERT_TRUE(ComRevokeClass(CLSID_AviSplitter));
    Ref<IBaseFilter> gone;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IBaseFilter, gone.outVoid())));
    // Runs while only this one class has been taken out, so it has to cope with a table that is
    // otherwise filled and put back what is missing.
    SysFiltersInitialize();
    Ref<IBaseFilter> after;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, after.outVoid()));
}

} // namespace
