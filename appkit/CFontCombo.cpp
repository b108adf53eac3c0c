/*
 * Fills one combo box with the installed fonts and another with point sizes. The font enumeration
 * calls back into AddFont, which hangs a heap-allocated CFontEntry on the new item; searching,
 * sorting and drawing read that pointer back after a HoldsEntry test. Entries are deleted by
 * ResetFonts, which clears the item data before emptying the list, or by DeleteItem, which skips
 * cleared data, so the two do not delete the same entry. The size combo has no such entries and
 * treats its text as the value.
 */
#include "appkit/CFontCombo.h"

#include <cstdlib>
#include <cstring>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"

namespace {

constexpr const char* kFontSizes[] = {"8",  "9",  "10", "11", "12", "13", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48", "72"};

// 0 means that no entry was attached, and -1 is CB_ERR, the answer of GetItemData for a bad index.
// Neither may be used as a pointer.
bool HoldsEntry(DWORD_PTR data) { return data != 0 && data != static_cast<DWORD_PTR>(-1); }

// EnumFontFamiliesEx delivers an ENUMLOGFONTEX whose first member is the LOGFONT passed here,
// hence the cast. Dropping const does no harm because AddFont works on a copy. A non-zero result
// keeps the enumeration going.
int AddEnumeratedFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM combo)
{
    reinterpret_cast<CFontCombo*>(combo)->AddFont(
        const_cast<ENUMLOGFONTEX*>(reinterpret_cast<const ENUMLOGFONTEX*>(font)), fontType);
    return 1;
}

} // namespace

CFontEntry::CFontEntry(const ENUMLOGFONTEX& font, DWORD fontType) : mFont(font), mFontType(fontType)
{}

CString CFontEntry::GetFontName() const
{
    // One zeroed byte more than the field holds, so a name that fills all of LF_FACESIZE is still
    // terminated.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, mFont.elfLogFont.lfFaceName, LF_FACESIZE);
    char script[LF_FACESIZE + 1] = {};
    std::memcpy(script, mFont.elfScript, LF_FACESIZE);
    CString name(face);
    name += " (";
    name += script;
    name += ")";
    return name;
}

CFontCombo::~CFontCombo() { ResetFonts(); }

BEGIN_MESSAGE_MAP(CFontCombo, CDrawComboBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CFontCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // Sorting has to be requested before the window is created. CompareItem supplies the order
    // when the list stores item data instead of strings.
    cs.style |= CBS_SORT;
    return CDrawComboBox::PreCreateWindow(cs);
}

int CFontCombo::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    LoadFonts();
    return 0;
}

void CFontCombo::OnDestroy()
{
    // Has to run while the window and its items still exist: without a window ResetFonts returns
    // at once and the entries would leak.
    ResetFonts();
    Default();
}

void CFontCombo::LoadFonts()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    LOGFONT request{};
    // DEFAULT_CHARSET with an empty face name asks for all fonts in all their character sets, so
    // one face can arrive several times, told apart by its script.
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfPitchAndFamily = 0;
    EnumFontFamiliesEx(dc.GetSafeHdc(), &request, &AddEnumeratedFont,
                       reinterpret_cast<LPARAM>(this), 0);
}

void CFontCombo::AddFont(ENUMLOGFONTEX* font, DWORD fontType)
{
    if (font == nullptr)
        return;
    ENUMLOGFONTEX copy = *font;
    copy.elfLogFont.lfHeight = 90;
    // Width 0 lets GDI choose the width that suits the height.
    copy.elfLogFont.lfWidth = 0;
    copy.elfLogFont.lfWeight = FW_NORMAL;
    auto* entry = new CFontEntry(copy, fontType);
    // The name goes in first because a sorted list without strings places the new item by calling
    // CompareItem with id -1 and this text as its data. The entry replaces the text afterwards; if
    // either call fails, the entry has no owner and is deleted here.
    const int index = AddString(entry->GetFontName());
    if (index < 0 || SetItemDataPtr(index, entry) == CB_ERR) {
        delete entry;
        return;
    }
}

void CFontCombo::ResetFonts()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Each entry is taken off its item before the list empties, so it is deleted once here
    // whether or not the owner reflects WM_DELETEITEM back to the combo.
    for (int index = 0; index < GetCount(); ++index) {
        const DWORD_PTR data = GetItemData(index);
        SetItemDataPtr(index, nullptr);
        if (HoldsEntry(data))
            delete reinterpret_cast<CFontEntry*>(data);
    }
    ResetContent();
}

CFontEntry* CFontCombo::EntryAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const DWORD_PTR data = GetItemData(index);
    return HoldsEntry(data) ? reinterpret_cast<CFontEntry*>(data) : nullptr;
}

