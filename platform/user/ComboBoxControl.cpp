// "ComboBox": drop-down (editable) and drop-list combo boxes over QComboBox. The items, their
// data and the selection live with the window, so the control works before and without its
// widget; the widget shows them and reports the user's choices as CBN_ notifications.
// Owner-drawn combo boxes ask their parent to draw each item of the list and the selection
// field with WM_DRAWITEM, over a DC on the widget's painter. A CBS_OWNERDRAWFIXED combo asks for
// the item height once, with WM_MEASUREITEM at creation; a CBS_OWNERDRAWVARIABLE one asks for
// the selection field's height at creation (item id -1) and for each item's own height as the
// item is added. Without CBS_HASSTRINGS the items are their data: CBS_SORT then places each
// new item where WM_COMPAREITEM says (the new item has the id -1), and WM_DELETEITEM tells the
// parent of every owner-drawn item that goes, so that it can free what the data holds.
#include <QAbstractItemView>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <optional>
#include <cstring>
#include <strings.h>

#include "platform/user/ControlSupport.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowWidget.h"

namespace {

struct CComboItem {
    std::string text;
    LPARAM data = 0;
    int height = 0; // CBS_OWNERDRAWVARIABLE: the item's measured height
};

class CComboState : public CControlBase {
public:
    std::vector<CComboItem> items;
    int selection = -1;
    int listHeight = 0;
    int droppedWidth = 0;
    int itemHeight = 15; // the rows', or with CBS_OWNERDRAWVARIABLE the selection field's
    size_t editStart = 0, editEnd = 0;
    int syncing = 0;
};

constexpr int kClosedHeight = 21; // the edit part with the 8-point dialog font

DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 0x3; }
bool IsOwnerDrawn(HWND hwnd)
{
    return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}
bool IsVariable(HWND hwnd) { return (StyleOf(hwnd) & CBS_OWNERDRAWVARIABLE) != 0; }
// An owner-drawn combo without CBS_HASSTRINGS keeps the lParam of CB_ADDSTRING as item data.
bool HasStrings(HWND hwnd) { return !IsOwnerDrawn(hwnd) || (StyleOf(hwnd) & CBS_HASSTRINGS) != 0; }
// The closed height: the edit part, or an owner-drawn field of the measured height with its frame.
int ClosedHeight(HWND hwnd, const CComboState* state)
{
    constexpr int kFieldFrame = 6;
    return IsOwnerDrawn(hwnd) ? std::max(kClosedHeight, state->itemHeight + kFieldFrame)
                              : kClosedHeight;
}
bool HasEdit(HWND hwnd) { return KindOf(hwnd) != CBS_DROPDOWNLIST; }

QComboBox* WidgetOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window ? qobject_cast<QComboBox*>(window->widget) : nullptr;
}

std::string WindowText(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return std::string();
    std::lock_guard lock(WindowsMutex());
    return window->text;
}

void StoreText(HWND hwnd, const std::string& text)
{
    if (WindowRef window = FindWindowObject(hwnd)) {
        std::lock_guard lock(WindowsMutex());
        window->text = text;
    }
}

void PushToWidget(HWND hwnd, CComboState* state)
{
    QComboBox* combo = WidgetOf(hwnd);
    if (combo == nullptr)
        return;
    ++state->syncing;
    combo->clear();
    for (const CComboItem& item : state->items)
        combo->addItem(QString::fromUtf8(item.text.c_str()));
    combo->setCurrentIndex(state->selection);
    if (combo->isEditable())
        combo->setEditText(QString::fromUtf8(WindowText(hwnd).c_str()));
    if (state->droppedWidth > 0)
        combo->view()->setMinimumWidth(state->droppedWidth);
    --state->syncing;
}

