#include "graph/wrappers/CSplitterFilter.h"

CSplitterFilter::CSplitterFilter(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name), mInputPin(new CFilterPin(this, "Input", true)),
      mVideoOutPin(new CFilterPin(this, "Video Out", false)),
      mAudioOutPin(new CFilterPin(this, "Audio Out", false)),
      mStreamOutPin(new CFilterPin(this, "Stream Out", false))
{
    mVideoOutPin->SetMediaType(MEDIATYPE_Video, GUID_NULL);
    mAudioOutPin->SetMediaType(MEDIATYPE_Audio, GUID_NULL);
    mStreamOutPin->SetMediaType(MEDIATYPE_Stream, GUID_NULL);
}

CSplitterFilter::~CSplitterFilter()
{
    CSplitterFilter::Release();
    delete mStreamOutPin;
    delete mVideoOutPin;
    delete mAudioOutPin;
    delete mInputPin;
}

void CSplitterFilter::Release()
{
    // Every output before the input: a splitter may delete its outputs once its input is
    // disconnected, and no wrapper may still hold one of them then.
    mVideoOutPin->Release();
    mAudioOutPin->Release();
    mStreamOutPin->Release();
    mInputPin->Release();
    CDirectShowFilter::Release();
}
