#pragma once
// CDirectShowInterface: base of the transport controls and playback panels. It follows one
// graph (borrowed), keeps a 10 ms refresh timer running exactly while that graph holds a
// seeker, and turns the graph's broadcasts into three virtual hooks. Owns its timer.
// User-interface thread only: the timer ticks come through that thread's message loop.
#include "core/CListener.h"
#include "platform/win32/WinTypes.h"

class CDirectShowGraph;

// The refresh tick (the framework timer's broadcast code, kept for the same meaning).
constexpr LONG msgTimerTick = 40002000;

class CDirectShowInterface : public CListener {
public:
    CDirectShowInterface();
    CDirectShowInterface(const CDirectShowInterface&) = delete;
    CDirectShowInterface& operator=(const CDirectShowInterface&) = delete;
    // Detaches from the graph and stops the timer.
    virtual ~CDirectShowInterface();

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // Starts (on) or stops the 10 ms refresh timer.
    virtual void EnableSeeker(bool on);
    // Hooks for subclasses; nothing here.
    virtual void ReflectState() {}
    virtual void ReflectSeeker() {}

    // Nothing for the graph held; else follows the new one (null: none) and re-evaluates the
    // timer and the state.
    void SetGraph(CDirectShowGraph* graph);
    CDirectShowGraph* GetGraph() const { return mGraph; }
    bool IsTimerRunning() const { return mTimerId != 0; }

private:
    static void TimerProc(HWND, UINT, UINT_PTR id, DWORD);

    CDirectShowGraph* mGraph = nullptr; // borrowed
    UINT_PTR mTimerId = 0;              // the running refresh timer; 0 when off
};
