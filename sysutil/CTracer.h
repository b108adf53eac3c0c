#pragma once
// CTracer: the process-wide trace sink; its output is empty in this system. The first tracer
// constructed becomes sTracer until it is destroyed. Made and destroyed on the main thread;
// Trace may be called from any thread (it writes nothing).
#include "platform/win32/WinTypes.h"
#include "sysutil/CLibrary.h"

class CTracer : public CLibrary {
public:
    CTracer();
    ~CTracer() override;

    // Loads nothing; false.
    bool LoadLibraryA() override;
    // Passes the text to sTracer's DebugTrace when a tracer exists.
    static void Trace(const char* text);
    // Writes nothing.
    void DebugTrace(const char* text);

    // The current tracer; borrowed, cleared by its destructor; null when none.
    static CTracer* sTracer;

private:
    DWORD mUnused = 0;
};
