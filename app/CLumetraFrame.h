#pragma once
// CLumetraFrame: the program's main window: a flat tool bar in a rebar at the top, a status bar
// with the key indicators at the bottom, and the conversion view filling the rest. Every command
// is offered to the view first. The title is the application name with the program's version,
// set once at creation. Made with new; deletes itself when its window goes. UI thread only.
#include "app/CConversionPanel.h"
#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CFrameWnd.h"

class CLumetraFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CLumetraFrame)

public:
    CLumetraFrame();
    ~CLumetraFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Keeps the versioned title: the framework's idle re-titling would put back the bare name.
    void OnUpdateFrameTitle(BOOL) override {}

    CConversionPanel& GetView() { return mView; }
    CToolBar& GetToolBar() { return mToolBar; }
    CStatusBar& GetStatusBar() { return mStatusBar; }
    CReBar& GetReBar() { return mReBar; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSetFocus(CWnd* previous);
    DECLARE_MESSAGE_MAP()

private:
    bool CreateBars();

    CStatusBar mStatusBar;
    CToolBar mToolBar;
    CReBar mReBar;
    CConversionPanel mView;
};
