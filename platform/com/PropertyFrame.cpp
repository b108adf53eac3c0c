/*
 * Hands a property frame request to the installed handler or, with none, walks the pages as if the
 * user had cancelled at once. The handler pointer is the only shared state, and a lock guards its
 * reads and its writes.
 */
#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyPages.h"

namespace {
std::mutex gFrameLock;
PropertyFrameHandler gFrameHandler = nullptr; // guarded by gFrameLock

// The frame with no window: each page is made, given the objects, and let go unchanged.
HRESULT CancelledFrame(const PropertyFrameRequest& request)
{
    for (ULONG i = 0; i < request.pageCount; ++i) {
        IPropertyPage* page = nullptr;
        HRESULT hr = CoCreateInstance(request.pages[i], nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IPropertyPage, reinterpret_cast<void**>(&page));
        // A page that cannot be made is skipped, so one unregistered class neither stops the
        // others nor changes the final S_OK.
        if (FAILED(hr) || !page)
            continue;
        if (SUCCEEDED(page->SetObjects(request.objectCount, request.objects)))
            page->SetObjects(0, nullptr);
        page->Release();
    }
    return S_OK;
}
} // namespace

PropertyFrameHandler SetPropertyFrameHandler(PropertyFrameHandler handler)
{
    std::lock_guard<std::mutex> guard(gFrameLock);
    PropertyFrameHandler previous = gFrameHandler;
    gFrameHandler = handler;
    return previous;
}

HRESULT OleCreatePropertyFrame(HWND owner, UINT, UINT, LPCOLESTR caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages, DWORD,
                               DWORD, void*)
{
    if ((objectCount && !objects) || (pageCount && !pages))
        return E_POINTER;
    PropertyFrameHandler handler;
    {
        // The pointer is copied under the lock and called after it: a handler may stay in a modal
        // frame for long, or call SetPropertyFrameHandler itself, which would deadlock on a held
        // gFrameLock.
        std::lock_guard<std::mutex> guard(gFrameLock);
        handler = gFrameHandler;
    }
    PropertyFrameRequest request{owner,       caption ? std::u16string(caption) : std::u16string(),
                                 objectCount, objects,
                                 pageCount,   pages};
    return handler ? handler(request) : CancelledFrame(request);
}