// Windows compares combo items without case (CBS_SORT, CB_FINDSTRING).
int Compare(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

int Find(const CComboState* state, WPARAM start, const char* text, bool exact)
{
    if (text == nullptr)
        return static_cast<int>(CB_ERR);
    const int count = static_cast<int>(state->items.size());
    const int first = static_cast<int>(static_cast<int32_t>(start));
    const size_t length = std::strlen(text);
    for (int n = 0; n < count; ++n) {
        const int i = ((first < 0 ? -1 : first) + 1 + n) % count;
        const std::string& item = state->items[static_cast<size_t>(i)].text;
        const bool hit = exact ? strcasecmp(item.c_str(), text) == 0
                               : strncasecmp(item.c_str(), text, length) == 0;
        if (hit)
            return i;
    }
    return static_cast<int>(CB_ERR);
}

// The search of a combo whose items have no text: the first item after start whose data is data.
int FindData(const CComboState* state, WPARAM start, LPARAM data)
{
    const int count = static_cast<int>(state->items.size());
    const int first = static_cast<int>(static_cast<int32_t>(start));
    for (int n = 0; n < count; ++n) {
        const int i = ((first < 0 ? -1 : first) + 1 + n) % count;
        if (state->items[static_cast<size_t>(i)].data == data)
            return i;
    }
    return static_cast<int>(CB_ERR);
}

// Asks the parent for the height of an item (itemId -1: the selection field); the current item
// height when the parent gives none. Answers -1 when the combo went meanwhile.
int Measure(HWND hwnd, const CComboState* state, UINT itemId, LPARAM data)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX,
                              static_cast<UINT>(GetDlgCtrlID(hwnd)),
                              itemId,
                              static_cast<UINT>(r.right - r.left),
                              static_cast<UINT>(state->itemHeight),
                              static_cast<ULONG_PTR>(data)};
    SendMessageA(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(measure.CtlID),
                 reinterpret_cast<LPARAM>(&measure));
    if (!IsWindow(hwnd))
        return -1;
    return measure.itemHeight > 0 ? static_cast<int>(measure.itemHeight) : state->itemHeight;
}

// Where CBS_SORT puts a new item without text: after every item that WM_COMPAREITEM does not
// place after it (a binary search, as the order is the parent's). -1 when the combo went.
int SortedIndexByCompare(HWND hwnd, CComboState* state, LPARAM data)
{
    const UINT id = static_cast<UINT>(GetDlgCtrlID(hwnd));
    size_t low = 0, high = state->items.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        COMPAREITEMSTRUCT compare{ODT_COMBOBOX,
                                  id,
                                  hwnd,
                                  static_cast<UINT>(-1),
                                  static_cast<ULONG_PTR>(data),
                                  static_cast<UINT>(mid),
                                  static_cast<ULONG_PTR>(state->items[mid].data),
                                  0};
        const auto order = static_cast<int>(
            SendMessageA(GetParent(hwnd), WM_COMPAREITEM, id, reinterpret_cast<LPARAM>(&compare)));
        if (!IsWindow(hwnd))
            return -1;
        if (order < 0)
            high = mid;
        else
            low = mid + 1;
        high = std::min(high, state->items.size()); // the parent may have changed the list
        low = std::min(low, high);
    }
    return static_cast<int>(low);
}

// Tells the parent of an owner-drawn combo that the item goes (WM_DELETEITEM).
void AnnounceDeletion(HWND hwnd, UINT index, LPARAM data)
{
    if (!IsOwnerDrawn(hwnd))
        return;
    DELETEITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), index, hwnd,
                          static_cast<ULONG_PTR>(data)};
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_DELETEITEM, static_cast<WPARAM>(item.CtlID),
                     reinterpret_cast<LPARAM>(&item));
}

// Removes every item, announcing each (last first) to the parent of an owner-drawn combo.
void RemoveAll(HWND hwnd, CComboState* state)
{
    while (!state->items.empty() && IsWindow(hwnd)) {
        const CComboItem item = state->items.back();
        state->items.pop_back();
        AnnounceDeletion(hwnd, static_cast<UINT>(state->items.size()), item.data);
    }
    state->selection = -1;
}

void Select(HWND hwnd, CComboState* state, int index)
{
    state->selection = index;
    StoreText(hwnd, index >= 0 ? state->items[static_cast<size_t>(index)].text : std::string());
    PushToWidget(hwnd, state);
}

