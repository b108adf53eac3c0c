#pragma once
// The resource script's preprocessor and tokenizer: #include, #define (object-like),
// #undef, #if/#ifdef/#ifndef/#elif/#else/#endif, comments and line continuations; the
// standard headers of resource scripts (windows, MFC, common controls) are known built in.
#include <map>
#include <string>
#include <vector>

#include "tools/RcModel.h"

namespace ktrc {

enum class ETokenKind { Identifier, Number, String, Punct, End };

struct RcToken {
    ETokenKind kind = ETokenKind::End;
    std::string text;   // identifier, punctuation, or the string's contents (escapes resolved)
    int64_t number = 0; // numbers
    std::string where;  // "file:line"
};

class RcLexer {
public:
    explicit RcLexer(std::vector<std::string> includeDirs);
    virtual ~RcLexer() = default;

    // Preprocesses the file (and what it includes) into tokens.
    void Load(const std::string& path);

    const std::vector<RcToken>& Tokens() const { return mTokens; }
    // The tokens of a defined macro, or null.
    const std::vector<RcToken>* Macro(const std::string& name) const;
    const std::vector<std::string>& Files() const { return mFiles; }

private:
    void LoadFile(const std::string& path, int depth);
    void Directive(const std::string& line, const std::string& where, const std::string& folder,
                   int depth);
    std::vector<RcToken> Tokenize(const std::string& text, const std::string& where) const;
    bool Evaluate(const std::string& expression, const std::string& where) const;
    bool Active() const;

    std::vector<std::string> mIncludeDirs;
    std::vector<RcToken> mTokens;
    std::map<std::string, std::vector<RcToken>> mMacros;
    std::vector<std::string> mFiles;
    // The #if stack: whether this level is taken, whether a branch was taken, whether the outer
    // level is active.
    struct Level {
        bool taking;
        bool taken;
        bool outer;
    };
    std::vector<Level> mLevels;
};

// Numeric values of the standard names that resource scripts use (styles, ids, keys).
const std::map<std::string, int64_t>& BuiltInNames();

} // namespace ktrc
