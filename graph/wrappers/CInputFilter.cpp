/*
 * Creates the output pin together with the wrapper; the destructor first releases pin and filter,
 * then deletes the pin.
 */
#include "graph/wrappers/CInputFilter.h"

CInputFilter::CInputFilter(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name), mOutputPin(new CFilterPin(this, "Output", false))
{}

CInputFilter::~CInputFilter()
{
    CInputFilter::Release();
    delete mOutputPin;
}

void CInputFilter::Release()
{
    mOutputPin->Release();
    CDirectShowFilter::Release();
}

CFilterPin* CInputFilter::GetOutputPin() { return mOutputPin; }
