#pragma once
// The output chains of the codec probes, built on a test graph that is connected but never run.
// CVideoCompressorTestFilters: "Color Converter" (the engine's colour converter), "RGB
// Converter", "Video Compressor", "Avi Mux" and a "File Writer" on "test.avi" in the user's
// folder (deleted and made again at each Create); ConnectTest wires a test picture type to the
// compressor directly, else through either converter. CAudioCompressorTestFilters: "Audio
// Compressor" and the four multiplexers ("Wav Mux", "Avi Mux", "Mp3 Mux", "Ogg Mux") that tell
// which containers take its output. Each owns its wrappers; the graph is borrowed. Thread of the
// test graph; never copied.
#include <string>

#include "graph/base/EMediaTypes.h"
#include "graph/output/COutputFilters.h"
#include "graph/wrappers/CConverterFilters.h"

class CVideoCompressorTestFilters : public COutputFilters {
public:
    explicit CVideoCompressorTestFilters(CDirectShowGraph* graph);
    virtual ~CVideoCompressorTestFilters();

    // Names the compressor to find (friendly and moniker display name).
    void SetCompressor(const char* friendlyName, const char* displayName);
    // Hands the compressor wrapper its names.
    bool AllocateFilters() override;
    // "Avi Mux", the "File Writer" on test.avi, then the converters and the compressor; false when
    // the multiplexer, the writer, the system converter or the compressor cannot be made (the
    // engine's colour converter is optional: its route is then not tried).
    bool CreateFilters() override;
    void Release() override;
    void Disconnect() override;
    // The compressor's input to the pin (borrowed) directly, else through "Color Converter" with
    // the type (borrowed), else through "RGB Converter"; false (all disconnected) when none works.
    bool ConnectTest(CFilterPin* pin, const AM_MEDIA_TYPE* type);

    CVideoCompressorFilter* GetCompressor() const { return mCompressor; }
    CAviMultiplexer* GetMultiplexer() const { return mMultiplexer; }
    CFileWriterFilter* GetWriter() const { return mWriter; }

private:
    bool ConnectThrough(CInlineFilter* converter, CFilterPin* pin, const AM_MEDIA_TYPE* type);

    CColorConverterFilter* mColorConverter; // owned
    CColorSpaceConverter* mRgbConverter;    // owned
    CVideoCompressorFilter* mCompressor;    // owned
    CAviMultiplexer* mMultiplexer;          // owned
    CFileWriterFilter* mWriter;             // owned
    std::string mFriendlyName;
    std::string mDisplayName;
};

class CAudioCompressorTestFilters : public COutputFilters {
public:
    explicit CAudioCompressorTestFilters(CDirectShowGraph* graph);
    virtual ~CAudioCompressorTestFilters();

    void SetCompressor(const char* friendlyName, const char* displayName);
    bool AllocateFilters() override;
    // The four multiplexers (failures ignored), then whether the compressor could be made.
    bool CreateFilters() override;
    void Release() override;
    void Disconnect() override;
    // The compressor's input to the pin with the type (both borrowed).
    bool ConnectTest(CFilterPin* pin, const AM_MEDIA_TYPE* type);

    CAudioCompressorFilter* GetCompressor() const { return mCompressor; }
    // The multiplexer of a container: AVI (1), MP3 (2), WAV (5), Ogg (1000); null otherwise.
    CMultiplexerFilter* GetMultiplexer(ESplitterType type) const;

private:
    CAudioCompressorFilter* mCompressor;    // owned
    CWavMultiplexer* mWavMultiplexer;       // owned
    CAviMultiplexer* mAviMultiplexer;       // owned
    CMp3Multiplexer* mMp3Multiplexer;       // owned
    COggVorbisMultiplexer* mOggMultiplexer; // owned
    std::string mFriendlyName;
    std::string mDisplayName;
};
