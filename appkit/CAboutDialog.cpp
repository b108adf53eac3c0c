/*
 * Shows a modal about box and fills its list of components. About stores the caption, product and
 * version first, because the data exchange started by OnInitDialog copies product and version into
 * the controls and attaches the list control. Only after that can ListComponents add its columns
 * and rows.
 */
#include "appkit/CAboutDialog.h"

#include <string>

#include "appkit/AppkitResource.h"
#include "appkit/CPath.h"
#include "appkit/UDirectoryUtils.h"
#include "appkit/UShellUtils.h"
#include "appkit/UWebAddresses.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/ListView.h"
#include "sysutil/CVersion.h"

BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
    ON_BN_CLICKED(IDC_KT_ABOUT_MORE, OnMore)
END_MESSAGE_MAP()

void CAboutDialog::About(const char* productName)
{
    CAboutDialog dialog(nullptr);
    dialog.SetTitle(CString("About ") + (productName ? productName : ""));
    dialog.SetProduct(productName);
    dialog.ReadSelfVersion();
    dialog.DoModal();
}

CAboutDialog::CAboutDialog(CWnd* parent) : CDialog(IDD_KT_ABOUT, parent) {}

void CAboutDialog::ReadSelfVersion()
{
    const CString self = UDirectoryUtils::GetAppFile();
    mVersion = CVersion(self).GetVersionText();
}

void CAboutDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_ABOUT_COMPONENTS, mComponents);
    DDX_Text(pDX, IDC_KT_ABOUT_PRODUCT, mProduct);
    DDX_Text(pDX, IDC_KT_ABOUT_VERSION, mVersion);
}

BOOL CAboutDialog::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches mComponents; without it ListComponents
    // would find no window handle and return at once.
    CDialog::OnInitDialog();
    SetWindowText(mTitle);
    ReadComponentsVersions();
    return TRUE;
}

void CAboutDialog::ReadComponentsVersions() { ListComponents(UDirectoryUtils::GetAppDirectory()); }

void CAboutDialog::ListComponents(const char* folder)
{
    if (!mComponents.m_hWnd)
        return;
    // Columns go in once, while rows are appended on every call, so listing a second folder
    // extends the list.
    if (!mHasColumns) {
        mComponents.InsertColumn(0, "Component", LVCFMT_LEFT, 240);
        mComponents.InsertColumn(1, "Version", LVCFMT_LEFT, 80);
        mHasColumns = true;
    }
    CDirectoryPath directory;
    directory.SetFilePath(folder);
    directory.Populate(kComponentExtension);
    for (int i = 0; i < directory.GetPathCount(); ++i) {
        CPath* path = directory.GetPath(i);
        if (!path || path->IsDir())
            continue;
        const std::string full = path->GetFilePath().GetString();
        // For "/opt/app/libx.so" the last slash is at 8, so the name starts at 9: "libx.so". A
        // path without a slash is kept whole.
        const size_t slash = full.find_last_of('/');
        const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
        // The version goes to the row index InsertItem returns, so both cells describe the same
        // file.
        const int row = mComponents.InsertItem(mComponents.GetItemCount(), name.c_str());
        mComponents.SetItemText(row, 1, CVersion(full.c_str()).GetVersionText());
    }
}

void CAboutDialog::OnMore() { UShellUtils::Open(UWebAddresses::GetHomePageAddress()); }
