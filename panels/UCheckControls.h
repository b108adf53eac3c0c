#pragma once
// UCheckControls: the small steps the capture controllers share for their check boxes and
// lists: whether a borrowed control exists and has its window, a check box's state as a bool
// both ways, and a list filled with the names of the capture devices of one kind.
// User-interface thread.
#include "platform/mfc/CControls.h"

namespace UCheckControls {

inline bool Usable(const CWnd* control) { return control && control->m_hWnd; }

// Nothing for an absent box.
inline void SetChecked(CButton* box, bool checked)
{
    if (Usable(box))
        box->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

inline bool IsChecked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

// Empties the list and adds device(i)->GetDeviceName() for i below count; nothing for an
// absent list.
template <typename GetDevice>
void FillDeviceNames(CComboBox* combo, long count, GetDevice device)
{
    if (!Usable(combo))
        return;
    combo->ResetContent();
    for (long i = 0; i < count; ++i)
        combo->AddString(device(i)->GetDeviceName());
}

} // namespace UCheckControls
