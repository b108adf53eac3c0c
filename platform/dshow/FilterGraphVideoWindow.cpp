// The filter graph manager's video window and basic video (IVideoWindow, IBasicVideo): each call
// is forwarded to the first member filter that has the interface (the video renderer), outside
// the graph's lock; E_NOINTERFACE when no member has it.
#include "platform/dshow/FilterGraph.h"

// Call with mLock held, since it walks mMembers. The result is typed IUnknown but holds the very
// pointer that QueryInterface gave for riid, which is why KT_FORWARD may cast it straight back to
// that interface. It carries a reference for the caller, which keeps the filter alive if it leaves
// the graph between the unlock and the forwarded call.
IUnknown* CFilterGraph::FindInterfaceLocked(REFIID riid)
{
    // The order of mMembers decides: with two video renderers in the graph, only the first one is
    // reached.
    for (Member& member : mMembers) {
        IUnknown* found = nullptr;
        if (SUCCEEDED(member.filter->QueryInterface(riid, reinterpret_cast<void**>(&found))) &&
            found)
            return found;
    }
    return nullptr;
}

// Forwards one call to the first filter with the interface; E_NOINTERFACE when none has it.
#define KT_FORWARD(Interface, call)                                                                \
    Interface* target = nullptr;                                                                   \
    {                                                                                              \
        CAutoLock lock(&mLock);                                                                    \
        target = static_cast<Interface*>(FindInterfaceLocked(IID_##Interface));                    \
    }                                                                                              \
    if (!target)                                                                                   \
        return E_NOINTERFACE;                                                                      \
    HRESULT hr = target->call;                                                                     \
    target->Release();                                                                             \
    return hr

// The macro declares target and hr and ends in a return, so it has to be the whole body of a
// method. The string is passed on as it came; the graph neither copies nor frees it.
HRESULT CFilterGraph::put_Caption(BSTR v) { KT_FORWARD(IVideoWindow, put_Caption(v)); }
// The filter writes the result through v. When no filter is found, the graph leaves *v as the
// caller had it, so the HRESULT must be checked before the value is used.
HRESULT CFilterGraph::get_Caption(BSTR* v) { KT_FORWARD(IVideoWindow, get_Caption(v)); }
// The graph keeps no copy of what is set here and searches anew on each call. A style set before a
// renderer joins returns E_NOINTERFACE and isn't replayed to it later.
HRESULT CFilterGraph::put_WindowStyle(LONG v) { KT_FORWARD(IVideoWindow, put_WindowStyle(v)); }
HRESULT CFilterGraph::get_WindowStyle(LONG* v) { KT_FORWARD(IVideoWindow, get_WindowStyle(v)); }
HRESULT CFilterGraph::put_WindowStyleEx(LONG v) { KT_FORWARD(IVideoWindow, put_WindowStyleEx(v)); }
HRESULT CFilterGraph::get_WindowStyleEx(LONG* v) { KT_FORWARD(IVideoWindow, get_WindowStyleEx(v)); }
HRESULT CFilterGraph::put_AutoShow(LONG v) { KT_FORWARD(IVideoWindow, put_AutoShow(v)); }
HRESULT CFilterGraph::get_AutoShow(LONG* v) { KT_FORWARD(IVideoWindow, get_AutoShow(v)); }
HRESULT CFilterGraph::put_WindowState(LONG v) { KT_FORWARD(IVideoWindow, put_WindowState(v)); }
HRESULT CFilterGraph::get_WindowState(LONG* v) { KT_FORWARD(IVideoWindow, get_WindowState(v)); }
HRESULT CFilterGraph::put_BackgroundPalette(LONG v)
{
    KT_FORWARD(IVideoWindow, put_BackgroundPalette(v));
}
HRESULT CFilterGraph::get_BackgroundPalette(LONG* v)
{
    KT_FORWARD(IVideoWindow, get_BackgroundPalette(v));
}
// The LONG is an automation boolean, OATRUE (-1) or OAFALSE (0), and goes through without being
// converted or checked.
HRESULT CFilterGraph::put_Visible(LONG v) { KT_FORWARD(IVideoWindow, put_Visible(v)); }
HRESULT CFilterGraph::get_Visible(LONG* v) { KT_FORWARD(IVideoWindow, get_Visible(v)); }
HRESULT CFilterGraph::put_Left(LONG v) { KT_FORWARD(IVideoWindow, put_Left(v)); }
HRESULT CFilterGraph::get_Left(LONG* v) { KT_FORWARD(IVideoWindow, get_Left(v)); }
HRESULT CFilterGraph::put_Width(LONG v) { KT_FORWARD(IVideoWindow, put_Width(v)); }
HRESULT CFilterGraph::get_Width(LONG* v) { KT_FORWARD(IVideoWindow, get_Width(v)); }
HRESULT CFilterGraph::put_Top(LONG v) { KT_FORWARD(IVideoWindow, put_Top(v)); }
HRESULT CFilterGraph::get_Top(LONG* v) { KT_FORWARD(IVideoWindow, get_Top(v)); }
HRESULT CFilterGraph::put_Height(LONG v) { KT_FORWARD(IVideoWindow, put_Height(v)); }
HRESULT CFilterGraph::get_Height(LONG* v) { KT_FORWARD(IVideoWindow, get_Height(v)); }
// This is the video window's owner, separate from the window given to SetNotifyWindow; setting one
// doesn't change the other.
HRESULT CFilterGraph::put_Owner(OAHWND v) { KT_FORWARD(IVideoWindow, put_Owner(v)); }
HRESULT CFilterGraph::get_Owner(OAHWND* v) { KT_FORWARD(IVideoWindow, get_Owner(v)); }
HRESULT CFilterGraph::put_MessageDrain(OAHWND v) { KT_FORWARD(IVideoWindow, put_MessageDrain(v)); }
HRESULT CFilterGraph::get_MessageDrain(OAHWND* v) { KT_FORWARD(IVideoWindow, get_MessageDrain(v)); }
HRESULT CFilterGraph::get_BorderColor(LONG* v) { KT_FORWARD(IVideoWindow, get_BorderColor(v)); }
HRESULT CFilterGraph::put_BorderColor(LONG v) { KT_FORWARD(IVideoWindow, put_BorderColor(v)); }
HRESULT CFilterGraph::get_FullScreenMode(LONG* v)
{
    KT_FORWARD(IVideoWindow, get_FullScreenMode(v));
}
HRESULT CFilterGraph::put_FullScreenMode(LONG v)
{
    KT_FORWARD(IVideoWindow, put_FullScreenMode(v));
}
HRESULT CFilterGraph::SetWindowForeground(LONG v)
{
    KT_FORWARD(IVideoWindow, SetWindowForeground(v));
}
// The graph's lock is free during the call. If handling the message leads another thread back into
// the graph, that thread can take mLock instead of waiting for this call to end.
HRESULT CFilterGraph::NotifyOwnerMessage(OAHWND w, LONG m, LONG_PTR wp, LONG_PTR lp)
{
    KT_FORWARD(IVideoWindow, NotifyOwnerMessage(w, m, wp, lp));
}
// All four values reach one filter in one call, whereas separate put_Left, put_Top, put_Width and
// put_Height calls each repeat the search.
HRESULT CFilterGraph::SetWindowPosition(LONG l, LONG t, LONG w, LONG h)
{
    KT_FORWARD(IVideoWindow, SetWindowPosition(l, t, w, h));
}
HRESULT CFilterGraph::GetWindowPosition(LONG* l, LONG* t, LONG* w, LONG* h)
{
    KT_FORWARD(IVideoWindow, GetWindowPosition(l, t, w, h));
}
HRESULT CFilterGraph::GetMinIdealImageSize(LONG* w, LONG* h)
{
    KT_FORWARD(IVideoWindow, GetMinIdealImageSize(w, h));
}
HRESULT CFilterGraph::GetMaxIdealImageSize(LONG* w, LONG* h)
{
    KT_FORWARD(IVideoWindow, GetMaxIdealImageSize(w, h));
}
HRESULT CFilterGraph::GetRestorePosition(LONG* l, LONG* t, LONG* w, LONG* h)
{
    KT_FORWARD(IVideoWindow, GetRestorePosition(l, t, w, h));
}
HRESULT CFilterGraph::HideCursor(LONG v) { KT_FORWARD(IVideoWindow, HideCursor(v)); }
HRESULT CFilterGraph::IsCursorHidden(LONG* v) { KT_FORWARD(IVideoWindow, IsCursorHidden(v)); }

// From here on the search is for IBasicVideo, separately from IVideoWindow. If the first member
// has only IBasicVideo and the second has both, the sizes come from the first while the window
// calls go to the second.
HRESULT CFilterGraph::get_AvgTimePerFrame(REFTIME* v)
{
    KT_FORWARD(IBasicVideo, get_AvgTimePerFrame(v));
}
HRESULT CFilterGraph::get_VideoWidth(LONG* v) { KT_FORWARD(IBasicVideo, get_VideoWidth(v)); }
HRESULT CFilterGraph::get_VideoHeight(LONG* v) { KT_FORWARD(IBasicVideo, get_VideoHeight(v)); }
// Both dimensions come from the same filter in one call, which get_VideoWidth followed by
// get_VideoHeight can't promise if the graph changes in between.
HRESULT CFilterGraph::GetVideoSize(LONG* w, LONG* h)
{
    KT_FORWARD(IBasicVideo, GetVideoSize(w, h));
}
// Callers normally call twice, first with a null image to learn the size, then with a buffer. Each
// call does its own search, so the size fits only as long as the same filter is found and its
// format stays the same.
HRESULT CFilterGraph::GetCurrentImage(LONG* size, LONG* image)
{
    KT_FORWARD(IBasicVideo, GetCurrentImage(size, image));
}
