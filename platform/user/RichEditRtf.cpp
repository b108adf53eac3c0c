// The rich edit control's RTF: a writer of what the control holds and a reader that takes
// what it knows from any RTF and skips the rest within fixed bounds.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/user/GdiObjects.h"
#include "platform/user/RichEditText.h"

// Font families the GDI headers have no name for.
constexpr int kFamilyScript = 0x40;
constexpr int kFamilyDecorative = 0x50;

// ---- writer ----

namespace {

// A stretch of text in one format, with the defaults already resolved into its props.
struct SWriterRun {
    SRichCharProps props;
    QString text;
};

struct SWriterParagraph {
    WORD alignment = PFA_LEFT;
    SRichCharProps props; // the paragraph's own format, for an empty one
    std::vector<SWriterRun> runs;
};

// Writes text as 7-bit RTF. With inTable set the text is a face name, where tabs are dropped and a
// line separator gets no control word of its own. Control characters, DEL and object placeholders
// are left out.
void AppendEscaped(std::string& out, const QString& text, bool inTable)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t' && !inTable) {
            // The trailing space ends the control word and is consumed with it, so letters that
            // follow cannot be read as part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator && !inTable) {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u == ';' && inTable) {
            // A face name ends at ';' in the font table: names never carry one.
        } else if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else if (u >= 0x80 && u != QChar::ObjectReplacementCharacter) {
            out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
        }
    }
}

// Only the high four bits hold the family; the low four are the pitch, which the font table writes
// separately as \fprq.
const char* FamilyKeyword(int pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return "\\froman";
    case FF_SWISS:
        return "\\fswiss";
    case FF_MODERN:
        return "\\fmodern";
    case kFamilyScript:
        return "\\fscript";
    case kFamilyDecorative:
        return "\\fdecor";
    default:
        return "\\fnil";
    }
}

const char* AlignmentKeyword(WORD alignment)
{
    switch (alignment) {
    case PFA_RIGHT:
        return "\\qr";
    case PFA_CENTER:
        return "\\qc";
    case PFA_JUSTIFY:
        return "\\qj";
    default:
        return "\\ql";
    }
}

} // namespace

