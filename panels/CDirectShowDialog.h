#pragma once
// CDirectShowDialog: a dialog that keeps COM initialised on the user-interface thread for as long
// as it lives (unless another scope already does), so its page may build graphs. It adds no
// data exchange and no messages of its own. User-interface thread only.
#include "appkit/CHalvexApp.h"
#include "platform/mfc/CDialog.h"

class CDirectShowDialog : public CDialog {
public:
    // The parent is borrowed.
    CDirectShowDialog(UINT templateId, CWnd* parent);
    ~CDirectShowDialog() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;

private:
    StDirectShow mDirectShow; // made after the dialog base, released before it
};
