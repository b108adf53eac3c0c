#pragma once
// CEntryField and CEntryCombo: an edit field and an editable combo box that announce that the
// user finished typing (focus lost, or Enter released) by broadcasting msgEntryCommitted.
// One rule for both: the first data pointer is the control's CBroadcaster part and the second
// is null; a listener asks the control it holds with IsSender, so no commit goes unmatched.
// User-interface thread.
#include "core/CBroadcaster.h"
#include "platform/mfc/CControls.h"

constexpr LONG msgEntryCommitted = 2275643;

class CEntryField : public CEdit, public CBroadcaster {
public:
    CEntryField() = default;
    ~CEntryField() override = default;

    // Whether a broadcast's first data pointer names this field.
    bool IsSender(const void* data1) const
    {
        return data1 == static_cast<const CBroadcaster*>(this);
    }
    // A bordered field shows the sunken client edge instead.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()
};

class CEntryCombo : public CComboBox, public CBroadcaster {
public:
    CEntryCombo() = default;
    ~CEntryCombo() override = default;

    bool IsSender(const void* data1) const
    {
        return data1 == static_cast<const CBroadcaster*>(this);
    }

protected:
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    // The reflected CBN_KILLFOCUS: the combo or its edit part lost the focus.
    void OnKillFocusReflect();
    DECLARE_MESSAGE_MAP()
};
