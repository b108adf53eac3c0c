// The resource statements: DIALOG(EX), MENU(EX), ACCELERATORS, STRINGTABLE, TOOLBAR,
// VERSIONINFO, file resources (BITMAP, ICON, CURSOR, RCDATA, custom types) and inline data.
#include <fstream>
#include <functional>
#include <sstream>
#include <strings.h>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Menus.h"
#include "platform/user/ResourceTable.h"
#include "platform/user/Styles.h"
#include "tools/RcLexer.h"

namespace ktrc {
namespace {

// Keywords match in any case. Strings never match, so a quoted "END" in a table is text and does
// not close the block.
bool Is(const RcToken& t, const char* word)
{
    return (t.kind == ETokenKind::Identifier || t.kind == ETokenKind::Punct) &&
           strcasecmp(t.text.c_str(), word) == 0;
}

// A recursive descent parser over the lexer's finished tokens. Statement reads the id and keyword
// and hands over to one method per kind of resource, which leaves the cursor after its own last
// token and adds its result to the model. The lexer and the model are held by reference and must
// outlive the parser.
class Parser {
public:
    Parser(const RcLexer& lexer, RcModel& model, std::string folder)
        : mLexer(lexer), mTokens(lexer.Tokens()), mModel(model), mFolder(std::move(folder))
    {}

    void Run()
    {
        while (!AtEnd())
            Statement();
    }

private:
    // ---- tokens
    bool AtEnd() const { return mPos >= mTokens.size(); }
    // Past the last token this gives a token of kind End with empty text, which matches no
    // keyword, so callers may look without testing for the end first.
    const RcToken& Peek(size_t ahead = 0) const
    {
        static const RcToken end{ETokenKind::End, "", 0, "end of script"};
        return mPos + ahead < mTokens.size() ? mTokens[mPos + ahead] : end;
    }
    // The reference points into the lexer's list, which does not change during parsing, so it
    // stays valid after the cursor moves on.
    const RcToken& Next()
    {
        const RcToken& t = Peek();
        if (AtEnd())
            Fail("unexpected end of script");
        ++mPos;
        return t;
    }
    // The place of the token at hand, or of the last one at the end of the script.
    [[noreturn]] void Fail(const std::string& what) const
    {
        const RcToken& at = AtEnd() && mPos > 0 ? mTokens[mPos - 1] : Peek();
        throw RcError(at.where + ": " + what);
    }
    // Moves the cursor only on a match, so calls can be chained to try one word after another.
    bool Accept(const char* word)
    {
        if (!AtEnd() && Is(Peek(), word)) {
            ++mPos;
            return true;
        }
        return false;
    }
    void Expect(const char* word)
    {
        if (!Accept(word))
            Fail(std::string("expected ") + word + ", found \"" + Peek().text + "\"");
    }
    bool AtBegin() const { return Is(Peek(), "BEGIN") || Is(Peek(), "{"); }
    bool AtEndBlock() const { return Is(Peek(), "END") || Is(Peek(), "}"); }
    void Begin()
    {
        if (!Accept("BEGIN") && !Accept("{"))
            Fail("expected BEGIN");
    }
    // Gives false at the end of the script. The loops that wait for it still end, because their
    // next read then fails with an error.
    bool EndBlock() { return Accept("END") || Accept("}"); }
    // A missing comma is accepted: Number stops by itself before a second operand, so "10 20"
    // reads as two numbers.
    void Comma() { Accept(","); }

    // ---- values
    bool IsDefined(const RcToken& t) const
    {
        // Tells a name that stands for a number from one that is itself the id or type of a
        // resource.
        return t.kind == ETokenKind::Identifier &&
               (mLexer.Macro(t.text) != nullptr || BuiltInNames().count(t.text) != 0);
    }

