/*
 * Creates the input pin together with the wrapper; the destructor releases pin and filter before
 * it deletes the pin.
 */
#include "graph/wrappers/COutputFilter.h"

COutputFilter::COutputFilter(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name), mInputPin(new CFilterPin(this, "Input", true))
{}

COutputFilter::~COutputFilter()
{
    COutputFilter::Release();
    delete mInputPin;
}

void COutputFilter::Release()
{
    mInputPin->Release();
    CDirectShowFilter::Release();
}
