// Dropped files: from a Qt drop on a window's widget to WM_DROPFILES.
#include "platform/user/DropFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"

// The shell library's drop handles (platform/shell/Shell.h). Weak, because ktshell links this
// library and not the other way round: they are null unless ktshell is in the process.
HDROP KtCreateDropHandle(const std::vector<std::string>& paths) __attribute__((weak));
void DragFinish(HDROP drop) __attribute__((weak));

namespace {

// The local files a drop carries, whole paths in the order given; empty when it carries none.
std::vector<std::string> LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

bool AcceptsFiles(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

// Watches the widgets of windows that accept files. One per process, made on first use on
// the user-interface thread and living as long as the process (widgets only borrow it).
class CDropFilter : public QObject {
public:
    ~CDropFilter() override = default;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const HWND hwnd = WindowOfWidget(widget);
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = LocalPaths(drop->mimeData());
        if (hwnd == nullptr || paths.empty() || !AcceptsFiles(hwnd) || !KtDropHandlesAvailable()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            CWidgetEventScope scope(widget);
            KtDeliverDroppedFiles(hwnd, paths);
        }
        return true;
    }
};

CDropFilter* DropFilter()
{
    static CDropFilter* filter = new CDropFilter; // process lifetime, see the class
    return filter;
}

} // namespace

bool KtDropHandlesAvailable() { return &KtCreateDropHandle != nullptr && &DragFinish != nullptr; }

void KtFinishDropHandle(HDROP drop)
{
    if (drop != nullptr && &DragFinish != nullptr)
        DragFinish(drop);
}

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    const LONG wanted = accept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                               : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    if (wanted != exStyle)
        SetWindowLongA(hwnd, GWL_EXSTYLE, wanted);
}

bool KtDeliverDroppedFiles(HWND hwnd, const std::vector<std::string>& paths)
{
    if (!IsWindow(hwnd) || !AcceptsFiles(hwnd) || !KtDropHandlesAvailable())
        return false;
    HDROP drop = KtCreateDropHandle(paths);
    if (drop == nullptr)
        return false;
    SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return true;
}

void SyncWidgetAcceptDrops(const WindowRef& window)
{
    if (!window || !OnWidgetThread())
        return;
    QWidget* widget = window->widget;
    if (widget == nullptr)
        return;
    bool accept = false;
    {
        std::lock_guard lock(WindowsMutex());
        accept = (window->exStyle & WS_EX_ACCEPTFILES) != 0;
    }
    // Installing twice is harmless: Qt moves the filter to the front instead of adding it again.
    if (accept)
        widget->installEventFilter(DropFilter());
    else
        widget->removeEventFilter(DropFilter());
    widget->setAcceptDrops(accept);
}
