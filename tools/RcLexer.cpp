/*
 * Turns a resource script into one flat list of tokens, running its preprocessor directives on the
 * way. LoadFile strips comments and joins continued lines, then sends lines that start with # to
 * Directive and other active lines to Tokenize. An #include makes Directive call LoadFile again,
 * so the included tokens land in mTokens at the place of the include. The files of one load share
 * the macros and the #if stack. Macros are not expanded into the tokens: the reader asks Macro
 * after loading and so sees the final definitions, where the last #define of a name wins.
 */
#include "tools/RcLexer.h"

#include <cctype>
#include <functional>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace ktrc {

// The order of the folders is the search order for #include, after the folder of the including
// file.
RcLexer::RcLexer(std::vector<std::string> includeDirs) : mIncludeDirs(std::move(includeDirs)) {}

namespace {

// "res/app.rc" gives "res" and "app.rc" gives ".", so a caller can append "/" and a name in either
// case. A file in the root folder gives an empty text, which that "/" turns back into the root.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Tries to open the file, so one that is there but cannot be read counts as absent and the include
// search moves on to the next folder.
bool Exists(const std::string& path)
{
    std::ifstream in(path);
    return in.good();
}

std::string Trim(const std::string& s)
{
    // The range [b, e) shrinks from both ends and b never passes e, so a text of spaces alone
    // gives an empty result. The casts matter because isspace is undefined for negative char
    // values, which bytes above 127 can be.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Headers every resource script includes, whose names are built in here.
bool IsStandardHeader(const std::string& name)
{
    static const char* const known[] = {"windows.h",   "winres.h",    "winresrc.h", "afxres.h",
                                        "afxres.rc",   "winuser.h",   "commctrl.h", "richedit.h",
                                        "dlgs.h",      "winver.h",    "ntverp.h",   "afxprint.rc",
                                        "afxolecl.rc", "afxolesv.rc", "afxdb.rc",   "verrsrc.h"};
    // The folder part is dropped and case is ignored, so "sdk/WinRes.h" counts as winres.h. A
    // match is not opened, even if the project has a file of that name.
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    for (const char* k : known)
        if (strcasecmp(base.c_str(), k) == 0)
            return true;
    return false;
}

} // namespace

// A line counts when every open #if level is on its taken branch, so one untaken outer level
// silences everything nested in it. With no level open the answer is true.
bool RcLexer::Active() const
{
    for (const Level& l : mLevels)
        if (!l.taking)
            return false;
    return true;
}

// Knows the script's own #defines, not the built-in names, which callers look up separately. The
// pointer leads into mMacros and holds until that name is undefined or the lexer goes away.
const std::vector<RcToken>* RcLexer::Macro(const std::string& name) const
{
    auto it = mMacros.find(name);
    return it == mMacros.end() ? nullptr : &it->second;
}

// Nothing is cleared first, so a second call would add to the tokens, macros and file list of the
// first.
void RcLexer::Load(const std::string& path) { LoadFile(path, 0); }

void RcLexer::LoadFile(const std::string& path, int depth)
{
    // The script itself has depth 0 and each include adds one. The limit ends a file that includes
    // itself without a guard, which would otherwise recurse until the stack ran out.
    if (depth > 32)
        throw RcError(path + ": includes nest too deep");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RcError(path + ": cannot be read");
    // Recorded before the content is processed, so a file comes ahead of what it includes. A file
    // included twice is read and listed twice; the script's own #ifndef guards decide whether its
    // content counts again.
    mFiles.push_back(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // Comments out, line continuations joined; line numbers kept.
    std::string clean;
    clean.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            clean += c;
            if (c == '"' && !(i + 1 < text.size() && text[i + 1] == '"'))
                inString = false;
            else if (c == '"')
                clean += text[++i];
            else if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n')
                clean += text[++i];
            else if (c == '\n')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            clean += c;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the line end, which the loop's own ++i then skips; the newline added below
            // stands in for it.
            while (i < text.size() && text[i] != '\n')
                ++i;
            clean += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            // Newlines within the comment are kept, so a three-line comment still counts as three
            // lines in later error places.
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    clean += '\n';
                ++i;
            }
            ++i;
        } else if (c == '\r') {
            // Dropping carriage returns lets the test for a backslash at the end of a line work on
            // files with Windows line ends.
            continue;
        } else {
            clean += c;
        }
    }
    const std::string folder = FolderOf(path);
    std::istringstream lines(clean);
    std::string line;
    int number = 0;
    std::string pending;
    int pendingStart = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\\') {
            if (pending.empty())
                pendingStart = number;
            pending += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        int at = number;
        if (!pending.empty()) {
            line = pending + line;
            pending.clear();
            at = pendingStart;
        }
        const std::string where = path + ":" + std::to_string(at);
        const std::string trimmed = Trim(line);
        // Directives are handled before the Active test, since #else and #endif must be seen
        // inside a skipped branch to end it.
        if (!trimmed.empty() && trimmed[0] == '#') {
            Directive(trimmed.substr(1), where, folder, depth);
            continue;
        }
        if (!Active() || trimmed.empty())
            continue;
        for (RcToken& t : Tokenize(line, where))
            mTokens.push_back(std::move(t));
    }
}