LRESULT CopyItemText(const CComboState* state, WPARAM index, LPARAM buffer)
{
    if (index >= state->items.size())
        return CB_ERR;
    const std::string& text = state->items[index].text;
    if (buffer != 0)
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

// Asks the parent to draw item index (-1: none) into rect of painter (whose origin is the
// widget's), with a DC over the painter that holds the control's font.
void DrawOwnerItem(HWND hwnd, QPainter* painter, const QRect& rect, int index, UINT itemState)
{
    CComboState* state = ControlStateOf<CComboState>(hwnd);
    if (state == nullptr)
        return;
    const bool valid = index >= 0 && index < static_cast<int>(state->items.size());
    HDC hdc = CreatePainterDc(hwnd, painter, QPoint(0, 0));
    SelectControlFont(hdc, state);
    DRAWITEMSTRUCT item{
        ODT_COMBOBOX,
        static_cast<UINT>(GetDlgCtrlID(hwnd)),
        valid ? static_cast<UINT>(index) : static_cast<UINT>(-1),
        ODA_DRAWENTIRE,
        itemState,
        hwnd,
        hdc,
        RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
        valid ? static_cast<ULONG_PTR>(state->items[static_cast<size_t>(index)].data) : 0};
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                 reinterpret_cast<LPARAM>(&item));
    UnregisterDc(hdc);
}

// Draws the rows of an owner-drawn combo's list through its parent.
class COwnerDrawDelegate : public QAbstractItemDelegate {
public:
    COwnerDrawDelegate(HWND hwnd, QObject* parent) : QAbstractItemDelegate(parent), mHwnd(hwnd) {}
    ~COwnerDrawDelegate() override = default;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        UINT itemState = 0;
        if ((option.state & QStyle::State_Selected) != 0)
            itemState |= ODS_SELECTED;
        if ((option.state & QStyle::State_HasFocus) != 0)
            itemState |= ODS_FOCUS;
        DrawOwnerItem(mHwnd, painter, option.rect, index.row(), itemState);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CComboState* state = ControlStateOf<CComboState>(mHwnd);
        if (state == nullptr)
            return QSize(option.rect.width(), kClosedHeight);
        const int row = index.row();
        if (IsVariable(mHwnd) && row >= 0 && row < static_cast<int>(state->items.size()))
            return QSize(option.rect.width(), state->items[static_cast<size_t>(row)].height);
        return QSize(option.rect.width(), state->itemHeight);
    }

private:
    HWND mHwnd;
};

class CComboWidget : public QComboBox {
public:
    CComboWidget(HWND hwnd, QWidget* parent) : QComboBox(parent) { BindWidget(this, hwnd); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys typed into the edit part reach the combo's window as key messages.
        if (watched == lineEdit() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            ForwardKey(this, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress,
                       false);
        return QComboBox::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const HWND hwnd = WindowOfWidget(this);
        CComboState* state = hwnd != nullptr ? ControlStateOf<CComboState>(hwnd) : nullptr;
        if (state == nullptr || !IsOwnerDrawn(hwnd) || isEditable()) {
            QComboBox::paintEvent(event);
            return;
        }
        // The frame and the arrow are Qt's; the selection field is the parent's to draw.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        UINT itemState = ODS_COMBOBOXEDIT;
        if (hasFocus())
            itemState |= ODS_SELECTED | ODS_FOCUS;
        if (!isEnabled())
            itemState |= ODS_DISABLED;
        CWidgetEventScope scope(this);
        DrawOwnerItem(hwnd, &painter, field, state->selection, itemState);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QComboBox::focusInEvent(event);
        ForwardFocusIn(this);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QComboBox::focusOutEvent(event);
        HWND hwnd = WindowOfWidget(this);
        if (hwnd != nullptr && event->reason() != Qt::PopupFocusReason && GetFocus() == hwnd) {
            CWidgetEventScope scope(this);
            SetFocus(nullptr);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!isEditable())
            ForwardKey(this, event, true, false);
        QComboBox::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!isEditable())
            ForwardKey(this, event, false, false);
        QComboBox::keyReleaseEvent(event);
    }
    void showPopup() override
    {
        if (HWND hwnd = WindowOfWidget(this)) {
            CWidgetEventScope scope(this);
            NotifyParent(hwnd, CBN_DROPDOWN);
        }
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (HWND hwnd = WindowOfWidget(this)) {
            CWidgetEventScope scope(this);
            NotifyParent(hwnd, CBN_CLOSEUP);
        }
    }
};

} // namespace

