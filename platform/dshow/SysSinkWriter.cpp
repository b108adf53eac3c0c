/*
 * A file writer that also reports how far it has come, in seconds, through IPassTime; everything
 * else is left to its base class.
 */
#include "platform/dshow/SysSinkWriter.h"

CUnknown* CSysSinkWriter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysSinkWriter(outer, result);
}

CSysSinkWriter::CSysSinkWriter(LPUNKNOWN outer, HRESULT* result)
    : CSysFileWriter("File sink", CLSID_SinkWriter, u"Input", true, outer, result)
{}

CSysSinkWriter::~CSysSinkWriter() = default;

HRESULT CSysSinkWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IPassTime)
        return GetInterface(static_cast<IPassTime*>(this), ppv);
    return CSysFileWriter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysSinkWriter::GetPassTime(double* seconds)
{
    CheckPointer(seconds, E_POINTER);
    *seconds = static_cast<double>(SeekingPosition()) * 1e-7;
    return S_OK;
}
