/*
 * Turns button, list and menu actions into formatting calls on the borrowed rich edit, then reads
 * the selection back so the lists and buttons show what the control really holds. The text control
 * is the one source of truth: toggles ask it for the current state, and UpdateControls copies from
 * it. The remembered style moves the other way round, written by SetDefault when the text is
 * fetched and applied by GetDefault when an empty block is loaded. Import and Export talk to the
 * control directly, so they neither apply nor change the remembered style.
 */
#include "appkit/CTextEditor.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"

bool CTextEditor::HasSelection() const
{
    LONG start = 0, end = 0;
    mControls.text.GetSel(start, end);
    return start != end;
}

void CTextEditor::Copy() { mControls.text.SendMessage(WM_COPY, 0, 0); }
void CTextEditor::Clear() { mControls.text.SendMessage(WM_CLEAR, 0, 0); }
void CTextEditor::Paste() { mControls.text.SendMessage(WM_PASTE, 0, 0); }
bool CTextEditor::CanPaste() const { return mControls.text.CanPaste(0) != FALSE; }
bool CTextEditor::CanUndo() const { return mControls.text.SendMessage(EM_CANUNDO, 0, 0) == 1; }
void CTextEditor::Undo() { mControls.text.SendMessage(EM_UNDO, 0, 0); }
void CTextEditor::SelectAll() { mControls.text.SetSel(0, -1); }

// Works through the selection: everything is selected first because WM_CLEAR deletes only what is
// selected.
void CTextEditor::Empty()
{
    SelectAll();
    Clear();
}

void CTextEditor::ReadyToEdit() { mControls.text.SetFocus(); }
void CTextEditor::SetReadOnly(bool readOnly) { mControls.text.SetReadOnly(readOnly); }

void CTextEditor::UpdateControls()
{
    CStyledEdit& text = mControls.text;
    CString face;
    BYTE charSet = 0;
    // A selection that mixes faces or character sets has no single entry to show, so the list is
    // left with none selected.
    if (text.GetFont(face, charSet))
        mControls.fontList.SelectFont(face, charSet);
    else
        mControls.fontList.SetCurSel(-1);
    mControls.sizeList.SetSize(static_cast<int>(text.GetSize()));
    mControls.bold.SetCheck(text.GetBold());
    mControls.italic.SetCheck(text.GetItalic());
    mControls.underline.SetCheck(text.GetUnderline());
    mControls.alignLeft.SetCheck(text.GetLeftAlign());
    mControls.alignCenter.SetCheck(text.GetCenterAlign());
    mControls.alignRight.SetCheck(text.GetRightAlign());
}

void CTextEditor::SetData(CHandle& data)
{
    mControls.text.SetData(data);
    // With no text there is nothing that carries a format, so the remembered style is applied. A
    // block with content keeps its own formatting.
    if (data.GetSize() == 0)
        GetDefault();
    mControls.text.SetFocus();
    UpdateControls();
}

void CTextEditor::GetData(CHandle& data, bool rtf)
{
    // Fetching the text also stores the style of the current selection, wherever it is at that
    // moment, so this call writes settings as a side effect.
    SetDefault();
    mControls.text.GetData(data, rtf);
}

void CTextEditor::GetDefault()
{
    CStyledEdit& text = mControls.text;
    const CTextSetting& setting = mControls.setting;
    // The setters below format the selection, so all the text must be selected first. It stays
    // selected afterwards. Passing true also sets the format for text typed later, which is what
    // counts when the control is empty.
    SelectAll();
    // A face no longer installed finds no entry: the null leaves the face as it is.
    text.SetFont(mControls.fontList.GetFontInfo(setting.GetFontName(), setting.GetCharSet()), true);
    text.SetSize(setting.GetFontSize(), true);
    text.SetBold(setting.GetBold(), true);
    text.SetItalic(setting.GetItalic(), true);
    text.SetUnderline(setting.GetUnderline(), true);
}

void CTextEditor::SetDefault()
{
    CStyledEdit& text = mControls.text;
    CTextSetting& setting = mControls.setting;
    CString face;
    BYTE charSet = 0;
    // For a mixed selection the stored face and character set stay as they were, while the values
    // below are overwritten in any case.
    if (text.GetFont(face, charSet)) {
        setting.SetFontName(face);
        setting.SetCharSet(charSet);
    }
    setting.SetFontSize(text.GetSize());
    setting.SetBold(text.GetBold());
    setting.SetItalic(text.GetItalic());
    setting.SetUnderline(text.GetUnderline());
    setting.SetAlignment(text.GetAlignment());
}