QWidget* MakeComboBoxWidget(HWND hwnd, QWidget* parent)
{
    auto* combo = new CComboWidget(hwnd, parent);
    combo->setEditable(HasEdit(hwnd));
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (IsOwnerDrawn(hwnd))
        combo->setItemDelegate(new COwnerDrawDelegate(hwnd, combo)); // the combo owns it
    if (combo->lineEdit() != nullptr)
        combo->lineEdit()->installEventFilter(combo);
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [hwnd, combo](int index) {
                         CComboState* state = ControlStateOf<CComboState>(hwnd);
                         if (state == nullptr || state->syncing > 0 || index < 0 ||
                             index >= static_cast<int>(state->items.size()))
                             return;
                         CWidgetEventScope scope(combo);
                         state->selection = index;
                         StoreText(hwnd, state->items[static_cast<size_t>(index)].text);
                         NotifyParent(hwnd, CBN_SELCHANGE);
                         if (IsWindow(hwnd))
                             NotifyParent(hwnd, CBN_SELENDOK);
                     });
    // Only what the user types: a choice from the list changes the edit text too, and that is
    // CBN_SELCHANGE alone.
    if (combo->lineEdit() != nullptr)
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [hwnd, combo](const QString& text) {
                             CComboState* state = ControlStateOf<CComboState>(hwnd);
                             if (state == nullptr || state->syncing > 0)
                                 return;
                             CWidgetEventScope scope(combo);
                             StoreText(hwnd, text.toUtf8().toStdString());
                             state->selection = -1;
                             NotifyParent(hwnd, CBN_EDITUPDATE);
                             NotifyParent(hwnd, CBN_EDITCHANGE);
                         });
    if (CComboState* state = ControlStateOf<CComboState>(hwnd)) {
        combo->setFont(QtFontOf(state->font));
        ++state->syncing;
        for (const CComboItem& item : state->items)
            combo->addItem(QString::fromUtf8(item.text.c_str()));
        combo->setCurrentIndex(state->selection);
        if (combo->isEditable())
            combo->setEditText(QString::fromUtf8(WindowText(hwnd).c_str()));
        --state->syncing;
    }
    return combo;
}

