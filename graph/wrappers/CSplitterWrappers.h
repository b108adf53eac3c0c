#pragma once
// The splitter wrappers: one class per container parser the engine uses, each a
// CSplitterFilter ("Input", "Video Out", "Audio Out", "Stream Out") created by its class id.
// "system" parsers show the DirectX variant of the creation message when prompting is on; the
// separately installed Ogg splitter and AC-3 parser fail silently. Owned pins as the base;
// thread of the graph; never copied.
#include "graph/wrappers/CSplitterFilter.h"

// The QuickTime movie parser; no chain creates it (movies go through the QuickTime source).
DEFINE_GUID(kClsidQuickTimeSplitter, 0xD51BD5A0, 0x7548, 0x11CF, 0xA5, 0x20, 0x00, 0x80, 0xC7, 0x7E,
            0xF5, 0x8A);

// A splitter of one class id; system: whether a failed creation shows the DirectX message.
class CClassSplitterFilter : public CSplitterFilter {
public:
    CClassSplitterFilter(CDirectShowGraph* graph, const char* name, REFCLSID clsid, bool system);
    virtual ~CClassSplitterFilter();
};

// AVI (1): "Stream Out" is the first output pin whose name (else identifier) holds "Stream",
// whatever it carries.
class CAviSplitter : public CClassSplitterFilter {
public:
    CAviSplitter(CDirectShowGraph* graph, const char* name);
    virtual ~CAviSplitter();
};

#define KT_SPLITTER_WRAPPER(Class)                                                                 \
    class Class : public CClassSplitterFilter {                                                    \
    public:                                                                                        \
        Class(CDirectShowGraph* graph, const char* name);                                          \
        virtual ~Class();                                                                          \
    }

KT_SPLITTER_WRAPPER(CMpeg1Splitter);     // MPEG-1 (2)
KT_SPLITTER_WRAPPER(CMpeg2Splitter);     // MPEG-2 (3)
KT_SPLITTER_WRAPPER(CWavParser);         // WAV (5)
KT_SPLITTER_WRAPPER(CDvLiveSplitter);    // DV (8)
KT_SPLITTER_WRAPPER(CMpeg2Demuxer);      // MPEG-2 through the demultiplexer (14)
KT_SPLITTER_WRAPPER(COggVorbisSplitter); // Ogg (1000), no message
KT_SPLITTER_WRAPPER(CAc3ParserSplitter); // AC-3 (1001), no message
KT_SPLITTER_WRAPPER(CQuickTimeSplitter); // QuickTime movie parser

#undef KT_SPLITTER_WRAPPER
