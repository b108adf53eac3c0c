/*
 * Draws a button from bitmaps and keeps a check state that each left-button release flips.
 * DrawItem picks one bitmap from that state and the item's flags, then copies it unscaled through
 * a memory device context.
 */
#include "appkit/CBitmapCheckBox.h"

#include "appkit/UDrawingUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"

BEGIN_MESSAGE_MAP(CBitmapCheckBox, CBitmapButton)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CBitmapCheckBox::SetCheck(int check)
{
    mCheck = check;
    UDrawingUtils::Refresh(this);
}

BOOL CBitmapCheckBox::LoadCheckedBitmap(const char* name)
{
    // The old bitmap is released before loading. If the load fails, mChecked stays empty and
    // DrawItem falls back to m_bitmap.
    mChecked.DeleteObject();
    return mChecked.LoadBitmap(name);
}

BOOL CBitmapCheckBox::LoadCheckedBitmap(UINT id)
{
    mChecked.DeleteObject();
    return mChecked.LoadBitmap(id);
}

BOOL CBitmapCheckBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without the owner-draw style the system would not ask for DrawItem.
    cs.style |= BS_OWNERDRAW;
    return CBitmapButton::PreCreateWindow(cs);
}

void CBitmapCheckBox::OnLButtonUp(UINT, CPoint)
{
    // The flip precedes Default, whose button handling sends the click notification, so a click
    // handler already reads the new check.
    mCheck = !mCheck;
    Default();
}

void CBitmapCheckBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item)
        return;
    CBitmap* chosen = nullptr;
    if (mCheck && mChecked.m_hObject)
        chosen = &mChecked;
    else if (m_bitmap.m_hObject)
        chosen = &m_bitmap;
    // A loaded pressed bitmap wins even over the checked one; the focus and disabled bitmaps serve
    // only when nothing was chosen above.
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
        chosen = &m_bitmapSel;
    else if (!chosen && (item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        chosen = &m_bitmapFocus;
    else if (!chosen && (item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        chosen = &m_bitmapDisabled;
    if (!chosen)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    if (!dc || !memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(chosen);
    const RECT& r = item->rcItem;
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