namespace {

// The window's own life: its edit field made, its height kept, painting. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> WindowMessage(HWND hwnd, CComboState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The template's height is the dropped list's; the window is as high as its edit part.
        RECT r;
        GetWindowRect(hwnd, &r);
        state->listHeight = r.bottom - r.top;
        if (IsOwnerDrawn(hwnd)) {
            // Fixed: the one height of every row; variable: the selection field's.
            const int height =
                Measure(hwnd, state, IsVariable(hwnd) ? static_cast<UINT>(-1) : 0, 0);
            if (height < 0)
                return -1;
            state->itemHeight = height;
        }
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, state->listHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PushToWidget(hwnd, state);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if ((pos->flags & SWP_NOSIZE) == 0 && pos->cy != ClosedHeight(hwnd, state)) {
            state->listHeight = pos->cy;
            pos->cy = ClosedHeight(hwnd, state);
        }
        return 0;
    }
    case WM_DESTROY:
        // The parent hears of every owner-drawn item that is still there.
        RemoveAll(hwnd, state);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The items of the list: adding, removing, texts, searching and item data. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> ListMessage(HWND hwnd, CComboState* state, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        CComboItem item;
        const bool strings = HasStrings(hwnd);
        const char* text = strings ? reinterpret_cast<const char*>(lParam) : nullptr;
        item.text = text != nullptr ? text : "";
        if (!strings)
            item.data = lParam;
        size_t index = state->items.size();
        const bool sorted = message == CB_ADDSTRING && (StyleOf(hwnd) & CBS_SORT) != 0;
        if (sorted && strings) {
            index = 0;
            while (index < state->items.size() && Compare(state->items[index].text, item.text) <= 0)
                ++index;
        } else if (sorted) {
            // Items without text are sorted by their owner.
            const int at = SortedIndexByCompare(hwnd, state, item.data);
            if (at < 0)
                return CB_ERR;
            index = static_cast<size_t>(at);
        } else if (message == CB_INSERTSTRING && static_cast<int32_t>(wParam) >= 0) {
            if (wParam > state->items.size())
                return CB_ERR;
            index = wParam;
        }
        state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(index), item);
        if (state->selection >= static_cast<int>(index))
            ++state->selection;
        if (IsVariable(hwnd)) {
            const int height = Measure(hwnd, state, static_cast<UINT>(index), lParam);
            if (height < 0)
                return CB_ERR;
            if (index < state->items.size())
                state->items[index].height = height;
        }
        PushToWidget(hwnd, state);
        return static_cast<LRESULT>(index);
    }
    case CB_DELETESTRING: {
        if (wParam >= state->items.size())
            return CB_ERR;
        const LPARAM data = state->items[wParam].data;
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        if (state->selection == static_cast<int>(wParam))
            state->selection = -1;
        else if (state->selection > static_cast<int>(wParam))
            --state->selection;
        PushToWidget(hwnd, state);
        AnnounceDeletion(hwnd, static_cast<UINT>(wParam), data);
        return IsWindow(hwnd) ? static_cast<LRESULT>(state->items.size()) : CB_ERR;
    }
    case CB_RESETCONTENT:
        RemoveAll(hwnd, state);
        if (!IsWindow(hwnd))
            return CB_ERR;
        if (!HasEdit(hwnd))
            StoreText(hwnd, "");
        PushToWidget(hwnd, state);
        return CB_OKAY;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case CB_GETLBTEXT:
        if (!HasStrings(hwnd)) {
            // Items without text give their data instead.
            if (wParam >= state->items.size())
                return CB_ERR;
            if (lParam != 0)
                std::memcpy(reinterpret_cast<void*>(lParam), &state->items[wParam].data,
                            sizeof(LPARAM));
            return sizeof(LPARAM);
        }
        return CopyItemText(state, wParam, lParam);
    case CB_GETLBTEXTLEN:
        if (wParam >= state->items.size())
            return CB_ERR;
        return HasStrings(hwnd) ? static_cast<LRESULT>(state->items[wParam].text.size())
                                : static_cast<LRESULT>(sizeof(LPARAM));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        // Without text, lParam is an item's data, never a text to read.
        if (!HasStrings(hwnd))
            return FindData(state, wParam, lParam);
        return Find(state, wParam, reinterpret_cast<const char*>(lParam),
                    message == CB_FINDSTRINGEXACT);
    case CB_GETITEMDATA:
        return wParam < state->items.size() ? state->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= state->items.size())
            return CB_ERR;
        state->items[wParam].data = lParam;
        return CB_OKAY;
    default:
        return std::nullopt;
    }
}

// The chosen item. Answers nothing for a message it does not handle.
std::optional<LRESULT> SelectionMessage(HWND hwnd, CComboState* state, UINT message, WPARAM wParam,
                                        LPARAM lParam)
{
    switch (message) {
    case CB_GETCURSEL:
        return state->selection >= 0 ? state->selection : CB_ERR;
    case CB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (index < 0 || index >= static_cast<int>(state->items.size())) {
            Select(hwnd, state, -1);
            return CB_ERR;
        }
        Select(hwnd, state, index);
        return index;
    }
    case CB_SELECTSTRING: {
        const int index = HasStrings(hwnd)
                              ? Find(state, wParam, reinterpret_cast<const char*>(lParam), false)
                              : FindData(state, wParam, lParam);
        if (index >= 0)
            Select(hwnd, state, index);
        return index;
    }
    default:
        return std::nullopt;
    }
}