void RcLexer::Directive(const std::string& body, const std::string& where,
                        const std::string& folder, int depth)
{
    std::string rest = Trim(body);
    size_t n = 0;
    // Only letters make up the name, so "# include" and "include<a.h>" both give "include", and
    // the rest is trimmed for the branches below.
    while (n < rest.size() && std::isalpha(static_cast<unsigned char>(rest[n])))
        ++n;
    const std::string name = rest.substr(0, n);
    rest = Trim(rest.substr(n));
    if (name == "ifdef" || name == "ifndef") {
        // Built-in names count as defined because the standard headers that would define them are
        // skipped, not read.
        const bool defined = mMacros.count(rest) != 0 || BuiltInNames().count(rest) != 0;
        const bool take = Active() && (name == "ifdef" ? defined : !defined);
        // A level is pushed even inside a skipped branch, so that its #endif removes this level
        // and not an outer one.
        mLevels.push_back({take, take, Active()});
        return;
    }
    if (name == "if") {
        // Evaluate runs only in active text, so an expression in a skipped branch cannot raise an
        // error.
        const bool take = Active() && Evaluate(rest, where);
        mLevels.push_back({take, take, Active()});
        return;
    }
    if (name == "elif" || name == "else") {
        if (mLevels.empty())
            throw RcError(where + ": #" + name + " without #if");
        Level& level = mLevels.back();
        // Active() would include this level itself, which is off when an earlier branch failed, so
        // only the levels below the top are checked.
        bool outer = true;
        for (size_t i = 0; i + 1 < mLevels.size(); ++i)
            outer = outer && mLevels[i].taking;
        // A branch is taken when the outer levels are active and no earlier branch was. In #if 0,
        // #elif 1, #else the #elif sets taken, and the #else is then refused. Once a branch was
        // taken, later #elif expressions are not evaluated.
        const bool take = outer && !level.taken && (name == "else" || Evaluate(rest, where));
        level.taking = take;
        level.taken = level.taken || take;
        return;
    }
    if (name == "endif") {
        if (mLevels.empty())
            throw RcError(where + ": #endif without #if");
        mLevels.pop_back();
        return;
    }
    // The conditionals are done by now; the directives below act only in active text, so a skipped
    // #include or #define has no effect.
    if (!Active())
        return;
    if (name == "include") {
        if (rest.size() < 2)
            throw RcError(where + ": #include needs a file");
        const char close = rest[0] == '<' ? '>' : '"';
        // For "a.h" in quotes the closing quote is at 4, so substr(1, 3) gives a.h. Without a
        // closing mark the rest of the line is taken as the name.
        const size_t end = rest.find(close, 1);
        const std::string file =
            rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (IsStandardHeader(file))
            return;
        // The including file's own folder comes first, so a nearby header wins over one of the
        // same name in the include folders.
        std::vector<std::string> candidates{folder + "/" + file};
        for (const std::string& dir : mIncludeDirs)
            candidates.push_back(dir + "/" + file);
        for (const std::string& candidate : candidates)
            if (Exists(candidate)) {
                LoadFile(candidate, depth + 1);
                return;
            }
        throw RcError(where + ": cannot find include file \"" + file + "\"");
    }
    if (name == "define") {
        size_t m = 0;
        while (m < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[m])) || rest[m] == '_'))
            ++m;
        const std::string macro = rest.substr(0, m);
        if (macro.empty())
            throw RcError(where + ": #define needs a name");
        // Only a bracket directly after the name marks a function-like macro; in "#define A (1)" a
        // space comes first, so A is stored with the tokens ( 1 ).
        if (m < rest.size() && rest[m] == '(')
            return; // function-like macros are not used by resource statements
        // The body is split into tokens but not evaluated, so it may use names that are defined
        // later. A repeated #define replaces the earlier body.
        mMacros[macro] = Tokenize(rest.substr(m), where);
        return;
    }
    if (name == "undef") {
        // Removes the script's definition only; a built-in value of the same name shows through
        // again.
        mMacros.erase(rest);
        return;
    }
    if (name == "pragma" || name == "error" || name == "line" || name.empty())
        return;
    throw RcError(where + ": unknown directive #" + name);
}