// Works in two passes: the range is first copied into paragraphs and runs, which fills the font
// and colour tables, and then header and body are written. The tables stand ahead of the text in
// the stream, so they must be complete before the first run goes out.
std::string WriteRichText(const QTextDocument& document, int start, int end,
                          const QTextCharFormat& defaults)
{
    std::vector<SWriterParagraph> paragraphs;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        SWriterParagraph paragraph;
        paragraph.alignment = RichAlignmentOf(block.blockFormat().alignment());
        paragraph.props = RichPropsOf(block.charFormat(), defaults);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // The fragment is cut to the requested range in document positions; subtracting its
            // own position then gives offsets into its text. A fragment wholly outside leaves a >=
            // b and adds no run.
            const int a = std::max(fragment.position(), start);
            const int b = std::min(fragment.position() + fragment.length(), end);
            if (a < b)
                paragraph.runs.push_back({RichPropsOf(fragment.charFormat(), defaults),
                                          fragment.text().mid(a - fragment.position(), b - a)});
        }
        paragraphs.push_back(std::move(paragraph));
        // The sum is the position of the block's separator. For "ab" at position 0 with length 3
        // that is 2: a range ending at 2 stops here, while one ending at 3 includes the separator
        // and goes on to the next block, which yields the \par.
        if (block.position() + block.length() - 1 >= end)
            break; // the paragraph's end lies outside the range
    }

    // The tables: each face (with its character set and family) and each colour once.
    struct SFontKey {
        QString face;
        int charSet;
        int pitchAndFamily;
        bool operator==(const SFontKey&) const = default;
    };
    std::vector<SFontKey> fonts;
    std::vector<QRgb> colors;
    // Looks up a font and adds it when it is new. In the second pass it must only find, since an
    // entry added then would be missing from the table already written.
    auto fontIndex = [&](const SRichCharProps& p) {
        const SFontKey key{p.face, p.charSet, p.pitchAndFamily};
        auto it = std::find(fonts.begin(), fonts.end(), key);
        if (it != fonts.end())
            return static_cast<int>(it - fonts.begin());
        fonts.push_back(key);
        return static_cast<int>(fonts.size()) - 1;
    };
    // Index 0 is the automatic colour, the empty first entry of \colortbl, so stored colours count
    // from 1: the first one added returns 1.
    auto colorIndex = [&](const SRichCharProps& p) {
        if (p.autoColor)
            return 0;
        auto it = std::find(colors.begin(), colors.end(), p.color);
        if (it != colors.end())
            return static_cast<int>(it - colors.begin()) + 1;
        colors.push_back(p.color);
        return static_cast<int>(colors.size());
    };
    fontIndex(RichPropsOf(QTextCharFormat(), defaults)); // \f0 is the default face
    for (const SWriterParagraph& paragraph : paragraphs) {
        // The paragraph's own format is registered too, because a paragraph without runs writes it
        // in the second pass.
        fontIndex(paragraph.props);
        colorIndex(paragraph.props);
        for (const SWriterRun& run : paragraph.runs) {
            fontIndex(run.props);
            colorIndex(run.props);
        }
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + FamilyKeyword(fonts[i].pitchAndFamily);
        if ((fonts[i].pitchAndFamily & 0x0F) != 0)
            out += "\\fprq" + std::to_string(fonts[i].pitchAndFamily & 0x0F);
        out += "\\fcharset" + std::to_string(fonts[i].charSet) + " ";
        AppendEscaped(out, fonts[i].face, true);
        out += ";}";
    }
    // The lone ';' is the empty first entry that stands for the automatic colour.
    out += "}\n{\\colortbl ;";
    for (QRgb c : colors)
        out += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) +
               "\\blue" + std::to_string(qBlue(c)) + ";";
    out += "}\n";

    bool haveCurrent = false;
    SRichCharProps current;
    // Writes a format only when it differs from the last one written. That state carries over from
    // paragraph to paragraph, since \pard leaves character formatting alone.
    auto emitProps = [&](const SRichCharProps& p) {
        if (haveCurrent && p == current)
            return;
        // \plain clears whatever was set before, so only the attributes that are on need to
        // follow. Sizes are in half points, rounded from twips: 240 gives 24, and 165 gives 170 /
        // 10 = 17.
        out += "\\plain\\f" + std::to_string(fontIndex(p)) + "\\fs" +
               std::to_string((p.twips + 5) / 10);
        if (p.bold)
            out += "\\b";
        if (p.italic)
            out += "\\i";
        if (p.underline)
            out += "\\ul";
        if (p.strikeOut)
            out += "\\strike";
        if (const int c = colorIndex(p); c != 0)
            out += "\\cf" + std::to_string(c);
        // This space delimits the last control word; a run that itself begins with a space keeps
        // its own.
        out += " ";
        current = p;
        haveCurrent = true;
    };
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const SWriterParagraph& paragraph = paragraphs[i];
        // \par goes between paragraphs, not after the last one, so reading the result back adds no
        // empty paragraph at the end.
        if (i > 0)
            out += "\\par\n";
        out += "\\pard";
        out += AlignmentKeyword(paragraph.alignment);
        out += " ";
        // An empty paragraph has no run to carry its font and size, so its own format is written
        // in their place.
        if (paragraph.runs.empty())
            emitProps(paragraph.props);
        for (const SWriterRun& run : paragraph.runs) {
            emitProps(run.props);
            AppendEscaped(out, run.text, false);
        }
    }
    out += "}\n";
    return out;
}

// Leading blanks and line breaks are allowed. Input that is empty, all blank or shorter than the
// signature gives false.
bool LooksLikeRtf(const std::string& bytes)
{
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string::npos && bytes.compare(first, 5, "{\\rtf") == 0;
}

// ---- reader ----

