/*
 * Cuts a borrowed text into tokens that hold only offsets and lengths; GetToken copies the
 * characters out on demand. SetText drops the old tokens, and Parse must then run to fill the list
 * through the virtual Split. Because tokens refer to the text by position, changing its characters
 * requires another Parse.
 */
#include "core/CTextSplitter.h"

#include "core/UStringBuffer.h"

CTextSplitter::CTextSplitter() = default;

CTextSplitter::CTextSplitter(const CTextSplitter& other) { *this = other; }

CTextSplitter& CTextSplitter::operator=(const CTextSplitter& other)
{
    // Clear would otherwise delete the very tokens about to be copied.
    if (this == &other)
        return *this;
    Clear();
    mText = other.mText;
    for (int i = 0; i < other.GetCount(); ++i) {
        const auto* token = static_cast<const CTextToken*>(other.mTokens.GetAt(i));
        AddToken(token->GetOffset(), token->GetLength());
    }
    return *this;
}

CTextSplitter::~CTextSplitter() { Clear(); }

void CTextSplitter::Split() {}

void CTextSplitter::Clear()
{
    // The pointer list does not own its items, so they are deleted here before it is emptied.
    for (int i = mTokens.GetItemCount() - 1; i >= 0; --i)
        delete static_cast<CTextToken*>(mTokens.GetAt(i));
    mTokens.RemoveAll();
}

void CTextSplitter::SetText(const char* text)
{
    mText = text;
    Clear();
}

void CTextSplitter::Parse()
{
    Clear();
    if (mText)
        Split();
}

char* CTextSplitter::GetToken(int index) const
{
    const auto* token = static_cast<const CTextToken*>(mTokens.GetAt(index));
    if (!mText || !token || token->GetLength() < 0)
        return UStringBuffer::Text("");
    return UStringBuffer::Text(mText + token->GetOffset(),
                               static_cast<unsigned int>(token->GetLength()));
}

void CTextSplitter::AddToken(int offset, int length)
{
    auto* token = new CTextToken;
    token->SetOffset(offset);
    token->SetLength(length);
    mTokens.Add(token, -1);
}

// Anything before a sentence's first letter is left out. "Hi. 42 Ok" gives offset 0 with length 3,
// then offset 7 with length 3: the "42" is skipped, and the last length includes the terminating
// zero.
void CSentenceSplitter::Split()
{
    if (!mText)
        return;
    const char* start = nullptr;
    const char* p = mText;
    for (; *p; ++p) {
        const char c = *p;
        if (!start) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                start = p;
            if (!start)
                continue;
        }
        if (c == '.' || c == '\n' || c == '\r') {
            AddToken(static_cast<int>(start - mText), static_cast<int>(p - start + 1));
            start = nullptr;
        }
    }
    // A sentence that runs to the end counts the terminating zero byte as well.
    if (start)
        AddToken(static_cast<int>(start - mText), static_cast<int>(p - start + 1));
}
