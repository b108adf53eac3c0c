#pragma once
// The video writer chains used for conversion. CVideoWriterFilters adds the display names of the
// video and audio compressors and answers IsDv from the compressor (or, before it is made, from
// the system object's compressor list). CAviVideoWriterFilters writes an AVI file: the two
// compressors (each added under its display name), "Avi Mux" and the "File Writer", which
// deletes an existing file of the output path when it is created; its position is the
// multiplexer's. CWmvWriterFilters writes a Windows Media file through the "WMV Writer" (the ASF
// writer) with the chain's profile: no compressors, scaler, regulator or multiplexer; its
// position is the writer's. Each owns what its bases own. Thread of the graph; never copied.
#include <string>

#include "graph/output/CVideoOutputFilters.h"
#include "graph/wrappers/CAsfWriterFilter.h"

class CVideoWriterFilters : public CVideoOutputFilters {
public:
    explicit CVideoWriterFilters(CDirectShowGraph* graph) : CVideoOutputFilters(graph) {}
    virtual ~CVideoWriterFilters() = default;

    // The compressor's own answer when it exists, else the DV flag of the compressor of that
    // display name in the system object's list (false without either).
    bool IsDv() override;

    // Store copies (null: empty).
    void SetVideoCodecDisplayName(const char* name) { mVideoCodec = name != nullptr ? name : ""; }
    void SetAudioCodecDisplayName(const char* name) { mAudioCodec = name != nullptr ? name : ""; }
    const std::string& GetVideoCodecDisplayName() const { return mVideoCodec; }
    const std::string& GetAudioCodecDisplayName() const { return mAudioCodec; }

protected:
    std::string mVideoCodec;
    std::string mAudioCodec;
};

class CAviVideoWriterFilters : public CVideoWriterFilters {
public:
    explicit CAviVideoWriterFilters(CDirectShowGraph* graph) : CVideoWriterFilters(graph) {}
    virtual ~CAviVideoWriterFilters() = default;

    // The scaler and regulator rules, then the compressors, "Avi Mux" and "File Writer".
    bool AllocateFilters() override;
    bool GetPosition(double& seconds) override;
};

class CWmvWriterFilters : public CVideoOutputFilters {
public:
    explicit CWmvWriterFilters(CDirectShowGraph* graph) : CVideoOutputFilters(graph) {}
    virtual ~CWmvWriterFilters() = default;

    // Only the "WMV Writer": video on, audio when has-audio is set, the chain's profile.
    bool AllocateFilters() override;
    // The writer's "Video" input to the video pin decides; the audio goes to "Audio", through the
    // ACM converter when the writer refuses it as it is, and never fails the chain.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    // Also the writer's "Video" and "Audio" inputs.
    void Disconnect() override;
    // The pin itself: no scaler, no regulator.
    CFilterPin* PassScaler(CFilterPin* pin) override;
    CFilterPin* PrepareVideo(CFilterPin* pin) override;
    bool GetPosition(double& seconds) override;
    // Borrowed; null before AllocateFilters.
    CAsfWriterFilter* GetAsfWriter() const;
};
