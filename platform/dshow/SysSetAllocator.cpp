/*
 * Raises the request to the given minimums, so asking for 1 buffer with a minimum of 4 requests 4,
 * and then judges what the allocator granted.
 */
#include "platform/dshow/SysSetAllocator.h"

#include <algorithm>

HRESULT SysSetAllocator(IMemAllocator* allocator, const ALLOCATOR_PROPERTIES& request,
                        LONG minBuffers, LONG minBytes, LONG needed)
{
    ALLOCATOR_PROPERTIES wanted = request;
    wanted.cBuffers = std::max(wanted.cBuffers, minBuffers);
    wanted.cbBuffer = std::max(wanted.cbBuffer, minBytes);
    wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr))
        return hr;
    // Compared with needed, not minBytes, so a grant below the request can still pass.
    return actual.cBuffers > 0 && actual.cbBuffer >= needed ? S_OK : E_FAIL;
}
