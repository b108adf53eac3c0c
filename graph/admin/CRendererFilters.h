#pragma once
// The playback output chains: CRendererFilters renders the video into the default video renderer
// ("Video"), through a "Video Scaler" (the engine's colour converter) when the picture does not
// connect directly, and the sound into the audio renderer ("Audio"). CAdjustedRendererFilters
// shows the picture resized through the scaler to a set width and height with the given aspect
// ratios and scaling. A chain owns its wrappers; the graph is borrowed. Thread of the graph.
#include "frames/TVideoScaling.h"
#include "graph/output/COutputFilters.h"

class CAudioRenderer;
class CColorConverterFilter;
class CDefaultVideoRenderer;
class CFilterPin;

class CRendererFilters : public COutputFilters {
public:
    // graph: borrowed; must outlive the chain.
    explicit CRendererFilters(CDirectShowGraph* graph);
    // Releases, then deletes the renderer wrappers.
    virtual ~CRendererFilters();

    // Makes the "Video" and "Audio" wrappers; true.
    bool AllocateFilters() override;
    // Creates both renderers; true when at least one was created.
    bool CreateFilters() override;
    // Releases both renderers; releases and deletes the scaler.
    void Release() override;
    // The video renderer to the video pin (through a scaler when that fails), the audio renderer
    // to the audio pin; true when either connected. Either pin may be null.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    void Disconnect() override;

protected:
    // The renderer to the pin directly, else through the scaler; true when connected.
    bool ConnectVideo(CFilterPin* videoPin);
    bool ConnectAudio(CFilterPin* audioPin);
    // The scaler made and created once with its stored settings; null when it cannot be made.
    CColorConverterFilter* MakeScaler();
    // The scaler's input to the pin and the renderer to its output.
    bool ConnectThroughScaler(CFilterPin* videoPin);

    CColorConverterFilter* mVideoScaler = nullptr;   // owned; made only when needed
    CDefaultVideoRenderer* mVideoRenderer = nullptr; // owned
    CAudioRenderer* mAudioRenderer = nullptr;        // owned
};

class CAdjustedRendererFilters : public CRendererFilters {
public:
    explicit CAdjustedRendererFilters(CDirectShowGraph* graph);
    virtual ~CAdjustedRendererFilters();

    // With a width or height of 0 as the plain chain; otherwise the picture always passes the
    // scaler, which is given the target size and ratios once its input is connected.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;

    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetInputAspectRatio(double ratio) { mInputAspectRatio = ratio; }
    void SetOutputAspectRatio(double ratio) { mOutputAspectRatio = ratio; }
    void SetScaling(TVideoScaling scaling) { mScaling = scaling; }

protected:
    bool ConnectAdjustedVideo(CFilterPin* videoPin);

    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 16.0 / 9.0;
    TVideoScaling mScaling = kScaleToFit;
};
