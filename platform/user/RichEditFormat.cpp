// The rich edit control's character formats in Qt's terms and in CHARFORMAT's, its paragraph
// alignments, and its plain text.
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/user/GdiObjects.h"
#include "platform/user/RichEditText.h"

// Converts character formatting between three forms: a QTextCharFormat, the plain values of
// SRichCharProps, and a CHARFORMATA. SRichCharProps is the hub: Qt formats are resolved against
// the defaults into it and built back from it, and CHARFORMATA is filled from it or applied over
// it. A masked change therefore runs through the props first and is then cut down to a Qt modifier
// holding just the named properties. The functions keep no state between calls. Alignment mapping,
// plain text extraction, cleaning of incoming text and the choice of format at a selection stand
// beside that path.
SRichCharProps RichPropsOf(const QTextCharFormat& format, const QTextCharFormat& defaults)
{
    // The fallback is decided for each property separately, so a format that sets just italic
    // still gets its face and size from the defaults.
    auto pick = [&](int property) -> const QTextCharFormat& {
        return format.hasProperty(property) ? format : defaults;
    };
    SRichCharProps props;
    const QStringList families = pick(QTextFormat::FontFamilies).fontFamilies().toStringList();
    props.face = families.isEmpty() ? QString() : families.first();
    props.charSet = pick(kRichCharSetProperty).intProperty(kRichCharSetProperty);
    props.pitchAndFamily = pick(kRichPitchProperty).intProperty(kRichPitchProperty);
    // Points become twips, twentieths of a point, and the 0.5 rounds to the nearest: 8.25 pt gives
    // 165.5, which is cut to 165.
    props.twips = static_cast<int>(pick(QTextFormat::FontPointSize).fontPointSize() * 20.0 + 0.5);
    props.bold = pick(QTextFormat::FontWeight).fontWeight() >= QFont::DemiBold;
    props.italic = pick(QTextFormat::FontItalic).fontItalic();
    props.underline = pick(QTextFormat::TextUnderlineStyle).fontUnderline();
    props.strikeOut = pick(QTextFormat::FontStrikeOut).fontStrikeOut();
    // The brush is read from whichever format supplies the automatic flag, so flag and colour come
    // from the same source. A foreground set without the flag is not looked at here.
    const QTextCharFormat& colored = pick(kRichAutoColorProperty);
    props.autoColor = !colored.hasProperty(kRichAutoColorProperty) ||
                      colored.boolProperty(kRichAutoColorProperty) ||
                      colored.foreground().style() == Qt::NoBrush;
    // An automatic colour is stored as 0, so that two automatic props compare equal whatever brush
    // they were drawn with.
    props.color = props.autoColor ? 0 : colored.foreground().color().rgb();
    return props;
}

QTextCharFormat RichFormatOf(const SRichCharProps& props)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{props.face});
    format.setProperty(kRichCharSetProperty, props.charSet);
    format.setProperty(kRichPitchProperty, props.pitchAndFamily);
    format.setFontPointSize(props.twips / 20.0);
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    format.setFontUnderline(props.underline);
    format.setFontStrikeOut(props.strikeOut);
    // Even an automatic colour gets a concrete brush on the next line, so the flag has to be
    // stored beside it; RichPropsOf could not tell the two cases apart from the brush.
    format.setProperty(kRichAutoColorProperty, props.autoColor);
    format.setForeground(props.autoColor ? ToQColor(GetSysColor(COLOR_WINDOWTEXT))
                                         : QColor::fromRgb(props.color));
    return format;
}

// Each flag is tested by mask, so vertical flags in the value do no harm, and a value with no
// horizontal flag counts as left.
WORD RichAlignmentOf(Qt::Alignment alignment)
{
    if ((alignment & Qt::AlignHCenter) != 0)
        return PFA_CENTER;
    if ((alignment & (Qt::AlignRight | Qt::AlignTrailing)) != 0)
        return PFA_RIGHT;
    if ((alignment & Qt::AlignJustify) != 0)
        return PFA_JUSTIFY;
    return PFA_LEFT;
}

