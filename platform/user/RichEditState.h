#pragma once
// The rich edit control's own state and the helpers its message files share
// (RichEditControl.cpp, RichEditStreams.cpp). Private to them. User-interface thread only.
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "platform/user/ControlSupport.h"
#include "platform/user/RichEdit.h"

namespace richedit {

// The control's state beside its window (made with it, freed when it is destroyed).
class CRichEditState : public CControlBase {
public:
    std::shared_ptr<QTextDocument> document; // shared with the widget while it lives
    QTextCursor cursor;                      // the selection (the widget's, when it has one)
    QTextCharFormat defaults;                // the default character format, every property set
    DWORD eventMask = ENM_NONE;
    bool systemBackground = true;
    COLORREF background = 0;
    int depth = 0;        // > 0 while a message or a user's edit runs: notifications wait
    int quiet = 0;        // > 0 while only formats change: no EN_CHANGE
    bool changed = false; // the text changed since the last EN_CHANGE
    bool destroying = false;
    int notifiedAnchor = 0; // the selection last announced (document positions)
    int notifiedPosition = 0;
};

// The document's last position (before its final paragraph end).
int LastPosition(const QTextDocument& document);
// The selection: the widget's cursor while it shows the text (borrowed from the state).
QTextCursor& CursorOf(HWND hwnd, CRichEditState* state);
// Shows the state's cursor in the widget, when there is one.
void ShowCursor(HWND hwnd, CRichEditState* state);
// The byte offset in the UTF-8 text of a document position.
LONG BytePosition(const QTextDocument& document, int position);
// Empties the document: one paragraph, left-aligned, in the default format.
void ResetDocument(CRichEditState* state);

// EM_STREAMIN and EM_STREAMOUT (RichEditStreams.cpp). The caller's callback may destroy the
// window: neither touches the window's state after it without looking it up again.
LRESULT StreamIn(HWND hwnd, WPARAM flags, EDITSTREAM* stream);
LRESULT StreamOut(HWND hwnd, CRichEditState* state, WPARAM flags, EDITSTREAM* stream);

} // namespace richedit
