/*
 * A tracer built while another is registered neither replaces it nor later clears it; traced text
 * goes nowhere.
 */
#include "sysutil/CTracer.h"

CTracer* CTracer::sTracer = nullptr;

CTracer::CTracer() : CLibrary()
{
    if (!sTracer)
        sTracer = this;
}

CTracer::~CTracer()
{
    if (sTracer == this)
        sTracer = nullptr;
}

bool CTracer::LoadLibraryA() { return false; }

void CTracer::Trace(const char* text)
{
    if (sTracer)
        sTracer->DebugTrace(text);
}

void CTracer::DebugTrace(const char* text) { (void)mUnused; }