int CFontCombo::GetFontIndex(const char* faceName, BYTE charSet)
{
    if (faceName == nullptr)
        return -1;
    const int count = GetCount();
    for (int index = 0; index < count; ++index) {
        const CFontEntry* entry = EntryAt(index);
        if (entry == nullptr)
            continue;
        const LOGFONT& font = entry->GetLogFont();
        // strncmp stops after LF_FACESIZE bytes, so the length test refuses a longer name that
        // merely begins like this one.
        if (font.lfCharSet == charSet &&
            std::strncmp(font.lfFaceName, faceName, LF_FACESIZE) == 0 &&
            std::strlen(faceName) < LF_FACESIZE)
            return index;
    }
    return -1;
}

int CFontCombo::SelectFont(const char* faceName, BYTE charSet)
{
    const int index = GetFontIndex(faceName, charSet);
    SetCurSel(index);
    return index;
}

LOGFONT* CFontCombo::GetFontInfo(int index)
{
    CFontEntry* entry = index == -1 ? nullptr : EntryAt(index);
    return entry ? entry->GetLogFont() : nullptr;
}

LOGFONT* CFontCombo::GetFontInfo(const char* faceName, BYTE charSet)
{
    return GetFontInfo(GetFontIndex(faceName, charSet));
}

LOGFONT* CFontCombo::GetSelectedFontInfo() { return GetFontInfo(GetCurSel()); }

void CFontCombo::DrawItem(DRAWITEMSTRUCT* item)
{
    CDrawComboBox::DrawItem(item);
    if (item == nullptr || item->itemID == static_cast<UINT>(-1) || !HoldsEntry(item->itemData))
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr)
        return;
    const auto* entry = reinterpret_cast<const CFontEntry*>(item->itemData);
    CFont font;
    // CreatePointFontIndirect reads lfHeight as tenths of a point and converts it for this device
    // context, which is why AddFont stores 90 and not a pixel height.
    if (!font.CreatePointFontIndirect(&entry->GetLogFont(), dc))
        return;
    CFont* previous = dc->SelectObject(&font);
    RECT rect = item->rcItem;
    dc->DrawText(entry->GetFontName(), &rect, DT_VCENTER | DT_SINGLELINE);
    // The previous font goes back first, since a font should not be deleted while it is selected
    // into a device context.
    dc->SelectObject(previous);
    font.DeleteObject();
}

int CFontCombo::CompareItem(COMPAREITEMSTRUCT* compare)
{
    if (compare == nullptr)
        return 0;
    // Id -1 marks an item not yet in the list, whose data is the text given to AddString; other
    // ids carry an entry. An item without an entry compares as empty text and so sorts to the
    // front.
    auto textOf = [](UINT id, DWORD_PTR data) -> CString {
        if (id == static_cast<UINT>(-1))
            return CString(data ? reinterpret_cast<const char*>(data) : "");
        return HoldsEntry(data) ? reinterpret_cast<const CFontEntry*>(data)->GetFontName()
                                : CString();
    };
    const int order = std::strcmp(textOf(compare->itemID1, compare->itemData1),
                                  textOf(compare->itemID2, compare->itemData2));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void CFontCombo::DeleteItem(DELETEITEMSTRUCT* item)
{
    if (item != nullptr && HoldsEntry(item->itemData)) {
        delete reinterpret_cast<CFontEntry*>(item->itemData);
        // Cleared so that the base class does not see a pointer to the deleted entry.
        item->itemData = 0;
    }
    CDrawComboBox::DeleteItem(item);
}

BEGIN_MESSAGE_MAP(CFontSizeCombo, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CFontSizeCombo::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    // The sizes must be in the list before Select can find the remembered one.
    LoadSizes();
    Select(mSize);
    return 0;
}

void CFontSizeCombo::LoadSizes()
{
    // The literals live as long as the program, so a list that keeps their addresses as item data,
    // the form DrawItem reads, can go on using them.
    for (const char* size : kFontSizes)
        AddString(size);
}

void CFontSizeCombo::SetSize(int size)
{
    mSize = size;
    if (GetSafeHwnd() != nullptr)
        Select(size);
}

int CFontSizeCombo::GetSize() const
{
    CString text;
    GetWindowText(text);
    const char* begin = text;
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    // strtol leaves end at begin when it finds no number. Leading digits are enough: "12 pt" gives
    // 12.
    if (end == begin)
        return 0;
    return static_cast<int>(value);
}

void CFontSizeCombo::Select(int size)
{
    CString text;
    text.Format("%d", size);
    // The search starts at the top and matches prefixes: 14 selects "14", while 15 begins no entry
    // and is shown as text. SetCurSel(-1) also clears the edit field, so the text has to be
    // written after it.
    if (SelectString(-1, text) == CB_ERR) {
        SetCurSel(-1);
        SetWindowText(text);
    }
}

void CFontSizeCombo::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item == nullptr)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr)
        return;
    CString text;
    if (item->itemID == static_cast<UINT>(-1))
        text.Format("%d", mSize);
    else if (HoldsEntry(item->itemData))
        text = reinterpret_cast<const char*>(item->itemData);
    RECT rect = item->rcItem;
    dc->DrawText(text, &rect, DT_VCENTER | DT_SINGLELINE);
}
