#pragma once
// CPlainFrame: a frame window without border or sunken client edge, clipping its children.
// Dynamically creatable. User-interface thread.
#include "platform/mfc/CFrameWnd.h"

class CPlainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CPlainFrame)

public:
    CPlainFrame() = default;
    ~CPlainFrame() override = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
