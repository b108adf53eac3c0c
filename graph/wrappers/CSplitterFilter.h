#pragma once
// CSplitterFilter: base of the splitter wrappers: "Input" (input, any type), "Video Out",
// "Audio Out" and "Stream Out" (outputs of the video, audio and stream major types), each found
// by type; subclasses may re-type or tag them and add none. Owns its pins. Thread of the graph.
#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"

class CSplitterFilter : public CDirectShowFilter {
public:
    CSplitterFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CSplitterFilter();
    // "Video Out", "Audio Out", "Stream Out", "Input", then the filter.
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetInputPin() const { return mInputPin; }
    CFilterPin* GetVideoOutPin() const { return mVideoOutPin; }
    CFilterPin* GetAudioOutPin() const { return mAudioOutPin; }
    CFilterPin* GetStreamOutPin() const { return mStreamOutPin; }

protected:
    CFilterPin* mInputPin;     // owned
    CFilterPin* mVideoOutPin;  // owned
    CFilterPin* mAudioOutPin;  // owned
    CFilterPin* mStreamOutPin; // owned
};