// Splits one logical line; each token carries the same place. The text must already be free of
// comments, which would come out as punctuation here.
std::vector<RcToken> RcLexer::Tokenize(const std::string& text, const std::string& where) const
{
    std::vector<RcToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        RcToken t;
        t.where = where;
        // A string with the L prefix gives the same token as one without it, so this test must
        // come before identifiers, where L would be read as a name.
        if (c == '"' || (c == 'L' && i + 1 < text.size() && text[i + 1] == '"')) {
            if (c == 'L')
                ++i;
            ++i;
            t.kind = ETokenKind::String;
            while (i < text.size()) {
                char ch = text[i];
                // Two quotes in a row stand for one quote inside the string; a single one ends it.
                // If the text ends first, what was read so far becomes the token.
                if (ch == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (ch == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    i += 2;
                    switch (e) {
                    case 'n':
                        t.text += '\n';
                        break;
                    case 't':
                        t.text += '\t';
                        break;
                    case 'r':
                        t.text += '\r';
                        break;
                    case 'a':
                        t.text += '\b';
                        break;
                    case '0':
                        // Puts a real zero byte in the text, so its length comes from size() and
                        // not from a C string function.
                        t.text += '\0';
                        break;
                    default:
                        // The character stands for itself, so an escaped backslash gives one
                        // backslash and an escaped quote one quote.
                        t.text += e;
                        break;
                    }
                    continue;
                }
                t.text += ch;
                ++i;
            }
        } else if (std::isdigit(c)) {
            t.kind = ETokenKind::Number;
            size_t used = 0;
            // Base 0 reads the prefix: 0x10 gives 16, 010 gives 8 and 10 gives 10. A value too
            // large for 64 bits makes stoull throw std::out_of_range, not RcError. Suffixes such
            // as L or UL are then skipped.
            t.number = static_cast<int64_t>(std::stoull(text.substr(i), &used, 0));
            i += used;
            while (i < text.size() &&
                   (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u'))
                ++i;
        } else if (std::isalpha(c) || c == '_') {
            t.kind = ETokenKind::Identifier;
            // A dot continues a name, so app.ico is one token and not three.
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                                       text[i] == '_' || text[i] == '.'))
                t.text += text[i++];
        } else {
            t.kind = ETokenKind::Punct;
            // Operators of two characters are kept together because Evaluate compares whole tokens
            // such as "&&" and "!=".
            if ((c == '&' || c == '|' || c == '=' || c == '!') && i + 1 < text.size() &&
                (text[i + 1] == c || text[i + 1] == '=')) {
                t.text = text.substr(i, 2);
                i += 2;
            } else {
                t.text = std::string(1, static_cast<char>(c));
                ++i;
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// A small recursive descent over the tokens, with pos shared by the lambdas. From the loosest
// binding to the tightest they are orExpr, andExpr, compare and unary, so 1 || 0 && 0 is 1.
bool RcLexer::Evaluate(const std::string& expression, const std::string& where) const
{
    // #if: defined(X), numbers, macros, !, &&, ||, ==, != (all that resource scripts use).
    std::vector<RcToken> tokens = Tokenize(expression, where);
    size_t pos = 0;
    // Declared ahead of unary, which calls it for brackets, and filled in last.
    std::function<int64_t()> orExpr;
    std::function<int64_t()> unary = [&]() -> int64_t {
        if (pos >= tokens.size())
            throw RcError(where + ": incomplete #if");
        const RcToken& t = tokens[pos++];
        if (t.kind == ETokenKind::Punct && t.text == "!")
            return !unary();
        if (t.kind == ETokenKind::Punct && t.text == "(") {
            const int64_t v = orExpr();
            ++pos; // ')'
            return v;
        }
        if (t.kind == ETokenKind::Number)
            return t.number;
        if (t.kind == ETokenKind::Identifier && t.text == "defined") {
            bool paren = pos < tokens.size() && tokens[pos].text == "(";
            if (paren)
                ++pos;
            const std::string name = pos < tokens.size() ? tokens[pos++].text : "";
            if (paren)
                ++pos;
            return mMacros.count(name) != 0 || BuiltInNames().count(name) != 0;
        }
        if (t.kind == ETokenKind::Identifier) {
            // A macro gives its value here when its first token is a number; it is not expanded
            // further. Otherwise the built-in names are tried, and an unknown name is 0, as in C.
            auto it = mMacros.find(t.text);
            if (it != mMacros.end() && !it->second.empty() &&
                it->second[0].kind == ETokenKind::Number)
                return it->second[0].number;
            auto b = BuiltInNames().find(t.text);
            return b != BuiltInNames().end() ? b->second : 0;
        }
        throw RcError(where + ": cannot evaluate #if " + expression);
    };
    std::function<int64_t()> compare = [&]() -> int64_t {
        int64_t v = unary();
        while (pos < tokens.size() && (tokens[pos].text == "==" || tokens[pos].text == "!=")) {
            const bool eq = tokens[pos++].text == "==";
            const int64_t r = unary();
            v = eq ? v == r : v != r;
        }
        return v;
    };
    std::function<int64_t()> andExpr = [&]() -> int64_t {
        int64_t v = compare();
        while (pos < tokens.size() && tokens[pos].text == "&&") {
            ++pos;
            // The right side is read into r even when v is already 0, since the call also moves
            // pos past its tokens. Writing v && compare() would leave them unread.
            const int64_t r = compare();
            v = v && r;
        }
        return v;
    };
    orExpr = [&]() -> int64_t {
        int64_t v = andExpr();
        while (pos < tokens.size() && tokens[pos].text == "||") {
            ++pos;
            const int64_t r = andExpr();
            v = v || r;
        }
        return v;
    };
    return orExpr() != 0;
}

} // namespace ktrc
