#pragma once
// The buffers a system filter's output pin asks of its allocator: at least minBuffers buffers of
// at least minBytes bytes (more when the request asks for more), aligned to at least 1 byte.
// S_OK when the allocator gave buffers of at least needed bytes; E_FAIL when it gave less; the
// allocator's error when it refused. The streaming and connecting threads call it.
#include "platform/dshow/DShowInterfaces.h"

HRESULT SysSetAllocator(IMemAllocator* allocator, const ALLOCATOR_PROPERTIES& request,
                        LONG minBuffers, LONG minBytes, LONG needed);
