#pragma once
// A frame window for controller tests: controls are created on it as a panel's template would,
// and the frame is destroyed with the fixture. User-interface thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/CEntryField.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Panel", WS_OVERLAPPEDWINDOW));
        frame->ShowWindow(SW_SHOW); // so a control's visibility is its own
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void Make(CButton& button, UINT style = BS_AUTOCHECKBOX)
    {
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 60, 20), frame,
                                  mNextId++));
    }
    void Make(CEdit& edit)
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                CRect(0, 0, 80, 20), frame, mNextId++));
    }
    void Make(CComboBox& combo, UINT style = CBS_DROPDOWN)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | style | WS_VSCROLL, CRect(0, 0, 120, 200),
                                 frame, mNextId++));
    }
    void Make(CStatic& label)
    {
        ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 16), frame, mNextId++));
    }
    static CString Text(const CWnd& control)
    {
        CString text;
        control.GetWindowText(text);
        return text;
    }
    static CString Selected(const CComboBox& combo)
    {
        CString text;
        if (combo.GetCurSel() >= 0)
            combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }
    // Types text into an entry control and commits it as leaving the field does.
    template <typename T>
    static void Commit(T& control, const char* text)
    {
        control.SetWindowText(text);
        control.Broadcast(msgEntryCommitted, static_cast<CBroadcaster*>(&control), nullptr);
    }

    CFrameWnd* frame = nullptr;

private:
    UINT mNextId = 100;
};

// Answers the file and folder choosers as a user would, and remembers what was asked.
class ChooserAnswerer {
public:
    ChooserAnswerer()
        : mScope([this](CModalRequest& request, INT_PTR* result) {
              if (request.kind == EModalKind::DialogBox || request.kind == EModalKind::MessageBox)
                  return false;
              last = request;
              ++asked;
              *result = answer;
              request.paths = chosen;
              return true;
          })
    {}
    CModalRequest last;
    int asked = 0;
    INT_PTR answer = IDOK;
    std::vector<std::string> chosen;

private:
    CScopedModalAnswerer mScope;
};