void CTextEditor::Import(const char* path)
{
    CFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareExclusive))
        return;
    const ULONGLONG length = file.GetLength();
    if (length == CFile::kSeekFailed)
        return;
    // Checked before the length is narrowed to ULONG. The limit is 67108864 bytes, so neither the
    // cast nor the extra byte added below can overflow. A file of exactly that size is accepted.
    if (length > kMaxImportBytes) {
        CString message;
        message.Format("The file \"%s\" is too large to be imported.", path);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One byte more than the file, zero, after the text.
    const auto size = static_cast<ULONG>(length);
    CHandle block;
    if (!block.Allocate(size + 1, false))
        return;
    // A short read gives up here, before the control is touched, so the old text stays.
    if (file.Read(block.GetBuffer(), size) != size)
        return;
    *block.GetPtr(size) = 0;
    // Takes the closing zero out of the block's size, so the size counts the file's bytes alone: a
    // 10-byte file allocates 11 and passes on 10.
    block.SetSize(size);
    mControls.text.SetData(block);
}

void CTextEditor::Export(const char* path, bool rtf)
{
    CHandle block;
    mControls.text.GetData(block, rtf);
    CFile file;
    if (path == nullptr ||
        !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return;
    // Opening with modeCreate has already emptied the file, so an empty text leaves a file of zero
    // bytes.
    if (block.GetSize() > 0)
        file.Write(block.GetBuffer(), block.GetSize());
    file.Close();
}

// Clicking a button or list takes the focus from the text, so it is given back before the controls
// are refreshed.
void CTextEditor::AfterCommand()
{
    mControls.text.SetFocus();
    UpdateControls();
}

void CTextEditor::OnFontChange()
{
    // False limits the change to the selection and leaves the format of new text alone, unlike
    // GetDefault.
    mControls.text.SetFont(mControls.fontList.GetSelectedFontInfo(), false);
    AfterCommand();
}

void CTextEditor::OnSizeChange()
{
    mControls.text.SetSize(mControls.sizeList.GetSize(), false);
    AfterCommand();
}

void CTextEditor::OnBold()
{
    // The new state is the opposite of what the control reports for the selection, not of the
    // button's check mark. AfterCommand then sets the mark to match.
    mControls.text.SetBold(!mControls.text.GetBold(), false);
    AfterCommand();
}

void CTextEditor::OnItalic()
{
    mControls.text.SetItalic(!mControls.text.GetItalic(), false);
    AfterCommand();
}

void CTextEditor::OnUnderline()
{
    mControls.text.SetUnderline(!mControls.text.GetUnderline(), false);
    AfterCommand();
}

void CTextEditor::OnAlignLeft()
{
    // Alignment is set, not toggled: pressing the button of the alignment in force changes nothing
    // in the text, and the refresh sets its check mark again.
    mControls.text.SetLeftAlign(true);
    AfterCommand();
}

void CTextEditor::OnAlignCenter()
{
    mControls.text.SetCenterAlign(true);
    AfterCommand();
}

void CTextEditor::OnAlignRight()
{
    mControls.text.SetRightAlign(true);
    AfterCommand();
}

void CTextEditor::OnSelectionChange(NMHDR*, LRESULT* result)
{
    // Refreshes the lists and buttons but, unlike AfterCommand, leaves the focus where it is.
    UpdateControls();
    if (result)
        *result = 0;
}

void CTextEditor::LoadButtonBitmaps(bool upForFocusAndDisabled)
{
    struct SButton {
        CBitmapCheckBox& button;
        UINT up;
    };
    // Only the up picture's id is listed, so a button added here needs three consecutive ids in
    // the resources.
    const SButton buttons[] = {
        {mControls.bold, IDB_KT_BOLD_UP},
        {mControls.italic, IDB_KT_ITALIC_UP},
        {mControls.underline, IDB_KT_UNDERLINE_UP},
        {mControls.alignLeft, IDB_KT_ALIGN_LEFT_UP},
        {mControls.alignCenter, IDB_KT_ALIGN_CENTER_UP},
        {mControls.alignRight, IDB_KT_ALIGN_RIGHT_UP},
    };
    for (const SButton& entry : buttons) {
        // Up, down and checked follow each other in the resource ids.
        const UINT other = upForFocusAndDisabled ? entry.up : 0;
        entry.button.LoadBitmaps(entry.up, entry.up + 1, other, other);
        entry.button.LoadCheckedBitmap(entry.up + 2);
    }
}
