// In-process drag and drop over Qt: the MIME form of cached blocks, the mark of the process that
// made them, the table of registered targets, and the Qt event filter that feeds them.
#include "platform/mfc/COleDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>

#include "platform/user/Clipboard.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {

// Carries drag and drop between Qt and OLE-style sources and targets. A source copies its cached
// memory blocks into MIME data stamped with a mark of this process, and a replaceable runner or
// Qt's own drag carries it. On the receiving side an event filter turns Qt's drag events into
// phases, and KtDeliverOleDrag finds the window's target in a shared table and calls it. Effects
// are masked with what the source allows on the way back, and data is readable only when its mark
// matches this process.
const QString kProcessMime = QStringLiteral("application/x-lumetra-drag-process");
const QString kFormatMime = QStringLiteral("application/x-lumetra-drag-format;name=");

// This process's mark: its id and a random part, so that a process that reuses the id later
// does not pass for this one.
const QByteArray& ProcessMark()
{
    // Built once, on first use, and then constant, since marks are compared byte for byte.
    static const QByteArray mark = [] {
        std::random_device random;
        QByteArray bytes = QByteArray::number(static_cast<qlonglong>(getpid())) + ":";
        for (int i = 0; i < 4; ++i)
            bytes += QByteArray::number(static_cast<qulonglong>(random()), 16);
        return bytes;
    }();
    return mark;
}

// The MIME type of a format: registered formats by name (numbers may differ between
// processes), the standard ones by number.
QString MimeOf(CLIPFORMAT format)
{
    char name[256] = {0};
    if (GetClipboardFormatNameA(format, name, sizeof name) > 0)
        return kFormatMime + QString::fromUtf8(name);
    // The # sets numbered formats apart from named ones: format 1 without a registered name ends
    // in "name=#1".
    return kFormatMime + QStringLiteral("#") + QString::number(format);
}

// The pointers are not owned. Register adds an entry and Revoke, which the destructor also calls,
// removes it, so no entry outlives its target.
std::unordered_map<HWND, COleDropTarget*>& Targets()
{
    static std::unordered_map<HWND, COleDropTarget*> targets; // UI thread only
    return targets;
}

OleDragRunner& Runner()
{
    static OleDragRunner runner; // empty: Qt's drag
    return runner;
}

Qt::DropActions ActionsOf(DWORD effects)
{
    Qt::DropActions actions;
    if ((effects & DROPEFFECT_COPY) != 0)
        actions |= Qt::CopyAction;
    if ((effects & DROPEFFECT_MOVE) != 0)
        actions |= Qt::MoveAction;
    if ((effects & DROPEFFECT_LINK) != 0)
        actions |= Qt::LinkAction;
    return actions;
}

// The reverse of ActionsOf for a single action; TargetMoveAction also counts as a move, and an
// ignored drag gives DROPEFFECT_NONE.
DROPEFFECT EffectOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// The one effect Qt is told of: the target's choice in the order move, copy, link.
Qt::DropAction FirstAction(DROPEFFECT effect)
{
    // The order of these tests is the preference: an effect of copy and link together gives
    // Qt::CopyAction.
    if ((effect & DROPEFFECT_MOVE) != 0)
        return Qt::MoveAction;
    if ((effect & DROPEFFECT_COPY) != 0)
        return Qt::CopyAction;
    if ((effect & DROPEFFECT_LINK) != 0)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Builds the MK_ style key mask that targets expect: the left button with Control held gives
// 0x0001 | 0x0008 = 0x0009. Other buttons and modifiers are not reported.
DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD keys = 0;
    if ((buttons & Qt::LeftButton) != 0)
        keys |= 0x0001;
    if ((buttons & Qt::RightButton) != 0)
        keys |= 0x0002;
    if ((modifiers & Qt::ShiftModifier) != 0)
        keys |= 0x0004;
    if ((modifiers & Qt::ControlModifier) != 0)
        keys |= 0x0008;
    return keys;
}

DROPEFFECT RunQtDrag(const QMimeData& mime, DWORD allowed)
{
    // QDrag needs a source widget, so without a focused widget or an active window no drag starts.
    QWidget* source = QApplication::focusWidget();
    if (source == nullptr)
        source = QApplication::activeWindow();
    if (source == nullptr)
        return DROPEFFECT_NONE;
    // The caller keeps ownership of its own MIME data, so the drag gets a separate copy, format by
    // format.
    auto* copy = new QMimeData; // the drag takes ownership
    for (const QString& type : mime.formats())
        copy->setData(type, mime.data(type));
    auto* drag = new QDrag(source); // freed by Qt once the drag ends
    drag->setMimeData(copy);
    const Qt::DropActions actions = ActionsOf(allowed);
    // Blocks until the drag ends. The second argument is the action proposed by default: a move
    // when allowed, else a copy, else a link.
    return EffectOf(drag->exec(actions, FirstAction(allowed)));
}

