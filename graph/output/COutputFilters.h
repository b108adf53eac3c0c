#pragma once
// COutputFilters: base of every output chain, the group of wrappers that carries an input chain's
// video and audio pins to a sink. Its life cycle is fixed: construct on a graph, store settings,
// Create (AllocateFilters makes the wrappers, CreateFilters the filters), Connect, run the graph,
// GetPosition while running, Disconnect, Release, delete. A chain owns every wrapper it makes
// and never the graph (borrowed; must outlive the chain). One chain serves one graph.
// CWriterFilters: the chains that write a file: a video and an audio compressor, a multiplexer
// and a writer (each an owned slot, null while empty), the output path and the has-video and
// has-audio flags. Thread of the graph only; never copied.
#include <string>

#include "graph/wrappers/CCompressorFilters.h"
#include "graph/wrappers/CMultiplexerFilter.h"
#include "graph/wrappers/COutputWrappers.h"

class CDirectShowGraph;
class CFilterPin;

class COutputFilters {
public:
    // graph: borrowed.
    explicit COutputFilters(CDirectShowGraph* graph) : mGraph(graph) {}
    COutputFilters(const COutputFilters&) = delete;
    COutputFilters& operator=(const COutputFilters&) = delete;
    virtual ~COutputFilters() = default;

    // AllocateFilters, then CreateFilters; false at the first failure (what was made stays until
    // Release).
    virtual bool Create() { return AllocateFilters() && CreateFilters(); }
    virtual bool AllocateFilters() { return true; }
    virtual bool CreateFilters() { return true; }
    virtual void Release() {}
    // Wires the chain to the input's pins (borrowed, either may be null).
    virtual bool Connect(CFilterPin* videoPin, CFilterPin* audioPin);
    virtual void Disconnect() {}
    // The sink's position in seconds while the graph runs; false when it cannot tell.
    virtual bool GetPosition(double& seconds);
    // False in every chain.
    virtual bool QueryTime(double& seconds);

    CDirectShowGraph* GetGraph() const { return mGraph; }

protected:
    CDirectShowGraph* mGraph; // borrowed
};

class CWriterFilters : public COutputFilters {
public:
    explicit CWriterFilters(CDirectShowGraph* graph) : COutputFilters(graph) {}
    // Deletes the five slots' wrappers (releasing them).
    virtual ~CWriterFilters();

    // Hands the writer the output path, then creates the video encoder, audio encoder,
    // multiplexer and writer that are present, in that order; false at the first failure.
    bool CreateFilters() override;
    // Releases the writer, multiplexer, audio encoder and video encoder (kept for a new Create).
    void Release() override;
    // Disconnects the writer's input, the multiplexer's inputs and the encoders' inputs.
    void Disconnect() override;
    // Borrowed; null without that encoder.
    virtual CFilterPin* GetVideoEncoderInPin();
    virtual CFilterPin* GetAudioEncoderInPin();

    void SetOutputPath(const char* path) { mOutputPath = path != nullptr ? path : ""; }
    void SetHasVideo(bool hasVideo) { mHasVideo = hasVideo; }
    void SetHasAudio(bool hasAudio) { mHasAudio = hasAudio; }
    const std::string& GetOutputPath() const { return mOutputPath; }
    bool GetHasVideo() const { return mHasVideo; }
    bool GetHasAudio() const { return mHasAudio; }

    // Borrowed; null while the slot is empty. For administrators and tests.
    CVideoCompressorFilter* GetVideoEncoder() const { return mVideoEncoder; }
    CAudioCompressorFilter* GetAudioEncoder() const { return mAudioEncoder; }
    CMultiplexerFilter* GetMultiplexer() const { return mMultiplexer; }
    CFileSinkFilter* GetWriter() const { return mWriter; }

protected:
    CVideoCompressorFilter* mVideoEncoder = nullptr; // owned
    CAudioCompressorFilter* mAudioEncoder = nullptr; // owned
    CMultiplexerFilter* mMultiplexer = nullptr;      // owned
    CFileSinkFilter* mWriter = nullptr;              // owned
    bool mHasVideo = false;
    bool mHasAudio = false; // read by the Windows Media writers only
    std::string mOutputPath;
};
