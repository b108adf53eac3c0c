#pragma once
// CMultiplexerFilter: base of the multiplexer wrappers: "Video In" and "Audio In" (inputs of the
// video and audio major types) and "Output" (output, any type). Subclasses re-type the inputs.
// Owns its pins. Thread of the graph only; never copied.
#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"

class CMultiplexerFilter : public CDirectShowFilter {
public:
    CMultiplexerFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CMultiplexerFilter();
    // "Output", "Video In", "Audio In", then the filter.
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetVideoInPin() const { return mVideoInPin; }
    CFilterPin* GetAudioInPin() const { return mAudioInPin; }
    CFilterPin* GetOutputPin() const { return mOutputPin; }

protected:
    CFilterPin* mVideoInPin; // owned
    CFilterPin* mAudioInPin; // owned
    CFilterPin* mOutputPin;  // owned
};
