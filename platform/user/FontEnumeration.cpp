// Font enumeration over Qt's font database, with the table from Qt's writing systems to the
// Windows character sets and their script names.
#include "platform/user/FontEnumeration.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace {

// Reports font families to a callback, one call for each pair of family and character set that
// matches the request. EnumFontFamiliesExA takes its families from the list a test has set or else
// from QtFamilies, which translates Qt's writing systems through kScripts. The same table supplies
// the script names, and its order decides the order of the reports within a family from Qt.
// CopyField fits the names into the fixed-size fields of the structures.
struct SScript {
    QFontDatabase::WritingSystem writingSystem;
    BYTE charSet;
    const char* name;
};

// In the order a family's character sets are reported.
constexpr SScript kScripts[] = {
    {QFontDatabase::Latin, ANSI_CHARSET, "Western"},
    {QFontDatabase::Greek, GREEK_CHARSET, "Greek"},
    {QFontDatabase::Cyrillic, RUSSIAN_CHARSET, "Cyrillic"},
    {QFontDatabase::Vietnamese, VIETNAMESE_CHARSET, "Vietnamese"},
    {QFontDatabase::Hebrew, HEBREW_CHARSET, "Hebrew"},
    {QFontDatabase::Arabic, ARABIC_CHARSET, "Arabic"},
    {QFontDatabase::Thai, THAI_CHARSET, "Thai"},
    {QFontDatabase::SimplifiedChinese, GB2312_CHARSET, "CHINESE_GB2312"},
    {QFontDatabase::TraditionalChinese, CHINESEBIG5_CHARSET, "CHINESE_BIG5"},
    {QFontDatabase::Japanese, SHIFTJIS_CHARSET, "Japanese"},
    {QFontDatabase::Korean, HANGUL_CHARSET, "Hangul"},
    {QFontDatabase::Symbol, SYMBOL_CHARSET, "Symbol"},
};

// Borrowed, not owned; null means that Qt's database is used.
const std::vector<SFontFamily>* sFixedFamilies = nullptr; // user-interface thread

std::vector<SFontFamily> QtFamilies()
{
    std::vector<SFontFamily> families;
    // Qt's font database needs a GUI application. Without one the list stays empty and the
    // enumeration returns 1 without a callback.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return families;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        SFontFamily entry{family.toStdString(), {}, QFontDatabase::isFixedPitch(family)};
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // Walks the table rather than Qt's list, so the order of charSets does not depend on Qt.
        for (const SScript& script : kScripts)
            if (systems.contains(script.writingSystem))
                entry.charSets.push_back(script.charSet);
        if (!entry.charSets.empty())
            families.push_back(std::move(entry));
    }
    return families;
}

// Copies text into a fixed field, cut at a whole UTF-8 character and always terminated.
template <size_t N>
void CopyField(const std::string& text, BYTE (&field)[N])
{
    // One byte is kept for the terminator: a 40-byte name in a 32-byte field is cut to at most 31.
    // If the first byte left out is a continuation byte, the cut moves back to the start of that
    // character. Text that fits skips the loop.
    size_t length = std::min(text.size(), N - 1);
    while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

} // namespace

const char* ScriptNameOfCharSet(BYTE charSet)
{
    for (const SScript& script : kScripts)
        if (script.charSet == charSet)
            return script.name;
    // Empty rather than null, since the enumeration copies the result into elfScript; a fixed list
    // may hold a set the table lacks.
    return "";
}

void SetFontFamiliesForEnumeration(const std::vector<SFontFamily>* families)
{
    sFixedFamilies = families;
}

int EnumFontFamiliesExA(HDC, LOGFONTA* request, FONTENUMPROCA callback, LPARAM lParam, DWORD)
{
    if (request == nullptr || callback == nullptr)
        return 0;
    // A copy, so a callback that replaces the fixed list does not disturb the loop.
    const std::vector<SFontFamily> families = sFixedFamilies ? *sFixedFamilies : QtFamilies();
    // strnlen bounds the read when the face name fills its field without a terminator.
    const std::string wantedFace(request->lfFaceName,
                                 strnlen(request->lfFaceName, sizeof request->lfFaceName));
    int result = 1;
    for (const SFontFamily& family : families) {
        if (!wantedFace.empty() && family.face != wantedFace)
            continue;
        for (BYTE charSet : family.charSets) {
            if (request->lfCharSet != DEFAULT_CHARSET && request->lfCharSet != charSet)
                continue;
            ENUMLOGFONTEXA font{};
            LOGFONTA& log = font.elfLogFont;
            log.lfHeight = 16;
            log.lfWeight = FW_NORMAL;
            log.lfCharSet = charSet;
            log.lfQuality = DEFAULT_QUALITY;
            log.lfPitchAndFamily = family.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH;
            CopyField(family.face, reinterpret_cast<BYTE(&)[LF_FACESIZE]>(log.lfFaceName));
            CopyField(family.face, font.elfFullName);
            CopyField("Regular", font.elfStyle);
            CopyField(ScriptNameOfCharSet(charSet), font.elfScript);
            // Zeroed first; metrics other than the four set below are reported as 0.
            NEWTEXTMETRICEXA metrics{};
            metrics.ntmTm.tmHeight = log.lfHeight;
            metrics.ntmTm.tmWeight = log.lfWeight;
            metrics.ntmTm.tmCharSet = charSet;
            metrics.ntmTm.tmPitchAndFamily = log.lfPitchAndFamily;
            // log is the first member of font, so the callback may cast its pointer back to
            // ENUMLOGFONTEXA to read the full name, style and script. Both structures are rebuilt
            // for each report.
            result = callback(&log, &metrics.ntmTm, TRUETYPE_FONTTYPE, lParam);
            if (result == 0)
                return 0;
        }
    }
    return result;
}
