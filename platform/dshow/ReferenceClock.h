#pragma once
// The reference clocks of the media runtime, in 100 ns units:
// - CSystemClock: the machine's monotonic time; the graph manager's clock when no filter offers
//   one of its own.
// - CAudioRendererClock: the audio renderer's clock. While the renderer plays through a device
//   its time is the run's start plus how far the device has played (between two played pieces
//   it moves on with the system time); otherwise it follows the system time. It never goes
//   back, and it continues where it stood when it switches between the two.
// A clock is its own COM object. The audio renderer and its clock share an SAudioClockState,
// so the clock holds no reference on the renderer (the renderer holds the clock as its sync
// source): no cycle. Any thread may read a clock; the state is guarded by its own mutex, which
// is never held while calling out. Advise notifications are not offered (no filter of the
// system asks for them): E_NOTIMPL.
#include <memory>
#include <mutex>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

// The system time in 100 ns units from an arbitrary origin; never goes back.
REFERENCE_TIME SystemReferenceTime();

class CBaseReferenceClock : public CUnknown, public IReferenceClock {
public:
    explicit CBaseReferenceClock(LPCTSTR name);
    virtual ~CBaseReferenceClock();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event,
                       DWORD_PTR* cookie) override;
    HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                           DWORD_PTR* cookie) override;
    HRESULT Unadvise(DWORD_PTR cookie) override;
};

class CSystemClock final : public CBaseReferenceClock {
public:
    // A new clock with one reference, the caller's.
    static IReferenceClock* Make();
    CSystemClock();
    virtual ~CSystemClock();
    HRESULT GetTime(REFERENCE_TIME* time) override;
};

// What the audio renderer tells its clock (any thread; guarded by lock).
struct SAudioClockState {
    std::mutex lock;
    bool playing = false;         // the device plays and has played a first piece
    REFERENCE_TIME runStart = 0;  // reference time of stream time 0 of the current run
    REFERENCE_TIME playedEnd = 0; // stream time up to which the device has played
    REFERENCE_TIME playedAt = 0;  // system time when it got there
    REFERENCE_TIME offset = 0;    // clock time minus system time while it follows the system
    REFERENCE_TIME lastTime = 0;  // the latest time answered; the clock never goes back
    bool answered = false;        // lastTime holds an answer
};

class CAudioRendererClock final : public CBaseReferenceClock {
public:
    // state: shared with the renderer.
    explicit CAudioRendererClock(std::shared_ptr<SAudioClockState> state);
    virtual ~CAudioRendererClock();
    HRESULT GetTime(REFERENCE_TIME* time) override;

    // The renderer's side (any thread). The run's start (Run); a piece played up to end (the
    // device's completion); the device stopped playing (stop, pause, close, flush).
    static void RunStarted(SAudioClockState& state, REFERENCE_TIME start);
    static void Played(SAudioClockState& state, REFERENCE_TIME end);
    static void StoppedPlaying(SAudioClockState& state);

private:
    std::shared_ptr<SAudioClockState> mState;
};
