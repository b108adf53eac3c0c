#pragma once
// CTextEditor: what the two rich-text editors (CEditPane, CEditPanel) share: a rich edit with a
// font list, a size list and six style buttons (bold, italic, underline, align left, centre,
// right), the style remembered in CTextSetting, text in and out through memory blocks and files,
// and the handlers of the controls' commands. It owns no window: the editor that derives from it
// owns the controls and passes them in (borrowed; they live as long as the editor).
// User-interface thread only.
#include "appkit/CBitmapCheckBox.h"
#include "appkit/CFontCombo.h"
#include "appkit/CStyledEdit.h"
#include "appkit/CTextSetting.h"
#include "core/CHandle.h"

class CTextEditor {
public:
    // The largest file Import takes: what the rich edit reads in one stream.
    static constexpr ULONGLONG kMaxImportBytes = ULONGLONG{64} << 20;

    struct SControls {
        CFontCombo& fontList;
        CFontSizeCombo& sizeList;
        CBitmapCheckBox& bold;
        CBitmapCheckBox& italic;
        CBitmapCheckBox& underline;
        CBitmapCheckBox& alignLeft;
        CBitmapCheckBox& alignCenter;
        CBitmapCheckBox& alignRight;
        CStyledEdit& text;
        CTextSetting& setting;
    };

    explicit CTextEditor(const SControls& controls) : mControls(controls) {}
    CTextEditor(const CTextEditor&) = delete;
    CTextEditor& operator=(const CTextEditor&) = delete;
    virtual ~CTextEditor() = default;

    bool HasSelection() const;
    void Copy();
    void Clear();
    void Paste();
    bool CanPaste() const;
    bool CanUndo() const;
    void Undo();
    void SelectAll();
    void Empty();
    void ReadyToEdit();
    void SetReadOnly(bool readOnly);
    const CRichEditCtrl& GetRichEditCtrl() const { return mControls.text; }

    // Shows the selection's style in the lists and buttons.
    void UpdateControls();
    // Loads the text; an empty block gets the remembered style.
    void SetData(CHandle& data);
    // Remembers the style, then gives the whole text.
    void GetData(CHandle& data, bool rtf);
    // Applies the remembered style (not its alignment) to everything and to new text.
    void GetDefault();
    // Remembers the selection's style.
    void SetDefault();
    // The file's bytes as the text. A file that cannot be opened changes nothing, silently;
    // one larger than kMaxImportBytes is refused with a message.
    void Import(const char* path);
    // The whole text into the file (created or emptied); a file that cannot be made is passed
    // over silently.
    void Export(const char* path, bool rtf);

    // Command handlers; each ends with the focus in the text and the controls updated.
    void OnFontChange();
    void OnSizeChange();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnAlignLeft();
    void OnAlignCenter();
    void OnAlignRight();
    void OnSelectionChange(NMHDR* header, LRESULT* result);

protected:
    // The six buttons' pictures; the panel's also show the up picture focused and disabled.
    void LoadButtonBitmaps(bool upForFocusAndDisabled);
    SControls mControls;

private:
    void AfterCommand();
};
