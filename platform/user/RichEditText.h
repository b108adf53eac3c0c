#pragma once
// What the rich edit control's text holds, in the control's own terms, and its exchange as RTF.
// A character format of the control is a Qt character format in which every property the
// control knows may be missing; a missing one is the control's default. Shared by the control
// (RichEditControl.cpp) and its RTF reader and writer (RichEditRtf.cpp). User-interface thread.
#include <QRgb>
#include <QString>
#include <QTextCharFormat>
#include <string>

#include "platform/user/RichEdit.h"

class QMimeData;
class QTextCursor;
class QTextDocument;

// The two properties of the control's character formats that Qt has no field for.
constexpr int kRichCharSetProperty = QTextFormat::UserProperty + 1;
constexpr int kRichPitchProperty = QTextFormat::UserProperty + 2;
// Whether the text takes the system's window text colour (its foreground is that colour).
constexpr int kRichAutoColorProperty = QTextFormat::UserProperty + 3;

// One character format with every property resolved.
struct SRichCharProps {
    QString face;
    int charSet = ANSI_CHARSET;
    int pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    int twips = 200;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool autoColor = true; // the system's window text colour
    QRgb color = 0;        // when not autoColor
    bool operator==(const SRichCharProps&) const = default;
};

// The format's properties, each missing one taken from defaults (itself fully set).
SRichCharProps RichPropsOf(const QTextCharFormat& format, const QTextCharFormat& defaults);
// A format that sets every property of props.
QTextCharFormat RichFormatOf(const SRichCharProps& props);

// The character attributes the control keeps: the CHARFORMAT mask bits it reports.
constexpr DWORD kRichCharMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE |
                                CFM_COLOR | CFM_FACE | CFM_CHARSET;
// The mask bits of the attributes in which a and b differ.
DWORD RichDifferences(const SRichCharProps& a, const SRichCharProps& b);
// Fills the caller's CHARFORMAT (its first sizeof(CHARFORMATA) bytes, cbSize kept) from props
// with the given mask; the face is cut at a whole UTF-8 character.
void FillRichCharFormat(const SRichCharProps& props, DWORD mask, CHARFORMATA* format);
// The attributes the CHARFORMAT's mask names, applied over props.
SRichCharProps ApplyRichCharFormat(SRichCharProps props, const CHARFORMATA& format);
// A Qt format that sets only what the CHARFORMAT's mask names (to merge into text).
QTextCharFormat RichModifierOf(const CHARFORMATA& format, const QTextCharFormat& defaults);

// The control's text alignment of a Qt alignment, PFA_LEFT for anything unknown, and back.
WORD RichAlignmentOf(Qt::Alignment alignment);
Qt::Alignment QtAlignmentOf(WORD alignment);

// The UTF-8 text of document positions [start, end): paragraphs end with "\n", line
// separators become "\n" too.
std::string RichPlainText(const QTextDocument& document, int start, int end);

// UTF-8 bytes as the control's text: line breaks of every kind become "\n", other control
// characters but tabs are dropped.
QString RichTextOfBytes(const std::string& bytes);
// The format of the selection's first character, or the insertion point's.
QTextCharFormat RichFormatAtSelection(const QTextCursor& cursor);

// Writes document positions [start, end) as RTF: font and colour tables, then paragraphs with
// their alignment and runs with face, size, bold, italic, underline, strike-out and colour.
// Text outside ASCII goes out as \u escapes, so the result is plain ASCII.
std::string WriteRichText(const QTextDocument& document, int start, int end,
                          const QTextCharFormat& defaults);

// True when the bytes begin, after white space, with "{\rtf".
bool LooksLikeRtf(const std::string& bytes);

// Reads RTF into the cursor's document at the cursor, replacing its selection; a face or size
// the stream does not give comes from defaults, effects it does not switch on are off and its
// colour is automatic. Unknown control words and destinations are skipped;
// group depth, control words, numbers and tables are bounded, so any input is read safely, and
// reading stops where the outermost group closes. False (nothing inserted) when the bytes are
// not RTF.
bool ReadRichText(const std::string& bytes, QTextCursor& cursor, const QTextCharFormat& defaults);

// What the clipboard or a drop carries for the control: the text and its RTF.
struct SRichContent {
    std::string text;
    std::string rtf;
};
SRichContent RichContentOfSelection(const QTextCursor& cursor, const QTextCharFormat& defaults);
// A new MIME form of it (caller owns), and back.
QMimeData* RichMimeOf(const SRichContent& content);
SRichContent RichContentOfMime(const QMimeData& mime);
bool RichMimeHasContent(const QMimeData& mime);
// Puts it on the clipboard; what the clipboard holds (the process's own copy without a desktop).
void CopyRichContent(const SRichContent& content);
SRichContent RichClipboardContent();
// Inserts it at the cursor, replacing the selection: its RTF when it has some, else its text in
// the selection's format.
void InsertRichContent(QTextCursor& cursor, const SRichContent& content,
                       const QTextCharFormat& defaults);
