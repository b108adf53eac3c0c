#pragma once
// Font controls: CFontCombo lists every installed font family once per character set, each
// entry named "face (script)" and drawn in its own face; CFontSizeCombo lists the usual point
// sizes. Both are combo box subclasses, created by their owner or attached to dialog controls
// (whose owner then calls LoadFonts / LoadSizes). User-interface thread only.
#include "appkit/CDrawComboBox.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CString.h"
#include "platform/user/FontEnumeration.h"

// One enumerated font: a full copy of what the enumeration delivered, made 9 points (lfHeight
// 90 in tenths of a point) and of normal weight.
class CFontEntry {
public:
    CFontEntry(const ENUMLOGFONTEX& font, DWORD fontType);
    CFontEntry(const CFontEntry& other) = default;
    CFontEntry& operator=(const CFontEntry& other) = default;
    virtual ~CFontEntry() = default;

    // "face (script)", for example "Arial (Western)".
    CString GetFontName() const;
    const LOGFONT& GetLogFont() const { return mFont.elfLogFont; }
    LOGFONT* GetLogFont() { return &mFont.elfLogFont; }
    DWORD GetFontType() const { return mFontType; }

private:
    ENUMLOGFONTEX mFont;
    DWORD mFontType;
};

// Each item's data is a CFontEntry* that the combo owns: one per item, deleted with its item.
class CFontCombo : public CDrawComboBox {
public:
    CFontCombo() = default;
    // Deletes the entries of a combo whose window still exists.
    ~CFontCombo() override;

    // Fills the list from the font enumeration (done when the window is created).
    void LoadFonts();
    void AddFont(ENUMLOGFONTEX* font, DWORD fontType);
    // Empties the list, deleting every entry once.
    void ResetFonts();
    // The first item whose face name matches exactly (bytes, case counts) in that character
    // set; -1 when none.
    int GetFontIndex(const char* faceName, BYTE charSet);
    // Selects GetFontIndex's answer (-1 clears the selection) and returns it.
    int SelectFont(const char* faceName, BYTE charSet);
    // The entry's LOGFONT (the combo's; valid while its item lives); null for -1 or no entry.
    LOGFONT* GetFontInfo(int index);
    LOGFONT* GetFontInfo(const char* faceName, BYTE charSet);
    LOGFONT* GetSelectedFontInfo();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    int CompareItem(COMPAREITEMSTRUCT* compare) override;
    void DeleteItem(DELETEITEMSTRUCT* item) override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CFontEntry* EntryAt(int index) const; // null for items without one
};

class CFontSizeCombo : public CComboBox {
public:
    CFontSizeCombo() = default;
    ~CFontSizeCombo() override = default;

    // Appends "8" to "72".
    void LoadSizes();
    // Remembers the size and shows it (once the window exists).
    void SetSize(int size);
    // The control's text as a decimal number; 0 when it is not one.
    int GetSize() const;
    // Selects the first item beginning with the number's digits; when none does, clears the
    // selection and shows the number as the text.
    void Select(int size);

    void DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    DECLARE_MESSAGE_MAP()

private:
    int mSize = 12;
};
