#pragma once
// The audio writer chains, one per output container, each an audio compressor chosen by display
// name, a multiplexer and a file writer: CAviAudioWriterFilters ("Avi Mux"; the file writer
// deletes an existing file first; position from the multiplexer), CMp3WriterFilters ("Mp3 Mux";
// a file writer that keeps an existing file; position from the writer's elapsed stream time),
// COggWriterFilters ("Ogg Mux"; keeps the file; the writer's position) and CWavWriterFilters
// ("Wav Mux"; deletes first; the multiplexer's elapsed stream time). CWmaWriterFilters writes
// Windows Media audio through the "WMV Writer" with its video input off and the chain's profile.
// All connect by the audio-only rule of CAudioOutputFilters (the Windows Media one by its own).
// Each owns what its bases own. Thread of the graph; never copied.
#include <string>

#include "graph/output/CAudioOutputFilters.h"
#include "graph/wrappers/CAsfWriterFilter.h"

class CAudioWriterFilters : public CAudioOutputFilters {
public:
    explicit CAudioWriterFilters(CDirectShowGraph* graph) : CAudioOutputFilters(graph) {}
    virtual ~CAudioWriterFilters() = default;

    // The audio compressor named by the display name.
    bool AllocateFilters() override;

    // Stores a copy (null: empty).
    void SetAudioCodecDisplayName(const char* name) { mAudioCodec = name != nullptr ? name : ""; }
    const std::string& GetAudioCodecDisplayName() const { return mAudioCodec; }

protected:
    std::string mAudioCodec;
};

class CAviAudioWriterFilters : public CAudioWriterFilters {
public:
    explicit CAviAudioWriterFilters(CDirectShowGraph* graph) : CAudioWriterFilters(graph) {}
    bool AllocateFilters() override;
    bool GetPosition(double& seconds) override;
};

class CMp3WriterFilters : public CAudioWriterFilters {
public:
    explicit CMp3WriterFilters(CDirectShowGraph* graph) : CAudioWriterFilters(graph) {}
    bool AllocateFilters() override;
    bool GetPosition(double& seconds) override;
};

class COggWriterFilters : public CAudioWriterFilters {
public:
    explicit COggWriterFilters(CDirectShowGraph* graph) : CAudioWriterFilters(graph) {}
    bool AllocateFilters() override;
    bool GetPosition(double& seconds) override;
};

class CWavWriterFilters : public CAudioWriterFilters {
public:
    explicit CWavWriterFilters(CDirectShowGraph* graph) : CAudioWriterFilters(graph) {}
    bool AllocateFilters() override;
    bool GetPosition(double& seconds) override;
};

class CWmaWriterFilters : public CAudioOutputFilters {
public:
    explicit CWmaWriterFilters(CDirectShowGraph* graph) : CAudioOutputFilters(graph) {}
    // The "WMV Writer" with video off, audio on and the chain's profile.
    bool AllocateFilters() override;
    // The writer's input to the audio pin, else through the ACM converter; then the video view.
    // The audio decides.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    void Disconnect() override;
    bool GetPosition(double& seconds) override;
    // Borrowed; null before AllocateFilters.
    CAsfWriterFilter* GetAsfWriter() const;
};
