#pragma once
// The sentence splitter: CTextSplitter keeps a text (borrowed; the caller keeps it alive while
// the splitter uses it) and the tokens its Split finds (owned). CSentenceSplitter cuts the text
// into sentences: a sentence starts at an ASCII letter and ends with '.', a line feed or a
// carriage return, which belongs to it. One thread at a time.
#include "core/CPointerList.h"

// One sentence: offset from the text's start and length in bytes.
class CTextToken {
public:
    virtual ~CTextToken() = default;
    void SetOffset(int offset) { mOffset = offset; }
    int GetOffset() const { return mOffset; }
    void SetLength(int length) { mLength = length; }
    int GetLength() const { return mLength; }

private:
    int mOffset = 0;
    int mLength = 0;
};

class CTextSplitter {
public:
    CTextSplitter();
    // Copies hold tokens of their own.
    CTextSplitter(const CTextSplitter& other);
    CTextSplitter& operator=(const CTextSplitter& other);
    virtual ~CTextSplitter();

    // Fills the token list; base does nothing.
    virtual void Split();

    void Clear();
    void SetText(const char* text);
    void Parse();
    int GetCount() const { return mTokens.GetItemCount(); }
    // The token's characters in the ring; an empty ring text when there is no such token.
    char* GetToken(int index) const;

protected:
    // Appends a token; the splitter owns it.
    void AddToken(int offset, int length);
    const char* mText = nullptr; // borrowed

private:
    CPointerList mTokens; // CTextToken*, owned
};

class CSentenceSplitter : public CTextSplitter {
public:
    void Split() override;
};
