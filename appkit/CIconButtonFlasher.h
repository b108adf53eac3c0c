#pragma once
// CIconButtonFlasher: makes a button's icon flash between two icons every 500 ms on its own
// CTimer (which needs the thread's main window). The button is borrowed; the icons are shared
// resources, never destroyed here. User-interface thread.
#include "appkit/CTimer.h"
#include "core/CListener.h"
#include "platform/mfc/CControls.h"
#include "platform/user/UserTypes.h"

class CIconButtonFlasher : public CListener {
public:
    static constexpr ULONG kFlashMilliseconds = 500;

    CIconButtonFlasher();
    CIconButtonFlasher(const CIconButtonFlasher&) = delete;
    CIconButtonFlasher& operator=(const CIconButtonFlasher&) = delete;
    // Stops the timer and stops listening to it.
    ~CIconButtonFlasher() override;

    void SetButton(CButton* button);
    // Icons from the module that holds each resource (a system icon id gives the system's).
    void SetIcons(UINT firstId, UINT secondId);
    // The same with icons already loaded.
    void SetIconHandles(HICON first, HICON second);
    void Activate(bool flash);
    void SetCurrent(HICON icon);
    void Flash();
    HICON GetShownIcon() const { return mShown; }
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CTimer mTimer;
    CButton* mButton = nullptr; // borrowed
    HICON mFirst = nullptr;
    HICON mSecond = nullptr;
    HICON mShown = nullptr;
};