namespace {

constexpr size_t kMaxGroupDepth = 128;    // deeper groups are read as skipped text
constexpr size_t kMaxTableEntries = 1024; // fonts and colours
constexpr size_t kMaxWordLetters = 32;    // longer control words are cut (and unknown)
constexpr int kMaxHalfPoints = 3276;      // 1638 points, the largest size the control keeps

// Where the text of a group goes: into the document, into the name of a font, into the colour
// table, or nowhere.
enum class EDestination { Text, FontTable, ColorTable, Skip };

// Character formatting as the stream states it. Font and colour are kept as table numbers and are
// looked up only when text is inserted.
struct SRtfCharState {
    int font = -1;       // -1: the \deff face, else the control's
    int halfPoints = -1; // -1: the control's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = 0; // 0: automatic
};

// The state that braces save and restore. A new group starts as a copy of the one around it, and
// closing it drops all its changes at once.
struct SRtfGroup {
    SRtfCharState chars;
    WORD alignment = PFA_LEFT;
    EDestination destination = EDestination::Text;
    int unicodeSkip = 1;
};

struct SRtfFont {
    QString face;
    int charSet = ANSI_CHARSET;
    int pitchAndFamily = 0;
};

// Code page 1252's characters 0x80-0x9F; the rest of the page is Latin-1.
char16_t Cp1252(unsigned char byte)
{
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Only 0x80 to 0x9F go through the table, at byte - 0x80; a byte such as 0xE9 is already its
    // own code point, U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
}

// The comparison is exact, including case, and takes the word without its backslash and parameter.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kSkipped[] = {"stylesheet",
                                                    "info",
                                                    "pict",
                                                    "object",
                                                    "header",
                                                    "headerl",
                                                    "headerr",
                                                    "headerf",
                                                    "footer",
                                                    "footerl",
                                                    "footerr",
                                                    "footerf",
                                                    "footnote",
                                                    "annotation",
                                                    "xe",
                                                    "tc",
                                                    "txe",
                                                    "rxe",
                                                    "private",
                                                    "listtext",
                                                    "pntext",
                                                    "filetbl",
                                                    "revtbl",
                                                    "listtable",
                                                    "listoverridetable",
                                                    "rsidtbl",
                                                    "themedata",
                                                    "colorschememapping",
                                                    "latentstyles",
                                                    "datastore",
                                                    "fldinst",
                                                    "bkmkstart",
                                                    "bkmkend",
                                                    "generator",
                                                    "mmathPr",
                                                    "xmlnstbl",
                                                    "pgdsctbl"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Reads the stream byte by byte and inserts text at the cursor. Bytes gather in mBytes, are
// decoded into mText, and Flush inserts that in the format of the innermost group. So anything
// that changes format, code page or group must flush first, or earlier text would take on the
// later state.
class CRtfReader {
public:
    CRtfReader(const std::string& bytes, QTextCursor& cursor, const QTextCharFormat& defaults)
        : mIn(bytes), mCursor(cursor), mDefaults(defaults)
    {}
    virtual ~CRtfReader() = default;

    void Read()
    {
        // The edit block makes the removal of the selection and all insertions a single undo step.
        mCursor.beginEditBlock();
        mCursor.removeSelectedText();
        while (mPos < mIn.size() && !mDone) {
            const char c = mIn[mPos++];
            if (c == '{')
                OpenGroup();
            else if (c == '}')
                CloseGroup();
            else if (c == '\\')
                ReadControl();
            else if (c == '\r' || c == '\n')
                continue;
            else
                AddByte(static_cast<unsigned char>(c));
        }
        if (!mDone)
            Finish(); // the stream ended inside its groups
        mCursor.endEditBlock();
    }

private:
    // The innermost group's state. The reference points into mGroups, so it must not be kept
    // across a push or pop.
    SRtfGroup& Top() { return mGroups.empty() ? mOuter : mGroups.back(); }

    void OpenGroup()
    {
        Flush();
        mSkip = 0;
        // Once past the bound, groups are merely counted, so that each closing brace is matched to
        // the right level and reading resumes in the proper group.
        if (mOverflow > 0 || mGroups.size() >= kMaxGroupDepth) {
            ++mOverflow;
            return;
        }
        mGroups.push_back(Top());
    }

    void CloseGroup()
    {
        Flush();
        mSkip = 0;
        if (mOverflow > 0) {
            --mOverflow;
            return;
        }
        if (mGroups.empty()) {
            mDone = true;
            return;
        }
        // Picks up an entry whose name has no ';' before the brace. After a proper ';' the font
        // number is already -1, so this adds nothing.
        if (Top().destination == EDestination::FontTable)
            CommitFont(false);
        if (mGroups.size() == 1) {
            // Must run before the pop, while Top() still holds the alignment for the last
            // paragraph.
            Finish(); // the outermost group closes: the rest is not part of the text
            mDone = true;
        }
        mGroups.pop_back();
    }