Qt::Alignment QtAlignmentOf(WORD alignment)
{
    switch (alignment) {
    case PFA_RIGHT:
        // AlignAbsolute stops Qt from mirroring left and right in right-to-left paragraphs, so
        // PFA_RIGHT stays on the right-hand side.
        return Qt::AlignRight | Qt::AlignAbsolute;
    case PFA_CENTER:
        return Qt::AlignHCenter;
    case PFA_JUSTIFY:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

std::string RichPlainText(const QTextDocument& document, int start, int end)
{
    // The raw text keeps separators and object placeholders as single characters, so document
    // positions index it directly. They must be replaced or removed after the cut, or the offsets
    // would shift.
    QString text = document.toRawText();
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    // Clamping end from start upwards turns a reversed range into an empty one. For a text of 4
    // characters, the range 1 to 10 becomes 1 to 4.
    end = std::clamp(end, start, static_cast<int>(text.size()));
    text = text.mid(start, end - start);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text.toUtf8().toStdString();
}

DWORD RichDifferences(const SRichCharProps& a, const SRichCharProps& b)
{
    DWORD mask = 0;
    // Pitch and family count as part of the face, just as ApplyRichCharFormat takes both under
    // CFM_FACE.
    if (a.face != b.face || a.pitchAndFamily != b.pitchAndFamily)
        mask |= CFM_FACE;
    if (a.charSet != b.charSet)
        mask |= CFM_CHARSET;
    if (a.twips != b.twips)
        mask |= CFM_SIZE;
    if (a.bold != b.bold)
        mask |= CFM_BOLD;
    if (a.italic != b.italic)
        mask |= CFM_ITALIC;
    if (a.underline != b.underline)
        mask |= CFM_UNDERLINE;
    if (a.strikeOut != b.strikeOut)
        mask |= CFM_STRIKEOUT;
    if (a.autoColor != b.autoColor || a.color != b.color)
        mask |= CFM_COLOR;
    return mask;
}

// Every field set here is filled from props whatever the mask says; the mask is just passed on for
// the reader of the structure. cbSize is not written.
void FillRichCharFormat(const SRichCharProps& props, DWORD mask, CHARFORMATA* format)
{
    format->dwMask = mask;
    format->dwEffects = (props.bold ? CFE_BOLD : 0) | (props.italic ? CFE_ITALIC : 0) |
                        (props.underline ? CFE_UNDERLINE : 0) |
                        (props.strikeOut ? CFE_STRIKEOUT : 0) |
                        (props.autoColor ? CFE_AUTOCOLOR : 0);
    format->yHeight = props.twips;
    format->yOffset = 0;
    format->crTextColor = props.autoColor
                              ? GetSysColor(COLOR_WINDOWTEXT)
                              : RGB(qRed(props.color), qGreen(props.color), qBlue(props.color));
    format->bCharSet = static_cast<BYTE>(props.charSet);
    format->bPitchAndFamily = static_cast<BYTE>(props.pitchAndFamily);
    // The face, cut at a whole character so that it stays valid UTF-8.
    QByteArray face = props.face.toUtf8();
    // Dropping one byte may split a character, so its continuation bytes and then its lead byte go
    // too. Eleven three-byte characters make 33 bytes: one chop leaves 32, the rest of the broken
    // character follows, and 30 remain.
    while (face.size() > LF_FACESIZE - 1) {
        face.chop(1);
        while (!face.isEmpty() && (static_cast<unsigned char>(face.back()) & 0xC0) == 0x80)
            face.chop(1);
        if (!face.isEmpty() && static_cast<unsigned char>(face.back()) >= 0xC0)
            face.chop(1);
    }
    // At most LF_FACESIZE - 1 bytes are copied over the zeroed array, so the name stays
    // terminated.
    std::memset(format->szFaceName, 0, sizeof(format->szFaceName));
    std::memcpy(format->szFaceName, face.constData(), static_cast<size_t>(face.size()));
}

// The properties a CHARFORMAT's mask names, applied over props.
SRichCharProps ApplyRichCharFormat(SRichCharProps props, const CHARFORMATA& format)
{
    const DWORD mask = format.dwMask;
    if ((mask & CFM_FACE) != 0) {
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        props.face = QString::fromUtf8(
            format.szFaceName, static_cast<qsizetype>(strnlen(format.szFaceName, LF_FACESIZE)));
        props.pitchAndFamily = format.bPitchAndFamily;
    }
    if ((mask & CFM_CHARSET) != 0)
        props.charSet = format.bCharSet;
    // A height of zero or less leaves the size alone. The upper bound is 1638 points at 20 twips
    // each, the same limit as kMaxHalfPoints in the RTF reader.
    if ((mask & CFM_SIZE) != 0 && format.yHeight > 0)
        props.twips = std::min<LONG>(format.yHeight, 32760);
    if ((mask & CFM_BOLD) != 0)
        props.bold = (format.dwEffects & CFE_BOLD) != 0;
    if ((mask & CFM_ITALIC) != 0)
        props.italic = (format.dwEffects & CFE_ITALIC) != 0;
    if ((mask & CFM_UNDERLINE) != 0)
        props.underline = (format.dwEffects & CFE_UNDERLINE) != 0;
    if ((mask & CFM_STRIKEOUT) != 0)
        props.strikeOut = (format.dwEffects & CFE_STRIKEOUT) != 0;
    if ((mask & CFM_COLOR) != 0) {
        props.autoColor = (format.dwEffects & CFE_AUTOCOLOR) != 0;
        props.color = props.autoColor
                          ? 0
                          : qRgb(GetRValue(format.crTextColor), GetGValue(format.crTextColor),
                                 GetBValue(format.crTextColor));
    }
    return props;
}

// A Qt format that sets only what the CHARFORMAT's mask names.
QTextCharFormat RichModifierOf(const CHARFORMATA& format, const QTextCharFormat& defaults)
{
    // A complete format is built over the defaults merely as a source of values; what the mask
    // does not name never reaches the modifier.
    const QTextCharFormat all =
        RichFormatOf(ApplyRichCharFormat(RichPropsOf(QTextCharFormat(), defaults), format));
    QTextCharFormat modifier;
    auto take = [&](DWORD bit, std::initializer_list<int> properties) {
        if ((format.dwMask & bit) != 0)
            for (int property : properties)
                modifier.setProperty(property, all.property(property));
    };
    take(CFM_FACE, {QTextFormat::FontFamilies, kRichPitchProperty});
    // This repeats the test in ApplyRichCharFormat: with a height that was ignored there, the
    // modifier would otherwise force the default size on the text.
    if ((format.dwMask & CFM_SIZE) != 0 && format.yHeight > 0)
        modifier.setProperty(QTextFormat::FontPointSize, all.property(QTextFormat::FontPointSize));
    take(CFM_CHARSET, {kRichCharSetProperty});
    take(CFM_BOLD, {QTextFormat::FontWeight});
    take(CFM_ITALIC, {QTextFormat::FontItalic});
    take(CFM_UNDERLINE, {QTextFormat::TextUnderlineStyle});
    take(CFM_STRIKEOUT, {QTextFormat::FontStrikeOut});
    // Brush and flag must travel together, because RichPropsOf takes the colour from the format
    // that has the flag.
    take(CFM_COLOR, {QTextFormat::ForegroundBrush, kRichAutoColorProperty});
    return modifier;
}

QString RichTextOfBytes(const std::string& bytes)
{
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Pairs go first; if lone carriage returns were replaced before them, each CR LF would end up
    // as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t')
            clean += c;
    return clean;
}

QTextCharFormat RichFormatAtSelection(const QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        return cursor.charFormat();
    // A cursor's charFormat() describes the character before its position, so the probe is placed
    // one past the selection's start to report the first selected character.
    QTextCursor first(cursor.document());
    first.setPosition(cursor.selectionStart());
    first.setPosition(cursor.selectionStart() + 1, QTextCursor::KeepAnchor);
    return first.charFormat();
}
