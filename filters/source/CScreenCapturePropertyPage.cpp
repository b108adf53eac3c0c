/*
 * Lets the user edit the screen-capture source's settings in a property page dialog. Connecting
 * copies the source's values into the page's own fields, and the controls are filled from those
 * fields. Control notifications change a field and mark the page dirty, and Apply alone writes the
 * fields back to the source. The pending values therefore live in the fields, not in the controls,
 * and Apply also works while no dialog window exists.
 */
#include "filters/source/CScreenCapturePropertyPage.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "filters/source/ScreenCaptureResource.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Messages.h"

namespace {

// The index of a combo box entry selects the mode here, so this table and kModeNames must keep the
// same order and length. ShowValues and the selection handler also count on four entries.
const EScreenCapture kModes[] = {kCaptureFullScreen, kCaptureRectangle, kCaptureWindow,
                                 kCaptureFollowCursor};
const char* const kModeNames[] = {"Screen", "Rect", "Window", "Cursor"};

} // namespace

CScreenCapturePropertyPage::CScreenCapturePropertyPage(LPUNKNOWN outer)
    : CBasePropertyPage("Screen Capture Page", outer, IDD_SCREEN_CAPTURE_PAGE,
                        IDS_SCREEN_CAPTURE_TITLE)
{
    InitCommonControls();
}

CScreenCapturePropertyPage::~CScreenCapturePropertyPage()
{
    if (mSettings != nullptr)
        mSettings->Release();
}

CUnknown* CScreenCapturePropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    auto* page = new (std::nothrow) CScreenCapturePropertyPage(outer);
    *result = page != nullptr ? S_OK : E_OUTOFMEMORY;
    return page;
}

HRESULT CScreenCapturePropertyPage::OnConnect(IUnknown* object)
{
    if (object == nullptr)
        return E_POINTER;
    void* settings = nullptr;
    // The new interface is fetched before the old one is released, so a failed query leaves the
    // earlier connection and its values as they were.
    if (FAILED(object->QueryInterface(kIidScreenCaptureSettings2, &settings)) ||
        settings == nullptr)
        return E_NOINTERFACE;
    if (mSettings != nullptr)
        mSettings->Release();
    mSettings = static_cast<IScreenCaptureSettingsEx*>(settings);
    mSettings->GetCapture(&mMode);
    mSettings->GetX(&mX);
    mSettings->GetY(&mY);
    mSettings->GetWidth(&mWidth);
    mSettings->GetHeight(&mHeight);
    mSettings->GetWantCursor(&mWantCursor);
    return S_OK;
}

HRESULT CScreenCapturePropertyPage::OnDisconnect()
{
    if (mSettings == nullptr)
        return E_UNEXPECTED;
    mSettings->Release();
    // Cleared so that the destructor does not release the same reference again and a later Apply
    // skips the source.
    mSettings = nullptr;
    return S_OK;
}

HRESULT CScreenCapturePropertyPage::OnApplyChanges()
{
    if (mSettings != nullptr) {
        mSettings->SetX(mX);
        mSettings->SetY(mY);
        mSettings->SetWidth(mWidth);
        mSettings->SetHeight(mHeight);
        mSettings->SetWantCursor(mWantCursor);
        mSettings->SetCapture(mMode);
    }
    // A box can still show text that was refused: after 12 and then 12a the field holds 12, and
    // this puts 12 back in the box.
    if (m_hwnd != nullptr)
        ShowValues(m_hwnd);
    m_bDirty = FALSE;
    return S_OK;
}

bool CScreenCapturePropertyPage::ParseCoordinate(const char* text, unsigned short* value)
{
    // Empty text has to be refused here: strtol would give 0 with end at the terminator, which the
    // test below would take as a typed 0.
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse good input.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // The test on end refuses trailing text such as 12a or 3.5. The range test guards the
    // narrowing cast, which would turn 65537 into 1.
    if (errno != 0 || *end != '\0' || number < 0 || number > kMaxCaptureCoordinate)
        return false;
    *value = static_cast<unsigned short>(number);
    return true;
}

void CScreenCapturePropertyPage::ShowValues(HWND dialog)
{
    // A mode outside the table leaves -1, and CB_SETCURSEL with -1 clears the selection.
    int selected = -1;
    for (int i = 0; i < 4; ++i)
        if (kModes[i] == mMode)
            selected = i;
    SendDlgItemMessageA(dialog, IDC_CAPTURE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetDlgItemInt(dialog, IDC_CAPTURE_X, mX, TRUE);
    SetDlgItemInt(dialog, IDC_CAPTURE_Y, mY, TRUE);
    SetDlgItemInt(dialog, IDC_CAPTURE_WIDTH, mWidth, TRUE);
    SetDlgItemInt(dialog, IDC_CAPTURE_HEIGHT, mHeight, TRUE);
    CheckDlgButton(dialog, IDC_CAPTURE_CURSOR, mWantCursor ? BST_CHECKED : BST_UNCHECKED);
}

void CScreenCapturePropertyPage::TakeEdit(HWND dialog, int id, unsigned short* value)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    unsigned short typed = 0;
    // Filling a box from ShowValues raises EN_CHANGE too. The text then equals the field, so the
    // comparison keeps a refresh from marking the page dirty.
    if (ParseCoordinate(text, &typed) && typed != *value) {
        *value = typed;
        SetDirty();
    }
}

INT_PTR CScreenCapturePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const char* name : kModeNames)
            SendDlgItemMessageA(window, IDC_CAPTURE_TYPE, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(name));
        // The names must be in the list first, because ShowValues selects one by its index.
        ShowValues(window);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (code == EN_CHANGE) {
            unsigned short* field = id == IDC_CAPTURE_X        ? &mX
                                    : id == IDC_CAPTURE_Y      ? &mY
                                    : id == IDC_CAPTURE_WIDTH  ? &mWidth
                                    : id == IDC_CAPTURE_HEIGHT ? &mHeight
                                                               : nullptr;
            if (field != nullptr) {
                TakeEdit(window, id, field);
                return TRUE;
            }
        } else if (code == BN_CLICKED && id == IDC_CAPTURE_CURSOR) {
            const bool checked = IsDlgButtonChecked(window, id) == BST_CHECKED;
            if (checked != mWantCursor) {
                mWantCursor = checked;
                SetDirty();
                CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
            }
            return TRUE;
        } else if (code == CBN_SELCHANGE && id == IDC_CAPTURE_TYPE) {
            const auto item =
                static_cast<int>(SendDlgItemMessageA(window, IDC_CAPTURE_TYPE, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected, so the range is
            // tested before the table is indexed.
            if (item >= 0 && item < 4 && kModes[item] != mMode) {
                mMode = kModes[item];
                SetDirty();
            }
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CBasePropertyPage::OnReceiveMessage(window, message, wParam, lParam);
}