    // Evaluates strictly from left to right with no precedence among | & + - *, so 2 + 3 * 4 is
    // 20; brackets group. It has its own position and leaves mPos alone. The depth grows with each
    // macro inside a macro, which stops one that is defined by itself.
    int64_t ValueOfTokens(const std::vector<RcToken>& tokens, int depth)
    {
        if (depth > 32)
            Fail("macro nests too deep");
        size_t pos = 0;
        // Declared first because primary calls it for brackets while it calls primary for
        // operands.
        std::function<int64_t()> expr;
        std::function<int64_t()> primary = [&]() -> int64_t {
            if (pos >= tokens.size())
                Fail("incomplete expression");
            const RcToken& t = tokens[pos++];
            if (t.kind == ETokenKind::Number)
                return t.number;
            if (Is(t, "(")) {
                const int64_t v = expr();
                if (pos < tokens.size() && Is(tokens[pos], ")"))
                    ++pos;
                return v;
            }
            if (Is(t, "-"))
                return -primary();
            if (Is(t, "~"))
                return ~primary();
            if (Is(t, "NOT"))
                return ~primary();
            if (t.kind == ETokenKind::Identifier)
                return Resolve(t, depth);
            Fail("unexpected \"" + t.text + "\" in a number");
        };
        expr = [&]() -> int64_t {
            int64_t v = primary();
            while (pos < tokens.size()) {
                const RcToken& op = tokens[pos];
                if (Is(op, "|")) {
                    ++pos;
                    // After | the word NOT clears bits: 6 | NOT 2 is 6 & ~2, which is 4. Using the
                    // complement from primary instead would set nearly all the other bits.
                    if (pos < tokens.size() && Is(tokens[pos], "NOT")) {
                        ++pos;
                        v &= ~primary();
                    } else {
                        v |= primary();
                    }
                } else if (Is(op, "&")) {
                    ++pos;
                    v &= primary();
                } else if (Is(op, "+")) {
                    ++pos;
                    v += primary();
                } else if (Is(op, "-")) {
                    ++pos;
                    v -= primary();
                } else if (Is(op, "*")) {
                    ++pos;
                    v *= primary();
                } else {
                    break;
                }
            }
            return v;
        };
        const int64_t v = expr();
        return v;
    }

    int64_t Resolve(const RcToken& t, int depth)
    {
        // The script's own macros win over built-in names. A macro is worked out whole before it
        // is used: with A defined as 1 + 2, 2 * A is 6.
        if (const std::vector<RcToken>* macro = mLexer.Macro(t.text))
            return ValueOfTokens(*macro, depth + 1);
        auto it = BuiltInNames().find(t.text);
        if (it != BuiltInNames().end())
            return it->second;
        Fail("undefined name " + t.text);
    }

    // A numeric expression at the cursor: operands and | & + - NOT until a comma or keyword.
    int64_t Number()
    {
        std::vector<RcToken> tokens;
        int parens = 0;
        // Says whether an operand or an operator is due, which is how the end is found without a
        // comma. In "STYLE 4 | 8 CAPTION" the 8 completes an operand, and CAPTION is no operator,
        // so the expression ends there.
        bool wantOperand = true;
        while (!AtEnd()) {
            const RcToken& t = Peek();
            if (Is(t, ",") && parens == 0)
                break;
            if (Is(t, "("))
                ++parens;
            // A closing bracket that was not opened here belongs to the caller and stays unread.
            if (Is(t, ")")) {
                if (parens == 0)
                    break;
                --parens;
            }
            // A minus is accepted in both positions. After an operand it subtracts, so "10 -5" is
            // the single number 5 and two coordinates like these need their comma.
            const bool isOperator = Is(t, "|") || Is(t, "&") || Is(t, "+") || Is(t, "*") ||
                                    (Is(t, "-") && !wantOperand) || (Is(t, "~") && wantOperand) ||
                                    (Is(t, "-") && wantOperand) || (Is(t, "NOT") && wantOperand);
            if (!wantOperand && !isOperator && !Is(t, ")"))
                break; // the next statement begins
            tokens.push_back(t);
            ++mPos;
            if (Is(t, "(") || (isOperator && !Is(t, ")")))
                wantOperand = true;
            else
                wantOperand = false;
        }
        // Reached at the end of the script, or when the first token is a comma or a closing
        // bracket.
        if (tokens.empty())
            Fail("expected a number, found \"" + Peek().text + "\"");
        return ValueOfTokens(tokens, 0);
    }

