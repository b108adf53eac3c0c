/*
 * Owns one input and one output pin around a filter. Subclasses call MakePins in their
 * constructors; until then both getters return null. Release lets go of the pins before the filter
 * but keeps the pin objects for another Create.
 */
#include "graph/wrappers/CInlineFilter.h"

CInlineFilter::CInlineFilter(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name)
{}

CInlineFilter::~CInlineFilter()
{
    // Must precede the deletes, because Release still uses both pins.
    CInlineFilter::Release();
    delete mOutputPin;
    delete mInputPin;
}

void CInlineFilter::MakePins(const char* inputName, const GUID& inputMajor, const char* outputName,
                             const GUID& outputMajor)
{
    // Allows a repeated call, but pointers handed out earlier by the getters become invalid.
    delete mInputPin;
    delete mOutputPin;
    mInputPin = new CFilterPin(this, inputName, true);
    mOutputPin = new CFilterPin(this, outputName, false);
    if (!IsEqualGUID(inputMajor, GUID_NULL))
        mInputPin->SetMediaType(inputMajor, GUID_NULL);
    if (!IsEqualGUID(outputMajor, GUID_NULL))
        mOutputPin->SetMediaType(outputMajor, GUID_NULL);
}

void CInlineFilter::Release()
{
    if (mOutputPin != nullptr)
        mOutputPin->Release();
    if (mInputPin != nullptr)
        mInputPin->Release();
    CDirectShowFilter::Release();
}

CFilterPin* CInlineFilter::GetInputPin() { return mInputPin; }

CFilterPin* CInlineFilter::GetOutputPin() { return mOutputPin; }
