/*
 * Each splitter is the common base with its own class id and system flag; the base CSplitterFilter
 * supplies pins and Release. Only the AVI splitter also changes how a pin is found.
 */
#include "graph/wrappers/CSplitterWrappers.h"

CClassSplitterFilter::CClassSplitterFilter(CDirectShowGraph* graph, const char* name,
                                           REFCLSID clsid, bool system)
    : CSplitterFilter(graph, name)
{
    mClsid = clsid;
    mSystemComponent = system;
}

CClassSplitterFilter::~CClassSplitterFilter() = default;

CAviSplitter::CAviSplitter(CDirectShowGraph* graph, const char* name)
    : CClassSplitterFilter(graph, name, CLSID_AviSplitter, true)
{
    // The base looks for this pin by the stream major type; the tag makes the name decide, so a
    // pin called "Stream 00" matches.
    mStreamOutPin->SearchTag("Stream", true);
    mStreamOutPin->SetIndex(-1);
}

CAviSplitter::~CAviSplitter() = default;

// Defines the constructor and destructor that KT_SPLITTER_WRAPPER declares in the header. A new
// splitter needs a line in both places, with the same class name.
#define KT_SPLITTER_WRAPPER_BODY(Class, clsid, system)                                             \
    Class::Class(CDirectShowGraph* graph, const char* name)                                        \
        : CClassSplitterFilter(graph, name, clsid, system)                                         \
    {}                                                                                             \
    Class::~Class() = default;

KT_SPLITTER_WRAPPER_BODY(CMpeg1Splitter, CLSID_MPEG1Splitter, true)
KT_SPLITTER_WRAPPER_BODY(CMpeg2Splitter, CLSID_MMSPLITTER, true)
KT_SPLITTER_WRAPPER_BODY(CWavParser, CLSID_WAVEParser, true)
KT_SPLITTER_WRAPPER_BODY(CDvLiveSplitter, CLSID_DVSplitter, true)
KT_SPLITTER_WRAPPER_BODY(CMpeg2Demuxer, CLSID_MPEG2Demultiplexer, true)
KT_SPLITTER_WRAPPER_BODY(COggVorbisSplitter, CLSID_OggSplitter, false)
KT_SPLITTER_WRAPPER_BODY(CAc3ParserSplitter, CLSID_Ac3Parser, false)
KT_SPLITTER_WRAPPER_BODY(CQuickTimeSplitter, kClsidQuickTimeSplitter, true)

#undef KT_SPLITTER_WRAPPER_BODY