    std::string String()
    {
        const RcToken& t = Next();
        // Next has already moved the cursor, so the place comes from t; Fail would report the
        // token after it.
        if (t.kind != ETokenKind::String)
            throw RcError(t.where + ": expected a text in quotes, found \"" + t.text + "\"");
        return t.text;
    }

    RcId Id()
    {
        // A quoted text or an undefined name becomes a name, and anything else is read as a number
        // cut to 16 bits. "ABOUT DIALOG" therefore has a named id until some #define gives ABOUT a
        // value.
        const RcToken& t = Peek();
        RcId id;
        if (t.kind == ETokenKind::String) {
            id.numeric = false;
            id.name = Next().text;
        } else if (t.kind == ETokenKind::Identifier && !IsDefined(t)) {
            id.numeric = false;
            id.name = Next().text;
        } else {
            id.number = static_cast<uint16_t>(Number());
        }
        return id;
    }

    // The bytes of the file named at the cursor, beside the script unless the path is absolute.
    std::vector<uint8_t> FileBytes()
    {
        // Taken before String moves the cursor, so a file that cannot be read is reported at its
        // own name.
        const std::string where = Peek().where;
        const std::string name = String();
        // mFolder is the folder of the script given to CompileScript, also for statements that
        // come from an included file in another folder.
        const std::string path = !name.empty() && name[0] == '/' ? name : mFolder + "/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw RcError(where + ": cannot read \"" + name + "\"");
        mModel.dependencies.push_back(path);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // ---- statements
    void Statement()
    {
        // STRINGTABLE and LANGUAGE have no id in front. They must be tested before Id, which would
        // take the word as a resource name.
        if (Accept("STRINGTABLE")) {
            SkipOptions();
            StringTable();
            return;
        }
        if (Accept("LANGUAGE")) {
            // The language pair is read to get past it and is not stored.
            Number();
            Comma();
            Number();
            return;
        }
        const RcId id = Id();
        // Known keywords are compared first; any other identifier or string is then taken as a
        // custom type. ICON and CURSOR are filed under their group types with the file's bytes
        // kept whole.
        const RcToken& kind = Next();
        if (Is(kind, "DIALOG") || Is(kind, "DIALOGEX"))
            Dialog(id, Is(kind, "DIALOGEX"));
        else if (Is(kind, "MENU") || Is(kind, "MENUEX"))
            Menu(id);
        else if (Is(kind, "ACCELERATORS"))
            Accelerators(id);
        else if (Is(kind, "TOOLBAR"))
            Toolbar(id);
        else if (Is(kind, "VERSIONINFO"))
            Version(id);
        else if (Is(kind, "BITMAP"))
            FileResource(id, kRtBitmap);
        else if (Is(kind, "ICON"))
            FileResource(id, kRtGroupIcon);
        else if (Is(kind, "CURSOR"))
            FileResource(id, kRtGroupCursor);
        else if (Is(kind, "RCDATA"))
            FileResource(id, kRtRcData);
        else if (Is(kind, "DLGINIT"))
            FileResource(id, 240);
        else if (kind.kind == ETokenKind::Identifier || kind.kind == ETokenKind::String)
            CustomResource(id, kind);
        else
            throw RcError(kind.where + ": unknown resource statement \"" + kind.text + "\"");
    }

    void SkipOptions()
    {
        // Memory options of old scripts: PRELOAD, DISCARDABLE, ...
        while (Accept("PRELOAD") || Accept("LOADONCALL") || Accept("MOVEABLE") || Accept("FIXED") ||
               Accept("PURE") || Accept("IMPURE") || Accept("DISCARDABLE")) {}
    }

    void StringTable()
    {
        Begin();
        while (!EndBlock()) {
            // Ids are cut to 16 bits. All string tables of the script share one map, so a later
            // text for the same id replaces the earlier one.
            const uint16_t id = static_cast<uint16_t>(Number());
            Comma();
            mModel.strings[id] = String();
        }
    }