    // The last paragraph takes the paragraph state it ends in.
    void Finish()
    {
        Flush();
        if (mParagraphTouched)
            ApplyParagraph();
    }

    // A control word with its parameter, or a control symbol.
    void ReadControl()
    {
        if (mPos >= mIn.size())
            return;
        const char first = mIn[mPos];
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++mPos;
            ReadSymbol(first);
            return;
        }
        std::string word;
        // Letters beyond the limit are consumed but not stored, so an overlong word does not leak
        // into the text.
        while (mPos < mIn.size() && std::isalpha(static_cast<unsigned char>(mIn[mPos]))) {
            if (word.size() < kMaxWordLetters)
                word += mIn[mPos];
            ++mPos;
        }
        bool hasParam = false;
        bool negative = false;
        int64_t value = 0;
        // A minus sign belongs to the word only when a digit follows; otherwise it stays in the
        // stream as text.
        if (mPos < mIn.size() && mIn[mPos] == '-' && mPos + 1 < mIn.size() &&
            std::isdigit(static_cast<unsigned char>(mIn[mPos + 1]))) {
            negative = true;
            ++mPos;
        }
        while (mPos < mIn.size() && std::isdigit(static_cast<unsigned char>(mIn[mPos]))) {
            hasParam = true;
            // The value is held at INT32_MAX at every digit, so a long number cannot overflow and
            // its negation still fits an int.
            value = std::min<int64_t>(value * 10 + (mIn[mPos] - '0'), INT32_MAX);
            ++mPos;
        }
        // One space after a control word is its delimiter and is swallowed; a second one is text.
        if (mPos < mIn.size() && mIn[mPos] == ' ')
            ++mPos;
        const int param = static_cast<int>(negative ? -value : value);
        if (word == "bin") {
            // Binary data: skipped whole, as far as the input goes, also in groups beyond the
            // depth bound (its bytes are no braces of the stream).
            mPos += std::min<size_t>(static_cast<size_t>(std::max(param, 0)), mIn.size() - mPos);
            return;
        }
        if (mOverflow > 0)
            return;
        Word(word, hasParam, param);
    }

