/*
 * Wraps a rich edit control with simple calls for font, size, effects, alignment and whole-content
 * transfer. The character setters read the selection's format, narrow the mask to the attribute
 * they change and write it back, optionally as the default for new text too. Content moves between
 * the control and a CHandle through stream callbacks, which the control calls repeatedly with one
 * piece at a time.
 */
#include "appkit/CStyledEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/user/Styles.h"

namespace {

// The reading side of a block handed to the control.
struct SBlockReader {
    const CHandle* block;
    ULONG position;
};

// Hands out the next piece and advances the position. A 5000-byte block read in requests of 4096
// gives 4096, then 904, then 0, and the zero count tells the control that the data has ended.
DWORD ReadBlock(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* reader = reinterpret_cast<SBlockReader*>(cookie);
    const ULONG remaining = reader->block->GetSize() - reader->position;
    const ULONG count = std::min<ULONG>(remaining, wanted > 0 ? static_cast<ULONG>(wanted) : 0);
    if (count > 0)
        std::memcpy(buffer, reader->block->GetPtr(reader->position), count);
    reader->position += count;
    *given = static_cast<LONG>(count);
    return 0;
}

// Appends each piece to the block, so the caller must empty it first. A nonzero result makes the
// control stop streaming.
DWORD WriteBlock(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* taken)
{
    auto* block = reinterpret_cast<CHandle*>(cookie);
    if (count < 0 || !block->Append(buffer, static_cast<ULONG>(count))) {
        *taken = 0;
        return 1; // the block cannot grow: stop the stream
    }
    *taken = count;
    return 0;
}

// The size test comes first so that the comparison stays inside the block. Six bytes are required
// for a five-byte prefix, so a block holding just the prefix is streamed as plain text.
bool IsRtf(const CHandle& data)
{
    return data.GetSize() >= 6 && std::memcmp(data.GetBuffer(), "{\\rtf", 5) == 0;
}

} // namespace

BOOL CStyledEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    // Swaps a flat border for the sunken client edge before the base class sees the styles.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CRichEditCtrl::PreCreateWindow(cs);
}

// The control tells the structure's version by cbSize, so it must be set before the call. The
// result is the mask of attributes that are uniform over the selection; a bit missing from it
// means mixed values.
DWORD CStyledEdit::GetCharacterFormat(CHARFORMAT& format, DWORD mask) const
{
    format = CHARFORMAT{};
    format.cbSize = sizeof(CHARFORMAT);
    format.dwMask = mask;
    return GetSelectionCharFormat(format);
}

void CStyledEdit::SetCharacterFormat(CHARFORMAT& format, bool asDefault)
{
    SetSelectionCharFormat(format);
    if (asDefault)
        SetDefaultCharFormat(format);
}

void CStyledEdit::SetFont(const LOGFONT* font, bool asDefault)
{
    if (font == nullptr)
        return;
    CHARFORMAT format;
    GetCharacterFormat(format, CFM_FACE | CFM_CHARSET);
    // The query has overwritten the mask with what the control reported, so it is set again;
    // attributes outside it, such as size and colour, stay unchanged.
    format.dwMask = CFM_FACE | CFM_CHARSET;
    std::memcpy(format.szFaceName, font->lfFaceName, LF_FACESIZE);
    format.szFaceName[LF_FACESIZE - 1] = '\0';
    format.bCharSet = font->lfCharSet;
    SetCharacterFormat(format, asDefault);
}

bool CStyledEdit::GetFont(CString& face, BYTE& charSet) const
{
    CHARFORMAT format;
    const DWORD valid = GetCharacterFormat(format, CFM_FACE | CFM_CHARSET);
    // A selection with mixed fonts answers false and leaves both outputs untouched.
    if ((valid & CFM_FACE) == 0 || (valid & CFM_CHARSET) == 0)
        return false;
    format.szFaceName[LF_FACESIZE - 1] = '\0';
    face = format.szFaceName;
    charSet = format.bCharSet;
    return true;
}

