// Registration of the standard control classes, made on first use. A class whose control is
// not implemented yet behaves as a plain window, so templates that name it still build.
#include <mutex>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Gdi.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"

void RegisterDialogClass();
void RegisterControlClasses(); // the implemented controls (Controls*.cpp)

namespace {

LRESULT PlainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

// Registers a built-in class (a control of the platform).
void RegisterBuiltInClass(const char* name, WNDPROC proc, WidgetFactory factory, int extraBytes,
                          UINT style)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    if (auto windowClass = FindWindowClass(name)) {
        windowClass->builtIn = true;
        windowClass->makeWidget = factory;
    }
}

void RegisterStandardControls()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogClass();
        RegisterControlClasses();
        // Classes without their own control yet: plain windows.
        for (const char* name :
             {WC_BUTTONA, WC_STATICA, WC_EDITA, WC_COMBOBOXA, WC_LISTBOXA, WC_SCROLLBARA,
              PROGRESS_CLASSA, TRACKBAR_CLASSA, WC_LISTVIEWA, WC_HEADERA, WC_TABCONTROLA,
              WC_TREEVIEWA, TOOLTIPS_CLASSA, TOOLBARCLASSNAMEA, REBARCLASSNAMEA, STATUSCLASSNAMEA,
              WC_IPADDRESSA, RICHEDIT_CLASSA, "RichEdit20A"})
            if (!FindWindowClass(name))
                RegisterBuiltInClass(name, &PlainControlProc, nullptr, 0, 0);
    });
}

void InitCommonControls() { RegisterStandardControls(); }
