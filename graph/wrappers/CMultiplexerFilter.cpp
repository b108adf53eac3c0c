/*
 * Creates the three pins and restricts the inputs by major type; the destructor releases
 * everything before it deletes the pins.
 */
#include "graph/wrappers/CMultiplexerFilter.h"

CMultiplexerFilter::CMultiplexerFilter(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name), mVideoInPin(new CFilterPin(this, "Video In", true)),
      mAudioInPin(new CFilterPin(this, "Audio In", true)),
      mOutputPin(new CFilterPin(this, "Output", false))
{
    mVideoInPin->SetMediaType(MEDIATYPE_Video, GUID_NULL);
    mAudioInPin->SetMediaType(MEDIATYPE_Audio, GUID_NULL);
}

CMultiplexerFilter::~CMultiplexerFilter()
{
    // Named with its class because no subclass override runs from here; a subclass that holds
    // interfaces has to drop them in its own destructor.
    CMultiplexerFilter::Release();
    delete mOutputPin;
    delete mVideoInPin;
    delete mAudioInPin;
}

void CMultiplexerFilter::Release()
{
    mOutputPin->Release();
    mVideoInPin->Release();
    mAudioInPin->Release();
    CDirectShowFilter::Release();
}
