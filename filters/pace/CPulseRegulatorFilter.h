#pragma once
// CPulseRegulatorFilter: gives a video stream a constant frame rate. Regulating, every output
// frame takes one slot of a fixed grid that starts at the first sample's time after a start:
// a sample spanning k slots is delivered once and repeated k - 1 times (repeats are copies of
// one kept picture, with merged fields for interlaced video), and a sample that reaches no new
// slot is dropped. Passing through, each sample is held until the next arrives and leaves
// ending where the next begins. The first sample after a start carries the type with the
// regulated frame duration.
// Samples arrive and leave on the upstream streaming thread (under the base's receive lock);
// settings come from the user-interface thread while the graph is stopped. Owns its pins, the
// held sample reference and the copy buffer.
#include <vector>

#include "filters/base/CInPlaceVideoFilter.h"
#include "filters/pace/PaceFilterInterfaces.h"

class CPulseRegulatorFilter : public CAnyTypeInPlaceFilter,
                              public IPulseRegulatorSettings2,
                              public ISpecifyPropertyPages {
public:
    explicit CPulseRegulatorFilter(LPUNKNOWN outer);
    virtual ~CPulseRegulatorFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPulseRegulatorSettings2. A rate below 0, infinite or NaN is ignored; 0 takes the
    // input's rate at the next connection (30 when it has none).
    HRESULT SetFrameRate(double framesPerSecond) override;
    HRESULT GetFrameRate(double* framesPerSecond) override;
    HRESULT SetRegulate(bool regulate) override;
    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

    CBasePin* GetPin(int index) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* receivePin) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT StopStreaming() override;

    // The output's position-th proposal: the upstream's type of that position with the
    // regulated frame duration. E_INVALIDARG below 0, VFW_S_NO_MORE_ITEMS past the last.
    HRESULT GetOutputProposal(int position, CMediaType* type);
    // The first type the upstream pin offers that is the same as type apart from its frame
    // duration; false when none (or the input is not connected).
    bool FindUpstreamMatch(const CMediaType& type, CMediaType& match);

    // Fills a repeat with the kept picture, never more than the repeat's buffer holds; the
    // repeat's length becomes what was copied (samples borrowed).
    static LONG FillRepeat(const BYTE* picture, LONG length, IMediaSample* repeat);

    double GetRate() const { return mRate; }
    bool GetRegulate() const { return mRegulate; }

private:
    // Sets the regulated frame duration on the first sample's type after a start.
    void StampType(IMediaSample* sample);
    HRESULT Regulate(IMediaSample* sample);
    HRESULT PassThrough(IMediaSample* sample);
    // Delivers the held sample ending at stop and lets it go.
    HRESULT DeliverHeld(REFERENCE_TIME stop);
    // The start of grid slot i: the grid's origin plus round(i x 1e7 / rate).
    REFERENCE_TIME SlotStart(LONGLONG slot) const;
    void ReleaseHeld();

    double mRate = 0.0; // frames per second; 0 until known
    bool mRegulate = true;
    // Streaming state, guarded by the receive lock (and by the filter lock at Stop).
    IMediaSample* mHeld = nullptr; // a reference while passing through
    REFERENCE_TIME mHeldDuration = 0;
    LONGLONG mNextFrame = 0;   // the first grid slot not yet filled
    bool mGridStarted = false; // the origin is set by the first sample after a start
    REFERENCE_TIME mGridOrigin = 0;
    std::vector<BYTE> mCopy; // the picture repeats are made from
    bool mCopyValid = false; // mCopy holds a picture of the current length
    bool mStampPending = true;
};