// The edit field: its text, selection, limit, focus and clipboard. Answers nothing for a message it
// does not handle.
std::optional<LRESULT> EditFieldMessage(HWND hwnd, CComboState* state, UINT message, WPARAM wParam,
                                        LPARAM lParam)
{
    switch (message) {
    case CB_GETEDITSEL: {
        if (!HasEdit(hwnd))
            return CB_ERR;
        if (QComboBox* combo = WidgetOf(hwnd); combo != nullptr && combo->lineEdit() != nullptr) {
            QLineEdit* edit = combo->lineEdit();
            const int start =
                edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int end = edit->hasSelectedText()
                                ? start + static_cast<int>(edit->selectedText().size())
                                : start;
            state->editStart = static_cast<size_t>(edit->text().left(start).toUtf8().size());
            state->editEnd = static_cast<size_t>(edit->text().left(end).toUtf8().size());
        }
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state->editStart);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state->editEnd);
        return static_cast<LRESULT>(MAKELONG(state->editStart, state->editEnd));
    }
    case CB_SETEDITSEL: {
        if (!HasEdit(hwnd))
            return CB_ERR;
        const size_t length = WindowText(hwnd).size();
        const auto start = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
        const auto end = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
        state->editStart =
            start < 0 ? length : std::min<size_t>(static_cast<size_t>(start), length);
        state->editEnd = end < 0 ? length : std::min<size_t>(static_cast<size_t>(end), length);
        if (QComboBox* combo = WidgetOf(hwnd); combo != nullptr && combo->lineEdit() != nullptr) {
            const std::string text = WindowText(hwnd);
            const int a = static_cast<int>(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(state->editStart)).size());
            const int b = static_cast<int>(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(state->editEnd)).size());
            combo->lineEdit()->setSelection(a, b - a);
        }
        return TRUE;
    }
    case CB_LIMITTEXT:
        return TRUE;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!HasEdit(hwnd)) {
            // A drop list shows only its items: the text selects the item that matches.
            const int index = Find(state, static_cast<WPARAM>(-1), text, true);
            Select(hwnd, state, index);
            return index >= 0 ? TRUE : CB_ERR;
        }
        StoreText(hwnd, text != nullptr ? text : "");
        state->selection = Find(state, static_cast<WPARAM>(-1), text, true);
        PushToWidget(hwnd, state);
        return TRUE;
    }
    case WM_SETFOCUS:
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        if (QComboBox* combo = WidgetOf(hwnd); combo != nullptr && combo->lineEdit() != nullptr) {
            QLineEdit* edit = combo->lineEdit();
            message == WM_CUT     ? edit->cut()
            : message == WM_COPY  ? edit->copy()
            : message == WM_PASTE ? edit->paste()
                                  : edit->del();
        }
        return 0;
    default:
        return std::nullopt;
    }
}

// The drop-down list: its width, whether it shows, and the item heights. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> DropDownMessage(HWND hwnd, CComboState* state, UINT message, WPARAM wParam,
                                       LPARAM lParam)
{
    switch (message) {
    case CB_SETDROPPEDWIDTH:
        state->droppedWidth = static_cast<int>(wParam);
        PushToWidget(hwnd, state);
        return state->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(hwnd, &r);
        return std::max<LRESULT>(state->droppedWidth, r.right - r.left);
    }
    case CB_SHOWDROPDOWN:
        if (QComboBox* combo = WidgetOf(hwnd))
            wParam != 0 ? combo->showPopup() : combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return FALSE;
    case CB_SETITEMHEIGHT: {
        // Variable: each item has its own height; -1 (and any index of a fixed combo) names the
        // common one.
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (IsVariable(hwnd) && index >= 0) {
            if (index >= static_cast<int>(state->items.size()))
                return CB_ERR;
            state->items[static_cast<size_t>(index)].height = static_cast<int>(lParam);
        } else {
            state->itemHeight = static_cast<int>(lParam);
        }
        if (IsOwnerDrawn(hwnd))
            PushToWidget(hwnd, state); // the list lays its rows out again
        return 0;
    }
    case CB_GETITEMHEIGHT: {
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (IsVariable(hwnd) && index >= 0)
            return index < static_cast<int>(state->items.size())
                       ? state->items[static_cast<size_t>(index)].height
                       : CB_ERR;
        return state->itemHeight;
    }
    default:
        return std::nullopt;
    }
}

// The message groups in the order the window procedure asks them.
using MessageGroup = std::optional<LRESULT> (*)(HWND, CComboState*, UINT, WPARAM, LPARAM);
constexpr MessageGroup kMessageGroups[] = {WindowMessage, ListMessage, SelectionMessage,
                                           EditFieldMessage, DropDownMessage};

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CComboState* state = ControlStateOf<CComboState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    for (const MessageGroup group : kMessageGroups)
        if (const std::optional<LRESULT> handled = group(hwnd, state, message, wParam, lParam))
            return *handled;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