    // Reads the position, then options in any order up to BEGIN, then the controls. The dialog is
    // added to the model only when its block is closed.
    void Dialog(const RcId& id, bool extended)
    {
        SkipOptions();
        RcDialog d;
        d.id = id;
        d.x = static_cast<int>(Number());
        Comma();
        d.y = static_cast<int>(Number());
        Comma();
        d.cx = static_cast<int>(Number());
        Comma();
        d.cy = static_cast<int>(Number());
        // Only DIALOGEX has this fifth number. For a plain DIALOG the comma stays and is refused
        // as an unknown option.
        if (extended && Accept(","))
            Number(); // help id
        // The style of a dialog without a STYLE line; STYLE replaces it and does not add to it.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styled = false;
        while (!AtBegin()) {
            if (Accept("STYLE")) {
                d.style = static_cast<uint32_t>(Number());
                styled = true;
            } else if (Accept("EXSTYLE")) {
                d.exStyle = static_cast<uint32_t>(Number());
            } else if (Accept("CAPTION")) {
                d.caption = String();
                d.hasCaption = true;
            } else if (Accept("CLASS")) {
                d.className = String();
            } else if (Accept("MENU")) {
                RcId menu = Id();
                // A numeric menu id is kept as text with a # in front, so 101 becomes "#101" and
                // stays apart from a menu's name.
                d.menu = menu.numeric ? "#" + std::to_string(menu.number) : menu.name;
            } else if (Accept("FONT")) {
                d.pointSize = static_cast<uint16_t>(Number());
                Comma();
                d.face = String();
                // Weight, italic and character set are each optional but come in this order; a
                // missing one leaves the field at 0.
                if (Accept(",")) {
                    d.weight = static_cast<uint16_t>(Number());
                    if (Accept(","))
                        d.italic = static_cast<uint8_t>(Number());
                    if (Accept(","))
                        Number(); // character set
                }
                d.style |= DS_SETFONT;
            } else if (Accept("LANGUAGE")) {
                Number();
                Comma();
                Number();
            } else if (Accept("CHARACTERISTICS") || Accept("VERSION")) {
                Number();
            } else {
                Fail("unknown dialog option \"" + Peek().text + "\"");
            }
        }
        // A caption brings its title bar style only when the script gave no STYLE; a given style
        // is left as written.
        if (!styled && d.hasCaption)
            d.style |= WS_CAPTION;
        // Set again because a STYLE line after FONT overwrites the bit that FONT had set.
        if (!d.face.empty())
            d.style |= DS_SETFONT;
        Begin();
        while (!EndBlock())
            d.controls.push_back(Control());
        mModel.dialogs.push_back(std::move(d));
    }

    void ControlText(RcControl& c)
    {
        // A number in place of the text goes to textId and clears hasText, as for the icon in an
        // ICON control.
        const RcToken& t = Peek();
        if (t.kind == ETokenKind::String) {
            c.text = Next().text;
        } else {
            c.hasText = false;
            c.textId = static_cast<uint16_t>(Number());
        }
    }

    // x, y, cx, cy [, style [, exstyle]] after a control's text and id.
    void Geometry(RcControl& c, bool sizeOptional)
    {
        c.x = static_cast<int>(Number());
        Comma();
        c.y = static_cast<int>(Number());
        // An ICON may end after x and y, which leaves cx and cy at 0.
        if (sizeOptional && !Is(Peek(), ","))
            return;
        Comma();
        c.cx = static_cast<int>(Number());
        Comma();
        c.cy = static_cast<int>(Number());
        if (Accept(",")) {
            // Control works the style out again from the tokens, because a NOT in it needs the
            // statement's default in front. Reading it here moves the cursor past it.
            c.style |= static_cast<uint32_t>(Number());
            if (Accept(","))
                c.exStyle = static_cast<uint32_t>(Number());
        }
    }

