#pragma once
// UControllerUtils: the steps every settings controller shares: swapping the watched object or
// an entry control (leaving the old broadcaster, listening to the new one), showing, enabling
// and texting a control that may be absent, choosing a combo's item by text, and reading the
// leading number of a typed text independently of the process's locale. Controls and objects
// are borrowed from the caller. User-interface thread.
#include "core/CBroadcaster.h"
#include "core/CListener.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CString.h"

class UControllerUtils {
public:
    virtual ~UControllerUtils() = default;

    // Stores next in held, moving the listener from the old broadcaster to the new one; false
    // (and nothing changed) when next is already held.
    template <typename T>
    static bool Swap(CListener* listener, T*& held, T* next)
    {
        if (held == next)
            return false;
        if (held)
            static_cast<CBroadcaster*>(held)->RemoveListener(listener);
        held = next;
        if (held)
            static_cast<CBroadcaster*>(held)->AddListener(listener);
        return true;
    }

    // On msgBroadcasterDestroyed: forgets held when it is the dying broadcaster, so an object
    // deleted before its controller lets go of it leaves no dangling reference.
    template <typename T>
    static void ForgetDestroyed(const void* dying, T*& held)
    {
        if (held && static_cast<const CBroadcaster*>(held) == dying)
            held = nullptr;
    }

    // Each does nothing for a null control.
    static void Show(CWnd* control, bool show);
    static void Enable(CWnd* control, bool enable);
    static void SetText(CWnd* control, const char* text);
    static CString GetText(const CWnd* control);
    // The text of the selected item; empty without a selection.
    static CString GetSelectedText(const CComboBox* combo);
    // Selects the item equal to text (the list's exact match); otherwise clears the selection
    // and, when typeWhenMissing, puts the text into the combo's edit part.
    static void SelectText(CComboBox* combo, const char* text, bool typeWhenMissing);

    // The leading decimal integer of text (blanks before it skipped); 0 without one. False when
    // the number does not fit in a long long.
    static bool ReadLeadingInteger(const char* text, long long& value);
    // The leading decimal floating-point number of text in the C notation ("29.97"), whatever
    // the locale; 0 without one. "inf" and "nan" read as themselves.
    static double ReadLeadingNumber(const char* text);
};
