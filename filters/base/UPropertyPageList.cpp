/*
 * Fills a COM page list from class IDs: the array comes from CoTaskMemAlloc, so the caller frees
 * it with CoTaskMemFree, and cElems counts the copies.
 */
#include "filters/base/OutputColorSettings.h"

#include "platform/com/ComRuntime.h"

HRESULT UPropertyPageList::Fill(CAUUID* pages, std::initializer_list<const CLSID*> classes)
{
    if (pages == nullptr)
        return E_POINTER;
    pages->cElems = 0;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * classes.size()));
    if (pages->pElems == nullptr)
        return E_OUTOFMEMORY;
    for (const CLSID* page : classes)
        pages->pElems[pages->cElems++] = *page;
    return S_OK;
}