    // Handles three forms: CONTROL, which names its class and has the style before the position;
    // ICON, whose size is optional; and the short keywords of the table, which fix the class and
    // default style.
    RcControl Control()
    {
        const RcToken& kind = Next();
        RcControl c;
        const uint32_t child = WS_CHILD | WS_VISIBLE;
        struct Shape {
            const char* keyword;
            const char* className;
            uint32_t style;
            bool hasText;
        };
        // Where hasText is false, the keyword is followed directly by the id, as in EDITTEXT 100,
        // 5, 5, 60, 12.
        static const Shape shapes[] = {
            {"LTEXT", WC_STATICA, SS_LEFT | WS_GROUP, true},
            {"RTEXT", WC_STATICA, SS_RIGHT | WS_GROUP, true},
            {"CTEXT", WC_STATICA, SS_CENTER | WS_GROUP, true},
            {"PUSHBUTTON", WC_BUTTONA, BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", WC_BUTTONA, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", WC_BUTTONA, BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", WC_BUTTONA, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", WC_BUTTONA, BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", WC_BUTTONA, BS_AUTORADIOBUTTON, true},
            {"STATE3", WC_BUTTONA, BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", WC_BUTTONA, BS_AUTO3STATE | WS_TABSTOP, true},
            {"GROUPBOX", WC_BUTTONA, BS_GROUPBOX, true},
            {"PUSHBOX", WC_BUTTONA, 0x000A | WS_TABSTOP, true},
            {"EDITTEXT", WC_EDITA, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"COMBOBOX", WC_COMBOBOXA, CBS_SIMPLE | WS_TABSTOP, false},
            {"LISTBOX", WC_LISTBOXA, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, false},
            {"SCROLLBAR", WC_SCROLLBARA, 0, false},
        };
        if (Is(kind, "CONTROL")) {
            ControlText(c);
            Comma();
            // The step through 16 bits turns an id of -1 into 65535, where a direct cast would
            // give 0xFFFFFFFF.
            c.id = static_cast<uint32_t>(static_cast<uint16_t>(Number()));
            Comma();
            c.className = String();
            Comma();
            const size_t styleStart = mPos;
            // The value is dropped; the call checks the expression and finds where its tokens end,
            // so that WithBase can evaluate them after the default.
            Number();
            c.style = WithBase(child, styleStart, mPos);
            Comma();
            c.x = static_cast<int>(Number());
            Comma();
            c.y = static_cast<int>(Number());
            Comma();
            c.cx = static_cast<int>(Number());
            Comma();
            c.cy = static_cast<int>(Number());
            if (Accept(","))
                c.exStyle = static_cast<uint32_t>(Number());
            return c;
        }
        if (Is(kind, "ICON")) {
            ControlText(c);
            Comma();
            c.id = static_cast<uint32_t>(static_cast<uint16_t>(Number()));
            Comma();
            c.className = WC_STATICA;
            // Must be the position of x, since ApplyGiven counts commas from here.
            const size_t start = mPos;
            Geometry(c, true);
            c.style = ApplyGiven(child | SS_ICON, start);
            return c;
        }
        for (const Shape& shape : shapes) {
            if (!Is(kind, shape.keyword))
                continue;
            c.className = shape.className;
            if (shape.hasText) {
                ControlText(c);
                Comma();
            }
            c.id = static_cast<uint32_t>(static_cast<uint16_t>(Number()));
            Comma();
            // Taken after the comma that follows the id; starting earlier would shift the comma
            // count in ApplyGiven by one.
            const size_t start = mPos;
            Geometry(c, false);
            c.style = ApplyGiven(child | shape.style, start);
            return c;
        }
        // The cursor is past the keyword by now, so its saved place is used and not that of the
        // next token.
        throw RcError(kind.where + ": unknown dialog control \"" + kind.text + "\"");
    }

    // A control's given style is added to its statement's default, and NOT takes bits away
    // from both: the style tokens are evaluated again with the default in front.
    uint32_t WithBase(uint32_t base, size_t first, size_t last)
    {
        // Builds "base | given tokens". With the default 0x50000000 and NOT 0x10000000 given, the
        // | NOT case of ValueOfTokens clears the bit and leaves 0x40000000. The range from first
        // to last must not be empty, or the expression ends after the | and fails.
        std::vector<RcToken> tokens;
        RcToken b;
        b.kind = ETokenKind::Number;
        b.number = base;
        tokens.push_back(b);
        RcToken bar;
        bar.kind = ETokenKind::Punct;
        bar.text = "|";
        tokens.push_back(bar);
        for (size_t i = first; i < last; ++i)
            tokens.push_back(mTokens[i]);
        return static_cast<uint32_t>(ValueOfTokens(tokens, 0));
    }

    // The style after the fourth comma of a control's geometry, with the statement's default.
    uint32_t ApplyGiven(uint32_t base, size_t geometryStart)
    {
        int commas = 0;
        size_t styleStart = 0, styleEnd = 0;
        // In x, y, cx, cy, style, exstyle the fourth comma stands before the style and the fifth
        // after it. The count relies on those commas being written, and it stops at mPos so that
        // the next statement's commas do not count.
        for (size_t i = geometryStart; i < mPos; ++i) {
            if (Is(mTokens[i], ",")) {
                ++commas;
                if (commas == 4)
                    styleStart = i + 1;
                else if (commas == 5)
                    styleEnd = i;
            }
        }
        // No fourth comma means no style was given, which includes an ICON with only x and y.
        if (styleStart == 0)
            return base;
        return WithBase(base, styleStart, styleEnd == 0 ? mPos : styleEnd);
    }

    // Calls itself for each POPUP, so the nesting of the script becomes the nesting of children.
    void MenuItems(std::vector<RcMenuItem>& items)
    {
        Begin();
        while (!EndBlock()) {
            RcMenuItem item;
            if (Accept("POPUP")) {
                item.flags = MF_POPUP;
                item.text = String();
                item.hasText = true;
                MenuOptions(item);
                // The children are read into the item before it is moved into the list below.
                MenuItems(item.children);
            } else if (Accept("MENUITEM")) {
                // A separator has neither text nor id; both keep their defaults.
                if (Accept("SEPARATOR")) {
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = String();
                    item.hasText = true;
                    Comma();
                    item.id = static_cast<uint32_t>(static_cast<uint16_t>(Number()));
                    MenuOptions(item);
                }
            } else {
                Fail("expected POPUP or MENUITEM");
            }
            items.push_back(std::move(item));
        }
    }

    void MenuOptions(RcMenuItem& item)
    {
        // Options may be separated by commas or just spaces. The first word that is no option ends
        // the loop unread, such as the BEGIN of a popup or the next MENUITEM.
        for (;;) {
            Accept(",");
            if (Accept("GRAYED"))
                item.flags |= MF_GRAYED;
            else if (Accept("INACTIVE"))
                item.flags |= MF_DISABLED;
            else if (Accept("CHECKED"))
                item.flags |= MF_CHECKED;
            else if (Accept("MENUBARBREAK"))
                item.flags |= MF_MENUBARBREAK;
            else if (Accept("MENUBREAK"))
                item.flags |= MF_MENUBREAK;
            else if (Accept("HELP"))
                item.flags |= MF_HELP;
            else
                return;
        }
    }

    void Menu(const RcId& id)
    {
        SkipOptions();
        RcMenu menu;
        menu.id = id;
        MenuItems(menu.items);
        mModel.menus.push_back(std::move(menu));
    }

    void Accelerators(const RcId& id)
    {
        SkipOptions();
        RcAccelerators table;
        table.id = id;
        Begin();
        while (!EndBlock()) {
            RcAccel a;
            bool control = false;
            if (Peek().kind == ETokenKind::String) {
                const std::string key = Next().text;
                // "^C" gives 67 - 65 + 1 = 3, the control character, and "^c" gives the same
                // through toupper.
                if (key.size() == 2 && key[0] == '^') {
                    a.key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(key[1])) -
                                                  'A' + 1);
                    control = true;
                } else if (!key.empty()) {
                    // The cast through uint8_t keeps a byte above 127 positive: 0xE9 gives 233 and
                    // not 0xFFE9.
                    a.key = static_cast<uint8_t>(key[0]);
                }
            } else {
                a.key = static_cast<uint16_t>(Number());
            }
            Comma();
            a.command = static_cast<uint16_t>(Number());
            // Options add up, except that ASCII takes away a VIRTKEY given before it, so the later
            // of the two wins.
            while (Accept(",")) {
                if (Accept("VIRTKEY"))
                    a.flags |= FVIRTKEY;
                else if (Accept("ASCII"))
                    a.flags &= static_cast<uint8_t>(~FVIRTKEY);
                else if (Accept("NOINVERT"))
                    a.flags |= FNOINVERT;
                else if (Accept("ALT"))
                    a.flags |= FALT;
                else if (Accept("SHIFT"))
                    a.flags |= FSHIFT;
                else if (Accept("CONTROL"))
                    a.flags |= FCONTROL;
                else
                    Fail("unknown accelerator option \"" + Peek().text + "\"");
            }
            (void)control; // "^X" is the control character itself, as Windows keeps it
            table.entries.push_back(a);
        }
        mModel.accelerators.push_back(std::move(table));
    }

