#pragma once
// CExpandPanel: a collapsible group holding child panels (borrowed, created inside it), with a
// one-line summary of them while collapsed. A click on its expander only asks (broadcasts);
// its CPanelManager decides, keeping at most one panel of a stack expanded. User-interface
// thread.
#include "appkit/CBitmapCheckBox.h"
#include "appkit/CColorStatic.h"
#include "appkit/CPanel.h"
#include "core/CListener.h"
#include "core/CPointerList.h"

class CExpandPanel : public CPanel, public CListener {
public:
    explicit CExpandPanel(CWnd* parent = nullptr);
    ~CExpandPanel() override = default;

    void SetText(const char* text) { mText = text ? text : ""; }
    void SetIndentX(int indent) { mIndentX = indent; }
    void SetIndentY(int indent) { mIndentY = indent; }
    // The child must already be created inside this panel.
    void AddChildPanel(CPanel* child);
    void Arrange();
    void ShowText();
    void Expand();
    void Collaps();
    void ExpandSelf();
    void CollapsSelf();
    bool IsExpanded() const { return mExpanded; }
    CRect GetExpanderRect(bool expanded);
    // True as soon as one child is enabled.
    bool IsEnabled() override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    int GetChildrenTop() const { return mChildrenTop; }
    CColorStatic& GetCaption() { return mCaption; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnExpander();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString mText;
    int mIndentX = 4;
    int mIndentY = 4;
    CPointerList mChildren; // of CPanel*, borrowed
    int mChildrenTop = 0;
    bool mExpanded = false;
    CBitmapCheckBox mExpander;
    CStatic mMarker;
    CColorStatic mCaption;
};

// CPanelManager: stacks expand panels (borrowed) in one window, at most one expanded.
class CPanelManager : public CListener {
public:
    CPanelManager() = default;
    ~CPanelManager() override = default;

    void SetParent(CWnd* parent) { mParent = parent; }
    void SetTopLine(int y) { mTopLine = y; }
    // Listens to the panel; it starts collapsed.
    void AddPanel(CExpandPanel* panel);
    void Arrange();
    // The bands above every enabled panel.
    void Paint(CDC* dc);
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CWnd* mParent = nullptr; // borrowed
    int mTopLine = 0;
    CPointerList mPanels; // of CExpandPanel*, borrowed
};
