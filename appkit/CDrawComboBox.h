#pragma once
// CDrawComboBox: the owner-drawn combo box base (fixed item height, with strings). It paints
// each item's background (navy with white text selected, else white with black text); derived
// classes draw the item itself. User-interface thread.
#include "platform/mfc/CControls.h"

class CDrawComboBox : public CComboBox {
public:
    CDrawComboBox() = default;
    ~CDrawComboBox() override = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT*) override {}
    int CompareItem(COMPAREITEMSTRUCT*) override { return 0; }
};