    void Toolbar(const RcId& id)
    {
        SkipOptions();
        const uint16_t width = static_cast<uint16_t>(Number());
        Comma();
        const uint16_t height = static_cast<uint16_t>(Number());
        std::vector<uint16_t> ids;
        Begin();
        while (!EndBlock()) {
            if (Accept("SEPARATOR")) {
                // A separator is stored as id 0 and counts as an entry.
                ids.push_back(0);
            } else {
                Expect("BUTTON");
                ids.push_back(static_cast<uint16_t>(Number()));
            }
        }
        RcBinary b;
        b.type.number = kRtToolbar;
        b.id = id;
        // The data is a row of 16-bit words: 1, width, height, the number of entries, then the
        // ids. A 16 by 15 bar with button 100 and a separator gives 1, 16, 15, 2, 100, 0, which is
        // 12 bytes.
        for (uint16_t w :
             std::vector<uint16_t>{1, width, height, static_cast<uint16_t>(ids.size())})
            PushWord(b.bytes, w);
        for (uint16_t w : ids)
            PushWord(b.bytes, w);
        mModel.binaries.push_back(std::move(b));
    }

    static void PushWord(std::vector<uint8_t>& bytes, uint16_t w)
    {
        // Low byte first, whatever the byte order of the machine ktrc runs on: 0x1234 is stored as
        // 34 12.
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }

