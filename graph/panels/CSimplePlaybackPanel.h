#pragma once
// CSimplePlaybackPanel: a bare window that shows whether its graph's seeking interface is
// connected ("Testing" until it is told). The graph is borrowed (SetGraph). User-interface
// thread only.
#include "graph/base/CDirectShowInterface.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

class CSimplePlaybackPanel : public CWnd, public CDirectShowInterface {
public:
    CSimplePlaybackPanel() = default;
    ~CSimplePlaybackPanel() override = default;

    // The transport base's timer, then the text "Connected" or "Disconnected" (not repainted).
    void EnableSeeker(bool on) override;
    const CString& GetText() const { return mText; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString mText = "Testing";
};
