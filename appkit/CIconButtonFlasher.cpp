/*
 * Alternates a button's image between two icons, driven by its own timer. A tick reaches
 * ListenToMessage, which calls Flash; SetCurrent then shows the other icon and records it for the
 * next swap. Button and icons can be set in either order, provided the button's window exists by
 * the second call.
 */
#include "appkit/CIconButtonFlasher.h"

#include "platform/mfc/CWinApp.h"
#include "platform/user/Controls.h"
#include "platform/user/Gdi.h"
#include "platform/user/ResourceTable.h"
#include "platform/user/Resources.h"

namespace {
HICON LoadIconById(UINT id)
{
    const char* name = MAKEINTRESOURCEA(id);
    if (HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON))
        if (HICON icon = LoadIconA(module, name))
            return icon;
    // A null module makes LoadIcon look among the system's predefined icons.
    return LoadIconA(nullptr, name);
}
} // namespace

CIconButtonFlasher::CIconButtonFlasher() { mTimer.AddListener(this); }

CIconButtonFlasher::~CIconButtonFlasher()
{
    // Stopped before the listener is removed, so that no tick is due while the object goes away.
    mTimer.Deactivate();
    mTimer.RemoveListener(this);
}

void CIconButtonFlasher::SetButton(CButton* button)
{
    mButton = button;
    if (mButton && mButton->m_hWnd && mFirst)
        mButton->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(mFirst));
}

void CIconButtonFlasher::SetIcons(UINT firstId, UINT secondId)
{
    SetIconHandles(LoadIconById(firstId), LoadIconById(secondId));
}

void CIconButtonFlasher::SetIconHandles(HICON first, HICON second)
{
    mFirst = first;
    mSecond = second;
    SetCurrent(mFirst);
}

void CIconButtonFlasher::SetCurrent(HICON icon)
{
    if (mButton && mButton->m_hWnd)
        mButton->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    // Recorded even without a button, so the alternation carries on until one is set.
    mShown = icon;
}

void CIconButtonFlasher::Flash() { SetCurrent(mShown == mFirst ? mSecond : mFirst); }

void CIconButtonFlasher::Activate(bool flash)
{
    if (flash) {
        mTimer.Activate(kFlashMilliseconds);
    } else {
        mTimer.Deactivate();
        // The timer may stop on either icon, so the first is put back.
        SetCurrent(mFirst);
    }
}

bool CIconButtonFlasher::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgTimerTick && data1 == &mTimer) {
        Flash();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}