    void VersionNumbers(uint32_t* ms, uint32_t* ls)
    {
        // Parts that are not given stay 0. 1,2,3,4 gives ms 0x00010002 and ls 0x00030004, while
        // 5,1 gives ms 0x00050001 and ls 0. Each part is cut to 16 bits so that it cannot spill
        // into its neighbour.
        uint32_t parts[4] = {};
        for (int i = 0; i < 4; ++i) {
            parts[i] = static_cast<uint32_t>(Number()) & 0xFFFF;
            if (i < 3 && !Accept(","))
                break;
        }
        *ms = (parts[0] << 16) | parts[1];
        *ls = (parts[2] << 16) | parts[3];
    }

    // Blocks nest, but their values go into one flat list in script order. The depth is the number
    // of BLOCKs around the current one.
    void VersionBlock(RcVersion& v, int depth)
    {
        Begin();
        while (!EndBlock()) {
            if (Accept("BLOCK")) {
                const std::string name = String();
                // With BLOCK "StringFileInfo" at depth 0, the block inside it is met at depth 1,
                // and its name is the one kept. Later names at that depth are passed over, though
                // their values are still added.
                if (depth == 1 && v.stringTable.empty())
                    v.stringTable = name;
                VersionBlock(v, depth + 1);
            } else if (Accept("VALUE")) {
                const std::string key = String();
                if (key == "Translation") {
                    Comma();
                    // The first language and code page pair is kept; further pairs are read and
                    // dropped.
                    v.language = static_cast<uint16_t>(Number());
                    Comma();
                    v.codePage = static_cast<uint16_t>(Number());
                    while (Accept(","))
                        Number();
                } else {
                    Comma();
                    std::string value;
                    // Adjacent strings are joined into one value.
                    while (Peek().kind == ETokenKind::String)
                        value += Next().text;
                    // Scripts often end a value with \0, which Tokenize turned into a real zero
                    // byte; "1.0\0" is stored as 1.0.
                    while (!value.empty() && value.back() == '\0')
                        value.pop_back();
                    v.strings.emplace_back(key, value);
                }
            } else {
                Fail("expected BLOCK or VALUE");
            }
        }
    }

