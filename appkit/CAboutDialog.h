#pragma once
// CAboutDialog: the modal about box: product name, the running program's version and the
// shared libraries of the program folder with their versions; More... opens the maker's page.
// User-interface thread.
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CAboutDialog : public CDialog {
public:
    // The program's shared libraries ("lib*.so" on this system).
    static constexpr const char* kComponentExtension = "so";

    // "About " + product as the caption, then modal.
    static void About(const char* productName);

    explicit CAboutDialog(CWnd* parent = nullptr);
    ~CAboutDialog() override = default;

    void SetTitle(const char* text) { mTitle = text ? text : ""; }
    void SetProduct(const char* text) { mProduct = text ? text : ""; }
    void SetVersion(const char* text) { mVersion = text ? text : ""; }
    // The four-part version of the running program file.
    void ReadSelfVersion();
    // Fills the list with the program folder's libraries.
    void ReadComponentsVersions();
    // The same for any folder: one row per file ending in "." + kComponentExtension (folders
    // skipped), its name without the folder, then its four-part version.
    void ListComponents(const char* folder);
    CListCtrl& GetComponents() { return mComponents; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMore();
    DECLARE_MESSAGE_MAP()

private:
    CString mTitle;
    CListCtrl mComponents;
    CString mProduct;
    CString mVersion;
    bool mHasColumns = false; // for the window that exists now
};
