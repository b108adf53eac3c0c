/*
 * Wires a Windows Media source to the two handlers by trial connection instead of trusting which
 * source pin is which. AllocateFilters makes the source, CreateFilters creates the filters, and
 * ConnectFilters offers the source pins to the ICM handler first, then gives the ACM handler what
 * is left. The handler wrappers exist from constructor to destructor, so the methods use them
 * without creating them on demand. The output pin getters depend on the connections that
 * ConnectFilters made.
 */
#include "graph/input/CWmvHandlerInputFilters.h"

#include "graph/wrappers/CWmvFileSourceFilter.h"
#include "graph/base/UDirectShowUtils.h"

CWmvHandlerInputFilters::CWmvHandlerInputFilters(CDirectShowGraph* graph)
    : CWmvInputFilters(graph), mIcmHandler(new CAsfIcmHandler(graph, "ICM Handler")),
      mAcmHandler(new CAsfAcmHandler(graph, "ACM Handler"))
{}

CWmvHandlerInputFilters::~CWmvHandlerInputFilters()
{
    // Must come before the deletes, because Release calls through both handler pointers.
    CWmvHandlerInputFilters::Release();
    delete mAcmHandler;
    delete mIcmHandler;
}

bool CWmvHandlerInputFilters::AllocateFilters()
{
    // A source that already exists is kept. The path is handed over only when the source is made,
    // so SetFilePath has to precede Create.
    if (mSource == nullptr) {
        auto* source = new CWmvFileSourceFilter(mGraph, "File");
        source->SetFilePath(mFilePath.c_str());
        mSource = source;
    }
    return true;
}

bool CWmvHandlerInputFilters::CreateFilters()
{
    return CFileInputFilters::CreateFilters() && mIcmHandler != nullptr && mAcmHandler != nullptr &&
           mIcmHandler->Create() && mAcmHandler->Create();
}

bool CWmvHandlerInputFilters::ConnectFilters()
{
    // Cleared first so that an early return or a refused pin cannot leave the result of an earlier
    // attempt.
    mVideoConnected = false;
    mAudioConnected = false;
    if (mSource == nullptr)
        return false;
    CFilterPin* first = GetSourceVideoPin();
    CFilterPin* second = GetSourceAudioPin();
    CFilterPin* remaining = nullptr; // the pin left for audio once video took one
    bool tookPin = false;
    if (mWantVideo && first != nullptr && first->GetPin() != nullptr) {
        bool connected = first->Connect(mIcmHandler->GetInputPin(), nullptr);
        // If the first pin is refused and the second accepted, the first becomes the one left for
        // audio.
        remaining = second;
        if (!connected && second != nullptr && second->GetPin() != nullptr) {
            connected = second->Connect(mIcmHandler->GetInputPin(), nullptr);
            remaining = first;
        }
        if (connected) {
            // Set before decoding is tried: even if no decoder connects, the pin stays taken and
            // audio must use the other one.
            tookPin = true;
            CFilterPin* out = mIcmHandler->GetOutputPin();
            mVideoConnected = PinOffersUncompressedVideo(out) || ConnectVideoDecoder(out);
        }
    }
    if (mWantAudio) {
        bool connected = false;
        if (tookPin) {
            connected = remaining != nullptr && remaining->GetPin() != nullptr &&
                        remaining->Connect(mAcmHandler->GetInputPin(), nullptr);
        } else {
            // Video took no pin, being unwanted or refused, so either pin may carry the audio and
            // both are tried.
            connected = first != nullptr && first->GetPin() != nullptr &&
                        first->Connect(mAcmHandler->GetInputPin(), nullptr);
            if (!connected)
                connected = second != nullptr && second->GetPin() != nullptr &&
                            second->Connect(mAcmHandler->GetInputPin(), nullptr);
        }
        if (connected) {
            CFilterPin* out = mAcmHandler->GetOutputPin();
            mAudioConnected = PinOffersPcm(out) || ConnectAudioDecoder(out);
        }
    }
    // One working stream is enough, even when both were wanted; the two flags tell which one it
    // was.
    return mVideoConnected || mAudioConnected;
}

CFilterPin* CWmvHandlerInputFilters::GetVideoOutPin()
{
    if (CFilterPin* pin = CFileInputFilters::GetVideoOutPin())
        return pin;
    // The handler's output counts only while its input is connected, so an unused handler yields
    // null.
    return mIcmHandler->GetInputPin()->GetConnectedPin() != nullptr ? mIcmHandler->GetOutputPin()
                                                                    : nullptr;
}

CFilterPin* CWmvHandlerInputFilters::GetAudioOutPin()
{
    if (CFilterPin* pin = CFileInputFilters::GetAudioOutPin())
        return pin;
    return mAcmHandler->GetInputPin()->GetConnectedPin() != nullptr ? mAcmHandler->GetOutputPin()
                                                                    : nullptr;
}

void CWmvHandlerInputFilters::Disconnect()
{
    CWmvInputFilters::Disconnect();
    mIcmHandler->GetInputPin()->Disconnect();
    mAcmHandler->GetInputPin()->Disconnect();
}

void CWmvHandlerInputFilters::Release()
{
    mIcmHandler->Release();
    mAcmHandler->Release();
    CWmvInputFilters::Release();
}
