// The rich edit control's streams: EM_STREAMIN reads the caller's stream (text or RTF) into the
// document or its selection, EM_STREAMOUT writes the document or its selection out.
#include <algorithm>

#include "platform/user/RichEditState.h"
#include "platform/user/RichEditText.h"

namespace richedit {

namespace {

constexpr size_t kMaxStreamBytes = size_t{64} << 20; // what one EM_STREAMIN reads at most
constexpr LONG kStreamChunk = 4096;

// Reads the caller's stream. The callback is the caller's code: the window may be gone after it.
std::string ReadStream(EDITSTREAM* stream)
{
    std::string data;
    stream->dwError = 0;
    BYTE buffer[kStreamChunk];
    while (data.size() < kMaxStreamBytes) {
        LONG got = 0;
        const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, kStreamChunk, &got);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        if (got <= 0)
            break;
        data.append(reinterpret_cast<const char*>(buffer),
                    static_cast<size_t>(std::min(got, kStreamChunk)));
    }
    return data;
}

} // namespace

LRESULT StreamIn(HWND hwnd, WPARAM flags, EDITSTREAM* stream)
{
    if (stream == nullptr || stream->pfnCallback == nullptr)
        return 0;
    const std::string data = ReadStream(stream);
    CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
    if (state == nullptr || state->document == nullptr)
        return 0;
    const bool rtf = (flags & 0x3) == SF_RTF || (flags & 0x3) == SF_RTFNOOBJS;
    const bool selection = (flags & SFF_SELECTION) != 0;
    if (!selection)
        ResetDocument(state);
    QTextCursor& cursor = selection ? CursorOf(hwnd, state) : state->cursor;
    const int start = cursor.selectionStart();
    if (!(rtf && ReadRichText(data, cursor, state->defaults)))
        cursor.insertText(RichTextOfBytes(data),
                          selection ? RichFormatAtSelection(cursor) : state->defaults);
    const LRESULT read =
        BytePosition(*state->document, cursor.position()) - BytePosition(*state->document, start);
    if (!selection) {
        cursor.setPosition(0);
        state->document->clearUndoRedoStacks();
        state->document->setModified(false);
    }
    ShowCursor(hwnd, state);
    return read;
}

LRESULT StreamOut(HWND hwnd, CRichEditState* state, WPARAM flags, EDITSTREAM* stream)
{
    if (stream == nullptr || stream->pfnCallback == nullptr)
        return 0;
    const QTextCursor& cursor = CursorOf(hwnd, state);
    const bool selection = (flags & SFF_SELECTION) != 0;
    const int start = selection ? cursor.selectionStart() : 0;
    const int end = selection ? cursor.selectionEnd() : LastPosition(*state->document);
    const bool rtf = (flags & 0x3) == SF_RTF || (flags & 0x3) == SF_RTFNOOBJS;
    std::string out = rtf ? WriteRichText(*state->document, start, end, state->defaults)
                          : RichPlainText(*state->document, start, end);
    // From here on only the stream: the caller's callback may destroy the window.
    stream->dwError = 0;
    size_t written = 0;
    while (written < out.size()) {
        const LONG chunk = static_cast<LONG>(std::min<size_t>(out.size() - written, kStreamChunk));
        LONG taken = 0;
        const DWORD error = stream->pfnCallback(
            stream->dwCookie, reinterpret_cast<LPBYTE>(out.data() + written), chunk, &taken);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        if (taken <= 0)
            break;
        written += static_cast<size_t>(std::min(taken, chunk));
    }
    return static_cast<LRESULT>(written);
}

} // namespace richedit
