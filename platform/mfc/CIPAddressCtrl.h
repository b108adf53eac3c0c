#pragma once
// CIPAddressCtrl: the wrapper of the IP address control ("SysIPAddress32"), made by Create or
// bound to a template's control by DDX_Control. Thin SendMessage wrappers; UI thread only.
#include "platform/mfc/CWnd.h"
#include "platform/user/CommonControls.h"

class CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL IsBlank() const;
    void ClearAddress();
    // The four fields, the first the most significant; blank fields give 0. Both answer the
    // number of fields that are not blank.
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    // nField beyond 3: the first blank field (the first field when none is blank).
    void SetFieldFocus(WORD nField);
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);
};
