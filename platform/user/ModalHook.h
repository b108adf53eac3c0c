#pragma once
// The one hook through which tests answer every modal entry point of the platform: message
// boxes, dialog boxes (DoModal), file and folder choosers, popup menus and property frames.
// With no answerer set, each entry point runs for real. Called on the thread that opens the
// modal; the answerer runs there too.
#include <functional>
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

enum class EModalKind {
    MessageBox,
    DialogBox,
    FileOpen,
    FileSave,
    FolderChooser,
    PopupMenu,
    PropertyFrame
};

struct CModalRequest {
    virtual ~CModalRequest() = default;
    EModalKind kind = EModalKind::MessageBox;
    HWND owner = nullptr;
    // Dialog boxes: the dialog, created and initialised (WM_INITDIALOG has run). The answerer
    // may work it as a user would (set texts, send WM_COMMAND IDOK); if that ends the dialog,
    // its EndDialog result is the answer.
    HWND dialog = nullptr;
    UINT templateId = 0; // a dialog's numeric template id, or 0
    std::string text;    // message-box text; a chooser's title
    std::string caption; // message-box caption
    UINT type = 0;       // message-box MB_ flags; chooser flags
    // Choosers: the filter ("desc|*.ext|..."), the default extension, and the paths: in, the
    // initial path; out, what the answerer chose.
    std::string filter;
    std::string defaultExtension;
    std::vector<std::string> paths;
    // Popup menus: the commands offered.
    std::vector<UINT> commands;
};

// Return true to answer (result receives IDOK/IDYES/..., a dialog's result, a command id);
// false lets that modal run for real.
using ModalAnswerer = std::function<bool(CModalRequest& request, INT_PTR* result)>;

// Sets the answerer; returns the previous one. An empty answerer removes it.
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer);
// Entry points ask here first; true when the answerer answered.
bool AnswerModal(CModalRequest& request, INT_PTR* result);

// RAII for tests: answers with the given function for the scope, then restores the previous.
class CScopedModalAnswerer {
public:
    explicit CScopedModalAnswerer(ModalAnswerer answerer)
        : mPrevious(SetModalAnswerer(std::move(answerer)))
    {}
    virtual ~CScopedModalAnswerer() { SetModalAnswerer(std::move(mPrevious)); }
    CScopedModalAnswerer(const CScopedModalAnswerer&) = delete;
    CScopedModalAnswerer& operator=(const CScopedModalAnswerer&) = delete;

private:
    ModalAnswerer mPrevious;
};
