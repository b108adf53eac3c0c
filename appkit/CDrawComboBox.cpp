/*
 * Makes the combo box owner-drawn and fills each item's background, leaving the text colour on the
 * device context for the derived class's own drawing.
 */
#include "appkit/CDrawComboBox.h"

#include "appkit/UDrawingUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/user/Controls.h"

BOOL CDrawComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // Set before the window exists, because the owner-draw style takes effect at creation.
    cs.style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    return CComboBox::PreCreateWindow(cs);
}

void CDrawComboBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc)
        return;
    RECT rect = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    UDrawingUtils::FillRect(dc, &rect, selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
    dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
}
