#pragma once
// The wrappers at the output end of a graph: the multiplexers (AVI, DV, MP3, Ogg, WAV), the file
// writers (the system's own file sink and the DirectShow file writer), the renderers and the two
// tees that split a stream into a preview and a capture branch. Each owns its pins and the
// interfaces it holds (one reference each, from Create to Release). Thread of the graph; never
// copied.
#include <string>

#include "graph/wrappers/CMultiplexerFilter.h"
#include "graph/wrappers/COutputFilter.h"
#include "platform/dshow/CompressionInterfaces.h"

DEFINE_GUID(kClsidAviMux, 0xE2510970, 0xF137, 0x11CE, 0x8B, 0x67, 0x00, 0xAA, 0x00, 0xA3, 0xF1,
            0xA6);
DEFINE_GUID(kClsidDvMux, 0x129D7E40, 0xC10D, 0x11D0, 0xAF, 0xB9, 0x00, 0xAA, 0x00, 0xB6, 0x7A,
            0x42);
DEFINE_GUID(kClsidMp3Multiplexer, 0x82EE0F98, 0xEF8B, 0x435C, 0x87, 0x32, 0xF8, 0x3A, 0xF7, 0x59,
            0xB1, 0x4D);
DEFINE_GUID(kClsidOggVorbisMux, 0x8CAE96B7, 0x85B1, 0x4605, 0xB2, 0x3C, 0x17, 0xFF, 0x52, 0x62,
            0xB2, 0x96);
DEFINE_GUID(kClsidWavMultiplexer, 0x34D08FDA, 0xF970, 0x493B, 0xBF, 0x28, 0xA2, 0xC1, 0xB9, 0x60,
            0xC6, 0xA6);
DEFINE_GUID(kClsidSinkWriter, 0x9F4D0519, 0xBAD1, 0x488E, 0x9E, 0xAF, 0xCF, 0xB6, 0x8B, 0xC4, 0x46,
            0xD2);
DEFINE_GUID(kClsidFileWriter, 0x8596E5F0, 0x0DA5, 0x11D0, 0xBD, 0x21, 0x00, 0xA0, 0xC9, 0x11, 0xCE,
            0x86);
DEFINE_GUID(kClsidDSoundRender, 0x79376820, 0x07D0, 0x11CF, 0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7,
            0x97, 0x67);
DEFINE_GUID(kClsidVideoRendererDefault, 0x6BC1CFFA, 0x8FC1, 0x4261, 0xAC, 0x22, 0xCF, 0xB4, 0xCC,
            0x38, 0xDB, 0x50);
DEFINE_GUID(kClsidVideoRenderer, 0x70E102B0, 0x5556, 0x11CE, 0x97, 0xC0, 0x00, 0xAA, 0x00, 0x55,
            0x59, 0x5A);
DEFINE_GUID(kClsidSmartTee, 0xCC58E280, 0x8AA1, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61,
            0xC5);
DEFINE_GUID(kClsidInfTee, 0xF8388A40, 0xD5BB, 0x11D0, 0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56,
            0x8E);

// ---- multiplexers ("Video In", "Audio In", "Output")

// The AVI multiplexer: both inputs of any type and looked up again while unconnected (the
// filter adds an input as each one connects). Create fails when the filter does not answer
// IConfigInterleaving.
class CAviMultiplexer : public CMultiplexerFilter {
public:
    CAviMultiplexer(CDirectShowGraph* graph, const char* name);
    virtual ~CAviMultiplexer();
    bool Create() override;
};

class CDvMultiplexer : public CMultiplexerFilter {
public:
    CDvMultiplexer(CDirectShowGraph* graph, const char* name);
    virtual ~CDvMultiplexer();
};

// An audio-only multiplexer of one class id whose "Audio In" takes any type.
class CAudioMultiplexer : public CMultiplexerFilter {
public:
    CAudioMultiplexer(CDirectShowGraph* graph, const char* name, REFCLSID clsid, bool own);
    virtual ~CAudioMultiplexer();
};

class CMp3Multiplexer : public CAudioMultiplexer {
public:
    CMp3Multiplexer(CDirectShowGraph* graph, const char* name);
    virtual ~CMp3Multiplexer();
};

class COggVorbisMultiplexer : public CAudioMultiplexer {
public:
    COggVorbisMultiplexer(CDirectShowGraph* graph, const char* name);
    virtual ~COggVorbisMultiplexer();
};

class CWavMultiplexer : public CAudioMultiplexer {
public:
    CWavMultiplexer(CDirectShowGraph* graph, const char* name);
    virtual ~CWavMultiplexer();
};

// ---- file writers ("Input")

// Writes one file through IFileSinkFilter: the system's own file sink. The file is not deleted
// first.
class CFileSinkFilter : public COutputFilter {
public:
    CFileSinkFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CFileSinkFilter();
    // Stores a copy of the path (null: empty), used at the next Create.
    void SetFilePath(const char* path);
    const char* GetFilePath() const { return mFilePath.c_str(); }
    // False when the filter cannot be made, has no file sink or refuses the file name.
    bool Create() override;
    void Release() override;

protected:
    std::string mFilePath;
    IFileSinkFilter* mFileSink = nullptr; // one reference while created
};

// The DirectShow file writer: deletes the file at the path first, so that nothing of an older,
// longer file remains.
class CFileWriterFilter : public CFileSinkFilter {
public:
    CFileWriterFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CFileWriterFilter();
    bool Create() override;
};

// ---- renderers ("Input")

class CAudioRenderer : public COutputFilter {
public:
    CAudioRenderer(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioRenderer();
};

// The default video renderer, else the plain one.
class CDefaultVideoRenderer : public COutputFilter {
public:
    CDefaultVideoRenderer(CDirectShowGraph* graph, const char* name);
    virtual ~CDefaultVideoRenderer();
};

class CVideoRenderer : public COutputFilter {
public:
    CVideoRenderer(CDirectShowGraph* graph, const char* name);
    virtual ~CVideoRenderer();
};

// ---- tees ("Input", "Preview", "Capture", any type)

// What both tees share: the three pins and the capture pin's stream control.
class CTeeBase : public CDirectShowFilter {
public:
    CTeeBase(CDirectShowGraph* graph, const char* name);
    // Deletes the three pins.
    virtual ~CTeeBase();
    // The stream control, "Capture", "Preview", "Input", then the filter.
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetInputPin() const { return mInputPin; }
    CFilterPin* GetPreviewPin() const { return mPreviewPin; }
    CFilterPin* GetCapturePin() const { return mCapturePin; }
    // Borrowed, no reference added; null before Create, after Release or when not answered.
    IAMStreamControl* GetStreamControl() const { return mStreamControl; }

protected:
    // Takes the capture pin's stream control; false when there is none.
    bool TakeStreamControl();

    CFilterPin* mInputPin;                      // owned
    CFilterPin* mPreviewPin;                    // owned
    CFilterPin* mCapturePin;                    // owned
    IAMStreamControl* mStreamControl = nullptr; // one reference while created
};

// The smart tee: Create fails (released) unless the capture pin answers IAMStreamControl.
class CSmartTeeFilter : public CTeeBase {
public:
    CSmartTeeFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CSmartTeeFilter();
    bool Create() override;
};

// The infinite pin tee: outputs "Output1" (preview) and "Output2" (capture) by name; the stream
// control is kept when the capture pin answers it.
class CTeeFilter : public CTeeBase {
public:
    CTeeFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CTeeFilter();
    bool Create() override;
};
