/*
 * Keeps named rectangles in the current skin's INI file and moves windows to them. The folder
 * broadcasts a load or save message, and each listening location answers by reading or writing its
 * four numbers. Locations share the folder's one profile object, so a folder must exist before the
 * locations that are to follow it.
 */
#include "appkit/CSkinFolder.h"

#include <cstring>

#include "appkit/UWindowsUtils.h"

CSkinFolder* CSkinFolder::sSkinFolder = nullptr;

namespace {

CString IniPathOf(const char* folder)
{
    // The name is joined without adding a separator: "blue\" gives "blue\skin.ini", while a null
    // folder gives plain "skin.ini".
    CString path(folder ? folder : "");
    path += "skin.ini";
    return path;
}

} // namespace

CSkinFolder::CSkinFolder(const char* folder) : mFolder(folder ? folder : "")
{
    mIniFile.SetIniFile(IniPathOf(folder));
    if (sSkinFolder == nullptr)
        sSkinFolder = this;
}

CSkinFolder::~CSkinFolder()
{
    if (sSkinFolder == this)
        sSkinFolder = nullptr;
}

void CSkinFolder::SetFolder(const char* folder)
{
    const char* text = folder ? folder : "";
    if (std::strcmp(text, mFolder) == 0)
        return;
    mFolder = text;
    // The file must change before the broadcast, since the listeners read from this same profile
    // while the message is being delivered.
    mIniFile.SetIniFile(IniPathOf(text));
    Broadcast(msgSkinLoad, nullptr, nullptr);
}

void CSkinFolder::LoadAll()
{
    if (sSkinFolder)
        sSkinFolder->Broadcast(msgSkinLoad, nullptr, nullptr);
}

void CSkinFolder::SaveAll()
{
    if (sSkinFolder)
        sSkinFolder->Broadcast(msgSkinSave, nullptr, nullptr);
}

CSkinLocation::CSkinLocation(const char* name)
    : mLeftValue(name, "Left"), mTopValue(name, "Top"), mWidthValue(name, "Width"),
      mHeightValue(name, "Height")
{
    if (CSkinFolder* folder = CSkinFolder::GetCurrent()) {
        folder->AddListener(this);
        for (CRegistry* value : {&mLeftValue, &mTopValue, &mWidthValue, &mHeightValue})
            value->SetIniFile(&folder->GetIniFile());
    }
}

bool CSkinLocation::Load()
{
    if (CSkinFolder::GetCurrent() == nullptr)
        return false;
    mLeft = mLeftValue.GetValue(mLeft);
    mTop = mTopValue.GetValue(mTop);
    mWidth = mWidthValue.GetValue(mWidth);
    mHeight = mHeightValue.GetValue(mHeight);
    return true;
}

bool CSkinLocation::Save()
{
    if (CSkinFolder::GetCurrent() == nullptr)
        return false;
    mLeftValue.SetValue(mLeft);
    mTopValue.SetValue(mTop);
    mWidthValue.SetValue(mWidth);
    mHeightValue.SetValue(mHeight);
    return true;
}

bool CSkinLocation::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgSkinLoad:
        // Load is virtual, so a window location also moves its window here. Save below writes the
        // numbers last stored; a window's present rectangle reaches them only through
        // GetWindowInfo.
        Load();
        return true;
    case msgSkinSave:
        Save();
        return true;
    default:
        return CListener::ListenToMessage(message, data1, data2);
    }
}

CSkinWindowLocation::CSkinWindowLocation(const char* name, CWnd* window)
    : CSkinLocation(name), mWindow(window)
{}

void CSkinWindowLocation::SetWindow(CWnd* window)
{
    mWindow = window;
    GetWindowInfo();
}

void CSkinWindowLocation::GetWindowInfo()
{
    if (mWindow == nullptr || mWindow->GetSafeHwnd() == nullptr)
        return;
    CRect rect;
    if (!UWindowsUtils::GetInParentRect(mWindow, &rect))
        return;
    // A negative position survives the unsigned field: -8 is held as 4294967288 in 32 bits, and
    // Load's cast to int gives -8 again. Sizes are differences: left 10 and right 210 give width
    // 200.
    mLeft = static_cast<ULONG>(rect.left);
    mTop = static_cast<ULONG>(rect.top);
    mWidth = static_cast<ULONG>(rect.right - rect.left);
    mHeight = static_cast<ULONG>(rect.bottom - rect.top);
}

bool CSkinWindowLocation::Load()
{
    // The window is tested first, so without one the stored numbers stay as they were.
    if (mWindow == nullptr || !CSkinLocation::Load())
        return false;
    // With a window object that has no handle yet, the numbers are still loaded and the call
    // succeeds; only the move is left out.
    if (mWindow->GetSafeHwnd() != nullptr)
        mWindow->MoveWindow(static_cast<int>(mLeft), static_cast<int>(mTop),
                            static_cast<int>(mWidth), static_cast<int>(mHeight), TRUE);
    return true;
}