void CStyledEdit::SetSize(LONG points, bool asDefault)
{
    CHARFORMAT format;
    GetCharacterFormat(format, CFM_SIZE);
    format.dwMask = CFM_SIZE;
    // Heights are in twips, twenty to a point: 12 points become 240.
    format.yHeight = points * 20;
    SetCharacterFormat(format, asDefault);
}

LONG CStyledEdit::GetSize() const
{
    CHARFORMAT format;
    GetCharacterFormat(format, CFM_SIZE);
    // Whole points only: 245 twips give 12.
    return format.yHeight / 20;
}

void CStyledEdit::SetEffect(DWORD effect, bool on, bool asDefault)
{
    CHARFORMAT format;
    GetCharacterFormat(format, effect);
    // Limiting the mask to this effect keeps the others: switching bold on leaves italic text
    // italic.
    format.dwMask = effect; // CFM_BOLD, CFM_ITALIC and CFM_UNDERLINE equal their effect bits
    format.dwEffects = on ? (format.dwEffects | effect) : (format.dwEffects & ~effect);
    SetCharacterFormat(format, asDefault);
}

bool CStyledEdit::GetEffect(DWORD effect) const
{
    CHARFORMAT format;
    GetCharacterFormat(format, effect);
    return (format.dwEffects & effect) != 0;
}

void CStyledEdit::SetBold(bool on, bool asDefault) { SetEffect(CFE_BOLD, on, asDefault); }
void CStyledEdit::SetItalic(bool on, bool asDefault) { SetEffect(CFE_ITALIC, on, asDefault); }
void CStyledEdit::SetUnderline(bool on, bool asDefault) { SetEffect(CFE_UNDERLINE, on, asDefault); }
bool CStyledEdit::GetBold() const { return GetEffect(CFE_BOLD); }
bool CStyledEdit::GetItalic() const { return GetEffect(CFE_ITALIC); }
bool CStyledEdit::GetUnderline() const { return GetEffect(CFE_UNDERLINE); }

void CStyledEdit::SetAlignment(WORD alignment)
{
    // Alignment belongs to paragraphs, so it applies to every paragraph the selection touches,
    // even when only part of one is selected.
    PARAFORMAT format{};
    format.cbSize = sizeof(PARAFORMAT);
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    SetParaFormat(format);
}

WORD CStyledEdit::GetAlignment() const
{
    PARAFORMAT format{};
    format.cbSize = sizeof(PARAFORMAT);
    format.dwMask = PFM_ALIGNMENT;
    GetParaFormat(format);
    return format.wAlignment;
}

void CStyledEdit::StreamBlockIn(CHandle& data, int format)
{
    // The reader can live on the stack because StreamIn makes all its callbacks before it returns.
    SBlockReader reader{&data, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reader), 0, &ReadBlock};
    StreamIn(format, stream);
}

// Without SFF_SELECTION the stream replaces the control's whole content.
void CStyledEdit::SetData(CHandle& data) { StreamBlockIn(data, IsRtf(data) ? SF_RTF : SF_TEXT); }

void CStyledEdit::AppendData(CHandle& data, bool rtf)
{
    const LONG end = static_cast<LONG>(SendMessage(WM_GETTEXTLENGTH, 0, 0));
    // An empty selection at the end makes SFF_SELECTION insert there instead of replacing text.
    // Here the caller names the format; the block is not examined.
    SetSel(end, end);
    StreamBlockIn(data, static_cast<int>(SFF_SELECTION | (rtf ? SF_RTF : SF_TEXT)));
}

void CStyledEdit::GetData(CHandle& data, bool rtf)
{
    // WriteBlock only appends, so old bytes would otherwise stay in front of the new content.
    if (data.GetSize() > 0)
        data.SetSize(0);
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&data), 0, &WriteBlock};
    StreamOut(rtf ? SF_RTF : SF_TEXT, stream);
}

// Registers the rich edit window class, which must happen before the first such control is
// created.
StRichEdit::StRichEdit() { AfxInitRichEdit(); }