// Feeds the Qt drag events of registered windows' widgets to their targets. One per process,
// made on first use on the user-interface thread and living as long as the process.
class COleDropFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave &&
            type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const HWND hwnd = WindowOfWidget(widget);
        // Windows without a registered target keep Qt's normal handling.
        if (hwnd == nullptr || Targets().count(hwnd) == 0)
            return QObject::eventFilter(watched, event);
        CWidgetEventScope scope(widget);
        // Handled before the cast below, because a leave event is not a QDropEvent and carries
        // neither position nor data.
        if (type == QEvent::DragLeave) {
            KtDeliverOleDrag(hwnd, EOleDragPhase::Leave, nullptr, POINT{}, 0, 0);
            return true;
        }
        // Valid for the three remaining types, since Qt derives its enter and move events from
        // QDropEvent.
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint at = drop->position().toPoint();
        const EOleDragPhase phase = type == QEvent::DragEnter  ? EOleDragPhase::Enter
                                    : type == QEvent::DragMove ? EOleDragPhase::Over
                                                               : EOleDragPhase::Drop;
        DWORD allowed = 0;
        for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
            if ((drop->possibleActions() & action) != 0)
                allowed |= EffectOf(action);
        const DROPEFFECT effect =
            KtDeliverOleDrag(hwnd, phase, drop->mimeData(), POINT{at.x(), at.y()},
                             KeyStateOf(drop->buttons(), drop->modifiers()), allowed);
        if (effect == DROPEFFECT_NONE) {
            drop->ignore();
        } else {
            // The effect is already limited to the allowed ones, so the action chosen here is one
            // the source offered. It is set before accepting so that Qt reports this action back
            // to the source.
            drop->setDropAction(FirstAction(effect));
            drop->accept();
        }
        // Consumes the event, so the widget's own drag handlers do not see it.
        return true;
    }
};

COleDropFilter* DropFilter()
{
    static COleDropFilter* filter = new COleDropFilter; // process lifetime, see the class
    return filter;
}

} // namespace

// There is nothing to set up, so this succeeds every time and OleUninitialize has nothing to undo.
HRESULT OleInitialize(LPVOID) { return S_OK; }

void OleUninitialize() {}

// ---- data object ----

void COleDataObject::Attach(const QMimeData* mime) { mMime = mime; }

void COleDataObject::Release() { mMime = nullptr; }

// Requires the mark to be equal, not merely present, so data dragged from another running copy of
// the program is refused.
bool COleDataObject::IsFromThisProcess() const
{
    return mMime != nullptr && mMime->hasFormat(kProcessMime) &&
           mMime->data(kProcessMime) == ProcessMark();
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const
{
    return IsFromThisProcess() && mMime->hasFormat(MimeOf(format));
}

// Gives a fresh block that the caller must free, or null when the format is absent or the data
// comes from another process.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const
{
    if (!IsDataAvailable(format))
        return nullptr;
    const QByteArray bytes = mMime->data(MimeOf(format));
    // Asks for at least 1 byte, because a movable block of size 0 has no memory to lock; empty
    // data thus gives a 1-byte block.
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(std::max<qsizetype>(bytes.size(), 1)));
    if (block == nullptr)
        return nullptr;
    if (void* at = GlobalLock(block)) {
        std::memcpy(at, bytes.constData(), static_cast<size_t>(bytes.size()));
        GlobalUnlock(block);
    }
    return block;
}

// ---- data source ----

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() { Empty(); }

// Takes ownership of the block and keeps one entry per format. Caching again under the same format
// frees the earlier block, except when it is the very same handle, which would otherwise be freed
// while still in the list.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block)
{
    for (SCached& cached : mCached) {
        if (cached.format == format) {
            if (cached.block != block)
                GlobalFree(cached.block);
            cached.block = block;
            return;
        }
    }
    mCached.push_back({format, block});
}

void COleDataSource::Empty()
{
    for (SCached& cached : mCached)
        GlobalFree(cached.block);
    mCached.clear();
}

