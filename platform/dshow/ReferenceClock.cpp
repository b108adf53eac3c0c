/*
 * Gives the media runtime its time, either straight from the monotonic system clock or from the
 * progress of audio playback. The renderer reports run start, played pieces and stops into a
 * shared, locked state, and GetTime extrapolates from the last report. Each answer is stored
 * together with its offset from the system time, so the clock neither jumps nor runs back when its
 * source changes.
 */
#include "platform/dshow/ReferenceClock.h"

#include <algorithm>
#include <chrono>

#include "platform/dshow/DShowGuids.h"

REFERENCE_TIME SystemReferenceTime()
{
    // Nanoseconds divided by 100: 1,500 ns give 15 units.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
}

// ---- CBaseReferenceClock

CBaseReferenceClock::CBaseReferenceClock(LPCTSTR name) : CUnknown(name, nullptr) {}

CBaseReferenceClock::~CBaseReferenceClock() = default;

HRESULT CBaseReferenceClock::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IReferenceClock)
        return GetInterface(static_cast<IReferenceClock*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseReferenceClock::AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR* cookie)
{
    // The cookie is cleared so that a caller ignoring the result does not keep a stray value.
    if (cookie)
        *cookie = 0;
    return E_NOTIMPL;
}

HRESULT CBaseReferenceClock::AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE,
                                            DWORD_PTR* cookie)
{
    if (cookie)
        *cookie = 0;
    return E_NOTIMPL;
}

HRESULT CBaseReferenceClock::Unadvise(DWORD_PTR) { return E_NOTIMPL; }

// ---- CSystemClock

IReferenceClock* CSystemClock::Make()
{
    auto* clock = new CSystemClock;
    // Takes the caller's reference; the caller's Release ends the clock.
    clock->NonDelegatingAddRef();
    return clock;
}

CSystemClock::CSystemClock() : CBaseReferenceClock("System clock") {}

CSystemClock::~CSystemClock() = default;

HRESULT CSystemClock::GetTime(REFERENCE_TIME* time)
{
    CheckPointer(time, E_POINTER);
    *time = SystemReferenceTime();
    return S_OK;
}

// ---- CAudioRendererClock

CAudioRendererClock::CAudioRendererClock(std::shared_ptr<SAudioClockState> state)
    : CBaseReferenceClock("Audio renderer clock"), mState(std::move(state))
{}

CAudioRendererClock::~CAudioRendererClock() = default;

HRESULT CAudioRendererClock::GetTime(REFERENCE_TIME* time)
{
    CheckPointer(time, E_POINTER);
    SAudioClockState& state = *mState;
    const REFERENCE_TIME now = SystemReferenceTime();
    std::lock_guard<std::mutex> guard(state.lock);
    REFERENCE_TIME answer = now + state.offset;
    // With runStart 1000, playedEnd 500, playedAt 1400 and now 1450, a playing clock answers 1000
    // + 500 + 50 = 1550.
    if (state.playing)
        answer = state.runStart + state.playedEnd + (now - state.playedAt);
    // A late device report, or another thread that read the system time earlier, could give a
    // smaller value; the last answer is then repeated.
    if (state.answered)
        answer = std::max(answer, state.lastTime);
    state.lastTime = answer;
    state.answered = true;
    // Whichever source it follows next, it continues from here.
    state.offset = answer - now;
    *time = answer;
    return S_OK;
}

void CAudioRendererClock::RunStarted(SAudioClockState& state, REFERENCE_TIME start)
{
    std::lock_guard<std::mutex> guard(state.lock);
    state.runStart = start;
}

void CAudioRendererClock::Played(SAudioClockState& state, REFERENCE_TIME end)
{
    const REFERENCE_TIME now = SystemReferenceTime();
    std::lock_guard<std::mutex> guard(state.lock);
    state.playing = true;
    state.playedEnd = end;
    state.playedAt = now;
}

void CAudioRendererClock::StoppedPlaying(SAudioClockState& state)
{
    const REFERENCE_TIME now = SystemReferenceTime();
    std::lock_guard<std::mutex> guard(state.lock);
    // A second stop in a row must leave the offset alone, because playedAt is out of date by then.
    if (state.playing) {
        // Follow the system time from where the played sound had brought the clock.
        REFERENCE_TIME reached = state.runStart + state.playedEnd + (now - state.playedAt);
        if (state.answered)
            reached = std::max(reached, state.lastTime);
        // If the sound had reached 1550 at system time 1450, the offset becomes 100 and the clock
        // goes on from 1550.
        state.offset = reached - now;
    }
    state.playing = false;
}
