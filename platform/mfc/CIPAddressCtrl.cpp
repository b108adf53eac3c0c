// The IP address control's wrapper.
#include "platform/mfc/CIPAddressCtrl.h"

// Turns each method into one message to the IP address control and keeps no state of its own. The
// overloads taking four bytes pack or unpack a DWORD and go through the DWORD overloads.
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, WC_IPADDRESSA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CIPAddressCtrl::IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK, 0, 0)); }

void CIPAddressCtrl::ClearAddress() { SendMessage(IPM_CLEARADDRESS, 0, 0); }

int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const
{
    // Cleared first, so the caller reads 0 if the message is not answered.
    dwAddress = 0;
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
}

int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const
{
    DWORD address = 0;
    const int filled = GetAddress(address);
    nField0 = FIRST_IPADDRESS(address);
    nField1 = SECOND_IPADDRESS(address);
    nField2 = THIRD_IPADDRESS(address);
    nField3 = FOURTH_IPADDRESS(address);
    return filled;
}

void CIPAddressCtrl::SetAddress(DWORD dwAddress)
{
    SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress));
}

void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
{
    // The first field goes into the top byte: 1, 2, 3, 4 become 0x01020304.
    SetAddress(MAKEIPADDRESS(nField0, nField1, nField2, nField3));
}

void CIPAddressCtrl::SetFieldFocus(WORD nField) { SendMessage(IPM_SETFOCUS, nField, 0); }

void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
{
    // The lower bound travels in the low byte and the upper in the high byte: 10 to 200 becomes
    // 0xC80A.
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
}
