/*
 * Maps each style value to one named registry value in a fixed section. Nothing is cached in the
 * object: each call builds a short-lived CRegistry, so separate CTextSetting objects share the
 * same stored style. A setter and its getter must use the same key string, or the getter would
 * keep returning its default.
 */
#include "appkit/CTextSetting.h"

#include "appkit/CRegistry.h"

namespace {

constexpr const char* kSection = "Text";

CRegistry ValueOf(const char* key) { return CRegistry(kSection, key); }

} // namespace

void CTextSetting::SetFontName(const char* face) { ValueOf("Font").SetTextValue(face ? face : ""); }
void CTextSetting::SetCharSet(BYTE charSet) { ValueOf("Character Set").SetValue(charSet); }
void CTextSetting::SetFontSize(LONG points)
{
    // Stored unsigned and cast back by GetFontSize, so a negative number survives the round trip.
    ValueOf("Size").SetValue(static_cast<ULONG>(points));
}
void CTextSetting::SetBold(bool on) { ValueOf("Bold").SetValue(on ? 1 : 0); }
void CTextSetting::SetItalic(bool on) { ValueOf("Italic").SetValue(on ? 1 : 0); }
void CTextSetting::SetUnderline(bool on) { ValueOf("Underline").SetValue(on ? 1 : 0); }
void CTextSetting::SetAlignment(WORD alignment) { ValueOf("Alignment").SetValue(alignment); }

CString CTextSetting::GetFontName() const { return ValueOf("Font").GetTextValue("Arial"); }
BYTE CTextSetting::GetCharSet() const
{
    // Keeps the low 8 bits of the stored number, so 256 would read as 0.
    return static_cast<BYTE>(ValueOf("Character Set").GetValue(0));
}
LONG CTextSetting::GetFontSize() const { return static_cast<LONG>(ValueOf("Size").GetValue(12)); }
bool CTextSetting::GetBold() const { return ValueOf("Bold").GetValue(0) != 0; }
bool CTextSetting::GetItalic() const { return ValueOf("Italic").GetValue(0) != 0; }
bool CTextSetting::GetUnderline() const { return ValueOf("Underline").GetValue(0) != 0; }
WORD CTextSetting::GetAlignment() const
{
    // The default 1 is PFA_LEFT.
    return static_cast<WORD>(ValueOf("Alignment").GetValue(1));
}
