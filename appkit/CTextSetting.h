#pragma once
// CTextSetting: the text style the editors remember, in section "Text" of the application's
// registry key: face name, character set, size in points, bold, italic, underline and
// paragraph alignment. Every setter writes at once; every getter reads, with the defaults
// Arial, 0, 12, off, off, off and left. One thread at a time.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CTextSetting {
public:
    CTextSetting() = default;
    virtual ~CTextSetting() = default;

    void SetFontName(const char* face);
    void SetCharSet(BYTE charSet);
    void SetFontSize(LONG points);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetAlignment(WORD alignment);
    CString GetFontName() const;
    BYTE GetCharSet() const;
    LONG GetFontSize() const;
    bool GetBold() const;
    bool GetItalic() const;
    bool GetUnderline() const;
    WORD GetAlignment() const;
};