// The caller owns the result. The mark goes in first, so even a source with no blocks is
// recognised as this process's.
QMimeData* COleDataSource::MakeMimeData() const
{
    auto* mime = new QMimeData;
    mime->setData(kProcessMime, ProcessMark());
    for (const SCached& cached : mCached) {
        const SIZE_T size = GlobalSize(cached.block);
        const void* at = GlobalLock(cached.block);
        // A block that cannot be locked is left out, and the other formats are still offered.
        if (at == nullptr)
            continue;
        // QByteArray copies the bytes, so the block can be unlocked at once and freed later
        // without affecting the MIME data.
        mime->setData(MimeOf(cached.format),
                      QByteArray(static_cast<const char*>(at), static_cast<qsizetype>(size)));
        GlobalUnlock(cached.block);
    }
    return mime;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowedEffects)
{
    const std::unique_ptr<QMimeData> mime(MakeMimeData());
    // A copy of the runner: the drag may replace it while it runs.
    const OleDragRunner runner = Runner();
    const DROPEFFECT effect =
        runner ? runner(*mime, allowedEffects) : RunQtDrag(*mime, allowedEffects);
    // Masked again because a runner may report an effect the caller did not allow: a move (2)
    // against copy only (1) gives 0, DROPEFFECT_NONE.
    return effect & allowedEffects;
}

void KtSetOleDragRunner(OleDragRunner runner) { Runner() = std::move(runner); }

// ---- drop target ----

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

// Allows one window per target and one target per window; a second registration on either side
// answers FALSE and changes nothing. The widget is touched only on the widget thread.
BOOL COleDropTarget::Register(CWnd* window)
{
    if (window == nullptr || window->m_hWnd == nullptr || mHwnd != nullptr ||
        Targets().count(window->m_hWnd) != 0)
        return FALSE;
    mWindow = window;
    mHwnd = window->m_hWnd;
    Targets()[mHwnd] = this;
    if (OnWidgetThread()) {
        if (QWidget* widget = EnsureWidget(FindWindowObject(mHwnd))) {
            widget->installEventFilter(DropFilter());
            widget->setAcceptDrops(true);
        }
    }
    return TRUE;
}

// Harmless to repeat, as the handle is null after the first call. The handle is cleared last
// because both the table and the widget are looked up through it.
void COleDropTarget::Revoke()
{
    if (mHwnd == nullptr)
        return;
    auto it = Targets().find(mHwnd);
    // Erases the entry only if it still names this target.
    if (it != Targets().end() && it->second == this)
        Targets().erase(it);
    if (OnWidgetThread()) {
        if (WindowRef window = FindWindowObject(mHwnd); window && window->widget != nullptr) {
            window->widget->removeEventFilter(DropFilter());
            window->widget->setAcceptDrops(false);
        }
    }
    mHwnd = nullptr;
    mWindow = nullptr;
}

// The base target refuses every drag. As OnDragOver also answers none, a drop on it ends in
// OnDragLeave and does not reach OnDrop.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

DROPEFFECT KtDeliverOleDrag(HWND hwnd, EOleDragPhase phase, const QMimeData* mime,
                            POINT clientPoint, DWORD keyState, DWORD allowedEffects)
{
    auto it = Targets().find(hwnd);
    if (it == Targets().end() || !IsWindow(hwnd))
        return DROPEFFECT_NONE;
    COleDropTarget* target = it->second;
    CWnd* window = target->GetWindow();
    // Lives only for this call, so a target must not keep the pointer it is given. In the Leave
    // phase no data object is passed.
    COleDataObject data;
    data.Attach(mime);
    const CPoint point(clientPoint.x, clientPoint.y);
    switch (phase) {
    case EOleDragPhase::Enter:
        return target->OnDragEnter(window, &data, keyState, point) & allowedEffects;
    case EOleDragPhase::Over:
        return target->OnDragOver(window, &data, keyState, point) & allowedEffects;
    case EOleDragPhase::Leave:
        target->OnDragLeave(window);
        return DROPEFFECT_NONE;
    case EOleDragPhase::Drop: {
        // The effect is asked for afresh at the moment of the drop, since the keys or position may
        // differ from the last move.
        DROPEFFECT effect = target->OnDragOver(window, &data, keyState, point) & allowedEffects;
        // The target may have been revoked meanwhile.
        if (Targets().count(hwnd) == 0 || Targets().at(hwnd) != target)
            return DROPEFFECT_NONE;
        // A refused drop is reported as a leave, so the target can end whatever it began in
        // OnDragEnter.
        if (effect == DROPEFFECT_NONE) {
            target->OnDragLeave(window);
            return DROPEFFECT_NONE;
        }
        // An OnDrop that answers FALSE makes the whole drop count as none, whatever effect was
        // agreed just before.
        return target->OnDrop(window, &data, effect, point) ? effect : DROPEFFECT_NONE;
    }
    }
    return DROPEFFECT_NONE;
}
