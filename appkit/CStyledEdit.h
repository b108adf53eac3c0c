#pragma once
// CStyledEdit: a rich edit control with character styling (face and character set, size,
// bold, italic, underline) and paragraph alignment of the selection, and the whole text in or
// out as RTF or plain text through memory blocks. The "default" arguments also change the
// format that new text gets. StRichEdit makes sure the rich edit classes exist for its scope.
// User-interface thread only.
#include "core/CHandle.h"
#include "platform/mfc/CRichEditCtrl.h"
#include "platform/mfc/CString.h"

class CStyledEdit : public CRichEditCtrl {
public:
    CStyledEdit() = default;
    ~CStyledEdit() override = default;

    // WS_BORDER becomes WS_EX_CLIENTEDGE.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Face name and character set; nothing for null (borrowed for the call).
    void SetFont(const LOGFONT* font, bool asDefault);
    // False when the selection mixes faces or character sets.
    bool GetFont(CString& face, BYTE& charSet) const;
    void SetSize(LONG points, bool asDefault);
    LONG GetSize() const;
    void SetBold(bool on, bool asDefault);
    void SetItalic(bool on, bool asDefault);
    void SetUnderline(bool on, bool asDefault);
    // The selection's effect bit as the control reports it.
    bool GetBold() const;
    bool GetItalic() const;
    bool GetUnderline() const;

    // The selected paragraphs' alignment (PFA_LEFT, PFA_RIGHT, PFA_CENTER); the argument of the
    // three setters is not used.
    void SetLeftAlign(bool = true) { SetAlignment(PFA_LEFT); }
    void SetCenterAlign(bool = true) { SetAlignment(PFA_CENTER); }
    void SetRightAlign(bool = true) { SetAlignment(PFA_RIGHT); }
    bool GetLeftAlign() const { return GetAlignment() == PFA_LEFT; }
    bool GetCenterAlign() const { return GetAlignment() == PFA_CENTER; }
    bool GetRightAlign() const { return GetAlignment() == PFA_RIGHT; }
    void SetAlignment(WORD alignment);
    WORD GetAlignment() const;

    // Replaces the whole text: RTF when the block holds at least 6 bytes starting "{\rtf",
    // otherwise plain text. The block is borrowed for the call.
    void SetData(CHandle& data);
    // Adds the block at the end, as RTF or plain text.
    void AppendData(CHandle& data, bool rtf);
    // Empties the block, then fills it with the whole text.
    void GetData(CHandle& data, bool rtf);

private:
    void SetCharacterFormat(CHARFORMAT& format, bool asDefault);
    DWORD GetCharacterFormat(CHARFORMAT& format, DWORD mask) const;
    void SetEffect(DWORD effect, bool on, bool asDefault);
    bool GetEffect(DWORD effect) const;
    void StreamBlockIn(CHandle& data, int format);
};

// Constructing one makes sure the rich edit classes are registered.
class StRichEdit {
public:
    StRichEdit();
    StRichEdit(const StRichEdit&) = delete;
    StRichEdit& operator=(const StRichEdit&) = delete;
    virtual ~StRichEdit() = default;
};
