#pragma once
// CIpPrompter: asks for an IPv4 address under a prompt, in an IP address control. The address
// goes in and out as dotted text ("a.b.c.d", numbers in decimal whatever the locale). Modal,
// user-interface thread.
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CIPAddressCtrl.h"
#include "platform/mfc/CString.h"

class CIpPrompter : public CDialog {
public:
    // On OK address takes the address shown in the control and the result is true; otherwise
    // address is unchanged.
    static bool Prompt(const char* prompt, CString& address);

    explicit CIpPrompter(CWnd* parent = nullptr);
    ~CIpPrompter() override = default;

    void SetPromptText(const char* text) { mPromptText = text ? text : ""; }
    void SetResponseAddress(const char* address) { mResponseAddress = address ? address : ""; }
    CString& GetResponseAddress() { return mResponseAddress; }

    // The control shows the response address; the focus goes to it.
    BOOL OnInitDialog() override;
    // The control's address becomes the response address.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString mResponseAddress;
    CIPAddressCtrl mAddressControl;
    CString mPromptText;
};