    void Version(const RcId& id)
    {
        RcVersion v;
        v.id = id;
        // The fixed fields may come in any order, and those left out stay 0.
        while (!AtBegin()) {
            if (Accept("FILEVERSION"))
                VersionNumbers(&v.fileMS, &v.fileLS);
            else if (Accept("PRODUCTVERSION"))
                VersionNumbers(&v.productMS, &v.productLS);
            else if (Accept("FILEFLAGSMASK"))
                v.flagsMask = static_cast<uint32_t>(Number());
            else if (Accept("FILEFLAGS"))
                v.flags = static_cast<uint32_t>(Number());
            else if (Accept("FILEOS"))
                v.os = static_cast<uint32_t>(Number());
            else if (Accept("FILETYPE"))
                v.type = static_cast<uint32_t>(Number());
            else if (Accept("FILESUBTYPE"))
                v.subtype = static_cast<uint32_t>(Number());
            else
                Fail("unknown VERSIONINFO option \"" + Peek().text + "\"");
        }
        VersionBlock(v, 0);
        mModel.versions.push_back(std::move(v));
    }

    void InlineData(std::vector<uint8_t>& bytes)
    {
        Begin();
        while (!EndBlock()) {
            if (Peek().kind == ETokenKind::String) {
                // The characters go in as they are, with no zero byte at the end unless the script
                // writes \0. Numbers become words, so "AB", 1 gives 41 42 01 00.
                const std::string s = Next().text;
                bytes.insert(bytes.end(), s.begin(), s.end());
            } else {
                PushWord(bytes, static_cast<uint16_t>(Number()));
            }
            Accept(",");
        }
    }

    void FileResource(const RcId& id, uint16_t type)
    {
        // Must come before the AtBegin test, or an option word between the keyword and the data
        // would be taken for a file name.
        SkipOptions();
        RcBinary b;
        b.type.number = type;
        b.id = id;
        if (AtBegin())
            InlineData(b.bytes);
        else
            b.bytes = FileBytes();
        mModel.binaries.push_back(std::move(b));
    }

    void CustomResource(const RcId& id, const RcToken& kind)
    {
        RcBinary b;
        // A name with a value gives a numeric type and an undefined one names the type itself. A
        // quoted type stays a name even if a macro is called the same.
        if (kind.kind == ETokenKind::Identifier && IsDefined(kind)) {
            b.type.number = static_cast<uint16_t>(Resolve(kind, 0));
        } else {
            b.type.numeric = false;
            b.type.name = kind.text;
        }
        b.id = id;
        SkipOptions();
        if (AtBegin())
            InlineData(b.bytes);
        else
            b.bytes = FileBytes();
        mModel.binaries.push_back(std::move(b));
    }

    const RcLexer& mLexer;
    const std::vector<RcToken>& mTokens;
    RcModel& mModel;
    std::string mFolder;
    // The index of the next unread token. It only moves forward; nothing is parsed twice through
    // it, and styles are evaluated again from saved positions.
    size_t mPos = 0;
};

} // namespace

// Loads everything first, then parses, since the parser needs the complete tokens and macros. An
// error at either step leaves by exception, so no half-filled model is returned.
RcModel CompileScript(const std::string& path, const std::vector<std::string>& includeDirs)
{
    RcLexer lexer(includeDirs);
    lexer.Load(path);
    RcModel model;
    const size_t slash = path.rfind('/');
    Parser parser(lexer, model, slash == std::string::npos ? "." : path.substr(0, slash));
    parser.Run();
    // The script and its includes go in front of the data files that the parser added, so the
    // script itself is the first dependency.
    model.dependencies.insert(model.dependencies.begin(), lexer.Files().begin(),
                              lexer.Files().end());
    return model;
}

} // namespace ktrc
