#pragma once
// Skins: a skin is a folder holding a "skin.ini" with the places and sizes of named windows.
// CSkinFolder names the current skin folder and tells every skin location to load or save;
// CSkinLocation is one named rectangle (left, top, width, height) in the current skin's
// "skin.ini"; CSkinWindowLocation ties such a rectangle to a window and moves the window when
// the rectangle is loaded. The process has at most one current skin folder: the first one
// constructed, until it is destroyed (a later one does not take its place). Locations made while
// it exists listen to it and hold its INI profile, so the folder must outlive them; SetFolder
// switches the file of all of them at once. User-interface thread only.
#include "appkit/CIniProfile.h"
#include "appkit/CRegistry.h"
#include "core/CBroadcaster.h"
#include "core/CListener.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

constexpr LONG msgSkinLoad = 3950045; // every location loads; data null
constexpr LONG msgSkinSave = 3950046; // every location saves; data null

class CSkinFolder : public CBroadcaster {
public:
    // folder: ends with the path separator; the INI file is folder + "skin.ini".
    explicit CSkinFolder(const char* folder);
    CSkinFolder(const CSkinFolder&) = delete;
    CSkinFolder& operator=(const CSkinFolder&) = delete;
    ~CSkinFolder() override;

    // Nothing when the text is the current folder; otherwise switches the INI file and makes
    // every listening location load from it.
    void SetFolder(const char* folder);
    const CString& GetFolder() const { return mFolder; }
    CIniProfile& GetIniFile() { return mIniFile; }

    // The current skin folder broadcasts msgSkinLoad / msgSkinSave; nothing without one.
    static void LoadAll();
    static void SaveAll();
    // The current skin folder; null when none. Borrowed.
    static CSkinFolder* GetCurrent() { return sSkinFolder; }

private:
    CIniProfile mIniFile;
    CString mFolder;
    static CSkinFolder* sSkinFolder; // borrowed; cleared by its own destructor
};

class CSkinLocation : public CListener {
public:
    // Listens to the current skin folder, if any, and keeps its values in that folder's
    // "skin.ini" (section = name); made without one, it reads and writes the registry.
    explicit CSkinLocation(const char* name);
    ~CSkinLocation() override = default;

    // False while no skin folder is current. A key that is missing keeps its number.
    virtual bool Load();
    virtual bool Save();

    void SetLeft(ULONG value) { mLeft = value; }
    void SetTop(ULONG value) { mTop = value; }
    void SetWidth(ULONG value) { mWidth = value; }
    void SetHeight(ULONG value) { mHeight = value; }
    ULONG GetLeft() const { return mLeft; }
    ULONG GetTop() const { return mTop; }
    ULONG GetWidth() const { return mWidth; }
    ULONG GetHeight() const { return mHeight; }

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

protected:
    ULONG mLeft = 0;
    ULONG mTop = 0;
    ULONG mWidth = 0;
    ULONG mHeight = 0;

private:
    CRegistry mLeftValue;
    CRegistry mTopValue;
    CRegistry mWidthValue;
    CRegistry mHeightValue;
};

class CSkinWindowLocation : public CSkinLocation {
public:
    // window: borrowed; its rectangle is not read here.
    CSkinWindowLocation(const char* name, CWnd* window);

    // Stores the window (borrowed) and reads its rectangle.
    void SetWindow(CWnd* window);
    // The numbers := the window's rectangle in its parent's client coordinates.
    void GetWindowInfo();
    // Loads the numbers, then moves the window to them; false without a window.
    bool Load() override;

private:
    CWnd* mWindow; // borrowed
};