    void ReadSymbol(char symbol)
    {
        if (mOverflow > 0)
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            AddByte(static_cast<unsigned char>(symbol));
            break;
        case '\'': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && mPos < mIn.size() &&
                   std::isxdigit(static_cast<unsigned char>(mIn[mPos]))) {
                const char h =
                    static_cast<char>(std::tolower(static_cast<unsigned char>(mIn[mPos++])));
                value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
                ++digits;
            }
            if (digits > 0)
                AddByte(static_cast<unsigned char>(value));
            break;
        }
        case '*':
            // Returns without reaching the reset at the end, so the mark survives until the next
            // word.
            mIgnorable = true; // the next control word opens a destination we may skip
            return;
        case '~':
            AddChar(QChar::Nbsp);
            break;
        case '_':
            AddChar(u'-');
            break;
        case '\r':
        case '\n':
            // A backslash before a line break means \par. With CR LF the CR makes the paragraph,
            // and the LF is then dropped by Read as a bare line break.
            Word("par", false, 0);
            break;
        default:
            break; // optional hyphen, formula character and the like
        }
        mIgnorable = false;
    }

    // Handles a word according to the destination of its group: skipped groups ignore it, the
    // tables know only their own words, and the rest changes text state. The mark left by \* is
    // used up by this word, known or not.
    void Word(const std::string& word, bool hasParam, int param)
    {
        const bool ignorable = mIgnorable;
        mIgnorable = false;
        SRtfGroup& group = Top();
        // A toggle without a parameter switches on, and only a 0 switches it off: \b and \b1 set
        // bold, \b0 clears it.
        const bool on = !hasParam || param != 0;
        if (group.destination == EDestination::Skip)
            return;
        if (word == "fonttbl") {
            Flush();
            group.destination = EDestination::FontTable;
            return;
        }
        if (word == "colortbl") {
            Flush();
            group.destination = EDestination::ColorTable;
            mRed = mGreen = mBlue = -1;
            return;
        }
        // A word marked by \* that is not one of the two tables above is skipped with its whole
        // group, even when it is not in the list. Groups nested inside inherit Skip by being
        // copied.
        if (ignorable || IsSkippedDestination(word)) {
            if (ignorable || !mGroups.empty()) {
                Flush();
                group.destination = EDestination::Skip;
            }
            return;
        }
        if (group.destination == EDestination::FontTable) {
            if (word == "f")
                mFontNumber = param;
            else if (word == "fcharset")
                mFontCharSet = std::clamp(param, 0, 255);
            else if (word == "fprq")
                mFontPitch = (mFontPitch & 0xF0) | std::clamp(param, 0, 15);
            else if (word == "fnil")
                mFontPitch = (mFontPitch & 0x0F) | FF_DONTCARE;
            else if (word == "froman")
                mFontPitch = (mFontPitch & 0x0F) | FF_ROMAN;
            else if (word == "fswiss")
                mFontPitch = (mFontPitch & 0x0F) | FF_SWISS;
            else if (word == "fmodern")
                mFontPitch = (mFontPitch & 0x0F) | FF_MODERN;
            else if (word == "fscript")
                mFontPitch = (mFontPitch & 0x0F) | kFamilyScript;
            else if (word == "fdecor")
                mFontPitch = (mFontPitch & 0x0F) | kFamilyDecorative;
            else if (word == "u")
                AddUnicode(param);
            return;
        }
        if (group.destination == EDestination::ColorTable) {
            if (word == "red")
                mRed = std::clamp(param, 0, 255);
            else if (word == "green")
                mGreen = std::clamp(param, 0, 255);
            else if (word == "blue")
                mBlue = std::clamp(param, 0, 255);
            return;
        }
        // Text: the character and paragraph state.
        if (word == "rtf" || word == "ansi" || word == "viewkind")
            return;
        if (word == "deff") {
            // Pending text without a \f of its own depends on this number, so it is inserted
            // before the change.
            Flush();
            mDefaultFont = param;
            return;
        }
        if (word == "ansicpg") {
            // Bytes already read belong to the old code page and must be decoded before it
            // changes.
            Flush();
            mCodePage = param;
            return;
        }
        if (word == "uc") {
            group.unicodeSkip = std::clamp(param, 0, 8);
            return;
        }
        if (word == "u") {
            AddUnicode(param);
            return;
        }
        // From here on words may change the format, so the text before them is inserted first in
        // the old one.
        Flush();
        SRtfCharState& chars = group.chars;
        if (word == "plain")
            chars = SRtfCharState();
        else if (word == "f")
            chars.font = param;
        else if (word == "fs")
            chars.halfPoints = hasParam ? std::clamp(param, 2, kMaxHalfPoints) : -1;
        else if (word == "b")
            chars.bold = on;
        else if (word == "i")
            chars.italic = on;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
                 word == "uldash" || word == "ulth" || word == "ulwave")
            chars.underline = on;
        else if (word == "ulnone")
            chars.underline = false;
        else if (word == "strike")
            chars.strikeOut = on;
        else if (word == "cf")
            chars.color = param;
        else if (word == "pard") {
            // Only alignment is reset; character formatting is left as it is, which the writer
            // relies on.
            group.alignment = PFA_LEFT;
            mParagraphTouched = true;
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            group.alignment = word == "qr"   ? PFA_RIGHT
                              : word == "qc" ? PFA_CENTER
                              : word == "qj" ? PFA_JUSTIFY
                                             : PFA_LEFT;
            mParagraphTouched = true;
        } else if (word == "par" || word == "row") {
            NewParagraph();
        } else if (word == "line") {
            AddChar(QChar::LineSeparator);
        } else if (word == "tab" || word == "cell") {
            AddChar(u'\t');
        } else if (word == "emdash") {
            AddChar(char16_t(0x2014));
        } else if (word == "endash") {
            AddChar(char16_t(0x2013));
        } else if (word == "bullet") {
            AddChar(char16_t(0x2022));
        } else if (word == "lquote") {
            AddChar(char16_t(0x2018));
        } else if (word == "rquote") {
            AddChar(char16_t(0x2019));
        } else if (word == "ldblquote") {
            AddChar(char16_t(0x201C));
        } else if (word == "rdblquote") {
            AddChar(char16_t(0x201D));
        }
        // Everything else is a word this control has no use for.
    }

    void AddByte(unsigned char byte)
    {
        if (mOverflow > 0)
            return;
        // Fallback characters are counted before the destination is looked at, so one that happens
        // to be ';' cannot end a table entry.
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        const EDestination destination = Top().destination;
        if (destination == EDestination::Skip)
            return;
        if (destination == EDestination::ColorTable) {
            if (byte == ';')
                CommitColor();
            return;
        }
        // In the font table ';' closes the entry; in text it is an ordinary character.
        if (destination == EDestination::FontTable && byte == ';') {
            CommitFont(true);
            return;
        }
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return; // control characters (DEL among them) are no text, as the writer has it
        mBytes += static_cast<char>(byte);
    }

    void AddChar(QChar c)
    {
        // Bytes read earlier must be decoded first, or this character would land in front of them.
        DecodeBytes();
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        if (Top().destination == EDestination::Text)
            mText += c;
    }

    void AddUnicode(int value)
    {
        DecodeBytes();
        // Parameters above 32767 are written as negative numbers: -10179 + 65536 = 55357, the
        // surrogate 0xD83D.
        const auto unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
        const EDestination destination = Top().destination;
        // Control characters are no text, as bytes or as escapes; their fallback is skipped all the
        // same.
        const bool control = (unit < 0x20 && unit != '\t') || unit == 0x7F;
        if (!control && destination == EDestination::Text)
            mText += QChar(unit);
        else if (!control && destination == EDestination::FontTable)
            mFontName += QChar(unit);
        mSkip = Top().unicodeSkip;
    }

    // Bytes are decoded in batches, not singly, so that a UTF-8 character spread over several \'
    // escapes, such as c3 and a9, comes out as one. Any code page but 65001 is read as 1252.
    void DecodeBytes()
    {
        if (mBytes.empty())
            return;
        QString decoded;
        if (mCodePage == 65001) {
            decoded = QString::fromUtf8(mBytes.data(), static_cast<qsizetype>(mBytes.size()));
        } else {
            for (char b : mBytes)
                decoded += QChar(Cp1252(static_cast<unsigned char>(b)));
        }
        mBytes.clear();
        if (Top().destination == EDestination::FontTable)
            mFontName += decoded;
        else if (Top().destination == EDestination::Text)
            mText += decoded;
    }

    // Inserts the text read so far in the current format.
    void Flush()
    {
        DecodeBytes();
        if (mText.isEmpty())
            return;
        // Lone surrogates of broken \u pairs become replacement characters.
        for (qsizetype i = 0; i < mText.size(); ++i) {
            const QChar c = mText[i];
            if (c.isHighSurrogate() && i + 1 < mText.size() && mText[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                mText[i] = QChar::ReplacementCharacter;
        }
        mCursor.insertText(mText, CurrentFormat());
        mText.clear();
        // Tells NewParagraph that this paragraph got text, so it need not store a format for an
        // empty one.
        mParagraphHasText = true;
    }

    QTextCharFormat CurrentFormat() const
    {
        const SRtfCharState& chars = mGroups.empty() ? mOuter.chars : mGroups.back().chars;
        // Starts from the control's defaults, which then stand for whatever the stream leaves
        // open: an unknown font number, no size, or an automatic colour.
        SRichCharProps props = RichPropsOf(QTextCharFormat(), mDefaults);
        if (auto it = mFonts.find(chars.font >= 0 ? chars.font : mDefaultFont);
            it != mFonts.end()) {
            // An entry with an empty name keeps the default face but still supplies its character
            // set and pitch.
            if (!it->second.face.isEmpty())
                props.face = it->second.face;
            props.charSet = it->second.charSet;
            props.pitchAndFamily = it->second.pitchAndFamily;
        }
        // Half points to twips: 24 gives 240, which is 12 points.
        if (chars.halfPoints > 0)
            props.twips = chars.halfPoints * 10;
        // These four come from the stream alone, so text after \plain is not bold even where the
        // control's default format is.
        props.bold = chars.bold;
        props.italic = chars.italic;
        props.underline = chars.underline;
        props.strikeOut = chars.strikeOut;
        // The number comes straight from the input, so it is checked against the table before use.
        // Zero, numbers out of range and automatic entries leave the default colour.
        if (chars.color > 0 && static_cast<size_t>(chars.color) < mColors.size() &&
            mColors[chars.color] >= 0) {
            props.autoColor = false;
            props.color = static_cast<QRgb>(mColors[chars.color]);
        }
        return RichFormatOf(props);
    }

    void ApplyParagraph()
    {
        // Starts from the block's present format, so that only the alignment changes.
        QTextBlockFormat format = mCursor.blockFormat();
        format.setAlignment(QtAlignmentOf(Top().alignment));
        mCursor.setBlockFormat(format);
    }

    void NewParagraph()
    {
        Flush();
        if (Top().destination != EDestination::Text)
            return;
        // Alignment and empty-paragraph format go onto the block being closed, so both must be set
        // before insertBlock moves the cursor to the new one.
        ApplyParagraph();
        if (!mParagraphHasText) {
            mCursor.setBlockCharFormat(CurrentFormat()); // an empty paragraph keeps its format
        }
        // The new block starts with the same paragraph format, so alignment carries over until the
        // stream changes it. Clearing the flags then starts tracking afresh.
        QTextBlockFormat next = mCursor.blockFormat();
        mCursor.insertBlock(next, CurrentFormat());
        mParagraphTouched = false;
        mParagraphHasText = false;
    }

    // Stores the font gathered so far and resets the fields for the next one. An entry ended by
    // ';' may have an empty name; one ended by a brace needs a name. A full table takes no new
    // numbers but still lets a known one be redefined.
    void CommitFont(bool ended)
    {
        DecodeBytes();
        if (mFontNumber >= 0 && (ended || !mFontName.isEmpty()) &&
            (mFonts.size() < kMaxTableEntries || mFonts.count(mFontNumber) > 0))
            mFonts[mFontNumber] = SRtfFont{mFontName.trimmed(), mFontCharSet, mFontPitch};
        mFontName.clear();
        mFontNumber = -1;
        mFontCharSet = ANSI_CHARSET;
        mFontPitch = 0;
    }

    void CommitColor()
    {
        if (mColors.size() < kMaxTableEntries) {
            // An entry with no component at all, like the usual leading ';', is automatic. If only
            // some are given, the others count as 0: \red255; becomes 255, 0, 0.
            if (mRed < 0 && mGreen < 0 && mBlue < 0)
                mColors.push_back(-1); // the automatic colour
            else
                mColors.push_back(static_cast<int64_t>(
                    qRgb(std::max(mRed, 0), std::max(mGreen, 0), std::max(mBlue, 0))));
        }
        mRed = mGreen = mBlue = -1;
    }

    // Held by reference, so the string, the cursor and the defaults must outlive the reader.
    const std::string& mIn;
    size_t mPos = 0;
    QTextCursor& mCursor;
    const QTextCharFormat& mDefaults;
    SRtfGroup mOuter; // the state outside every group
    std::vector<SRtfGroup> mGroups;
    size_t mOverflow = 0; // groups opened beyond kMaxGroupDepth, read as skipped
    bool mDone = false;
    bool mIgnorable = false;
    int mSkip = 0; // fallback characters still to skip after \u
    int mCodePage = 1252;
    int mDefaultFont = -1; // \deff: the face of text without \f
    // Bytes go from here to mText, or to mFontName inside the font table; both buffers must be
    // emptied before the state that governs them changes.
    std::string mBytes;    // text bytes not yet decoded
    QString mText;         // text not yet inserted
    bool mParagraphTouched = false;
    bool mParagraphHasText = false;
    std::map<int, SRtfFont> mFonts;
    int mFontNumber = -1;
    QString mFontName;
    int mFontCharSet = ANSI_CHARSET;
    int mFontPitch = 0;
    // 64 bits wide so that -1 cannot clash with a colour: a QRgb with full alpha exceeds the range
    // of a 32-bit int.
    std::vector<int64_t> mColors; // -1: automatic
    int mRed = -1;
    int mGreen = -1;
    int mBlue = -1;
};

} // namespace

// Returns false without touching the document when the input is not RTF. Once the signature
// matches, the result is true, even for a stream that breaks off; what was read up to there is
// kept.
bool ReadRichText(const std::string& bytes, QTextCursor& cursor, const QTextCharFormat& defaults)
{
    if (!LooksLikeRtf(bytes))
        return false;
    // Leading blanks are cut off, so the first byte read is the brace that opens the outermost
    // group. The copy is a local that lives as long as the reader referring to it.
    const std::string stream = bytes.substr(bytes.find('{'));
    CRtfReader reader(stream, cursor, defaults);
    reader.Read();
    return true;
}
