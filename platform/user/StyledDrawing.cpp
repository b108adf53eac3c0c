// The standard controls drawn by the application's Qt style (see StyledDrawing.h).
#include "platform/user/StyledDrawing.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "platform/user/Controls.h"
#include "platform/user/GdiPainter.h"

namespace {

// Draws each kind of control part in one of two ways: through the Qt style, or with plain GDI
// calls when the process has no QApplication. The public drawing functions hand OnDc two lambdas,
// and it runs at most one of them. The styled lambda builds a QStyleOption, lets InitOption fill
// the shared fields, adds the flags of its own control and passes the option to the style; the
// plain one mostly goes through PlainFace. InitOption must come first, because it assigns the
// state and palette group that later lines extend or override. Nothing is kept between calls, so
// the caller supplies the full state each time.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Reads the bytes as UTF-8 and passes the length explicitly, so the conversion does not depend on
// a terminating null.
QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// Fills what every option shares: rectangle, palette of the right group, font and state.
void InitOption(QStyleOption& option, const RECT& rect, const SStyledState& state,
                const QFont& font)
{
    // GDI and QRect are both given here as origin plus extent: left 10 and right 30 become x 10
    // and width 20.
    option.rect = ToQRect(rect);
    option.palette = QApplication::palette();
    // The style measures and elides labels with these metrics, so they must come from the same
    // font the painter draws with.
    option.fontMetrics = QFontMetrics(font);
    option.direction = Qt::LeftToRight;
    // Clears the flags the option's constructor may have set; callers therefore add theirs with |=
    // after this function returns.
    option.state = QStyle::State_None;
    if (state.enabled) {
        // An enabled control also counts as being in the active window; DrawStyledItemBackground
        // takes that flag back when its list is not active.
        option.state |= QStyle::State_Enabled | QStyle::State_Active;
        option.palette.setCurrentColorGroup(QPalette::Active);
    } else {
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    // Many styles show a focus frame only when focus came from the keyboard, so both flags are set
    // together.
    if (state.focused)
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // A disabled control gets no hover look, even with the mouse over it.
    if (state.hot && state.enabled)
        option.state |= QStyle::State_MouseOver;
}

// The application's style; null in a process without a QApplication (no widgets), where the
// controls are drawn plainly with GDI instead.
QStyle* Style()
{
    // The cast fails for a null instance as well as for a core or GUI application without widgets,
    // so both cases get the plain drawing.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               ? QApplication::style()
               : nullptr;
}

// The plain drawing of a process without an application: a face, an edge and a label.
void PlainFace(HDC hdc, const RECT& rect, int faceColor, UINT edge, const std::string& text = {},
               UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE)
{
    // Works on a copy, because DrawEdge shrinks the rectangle it is given.
    RECT r = rect;
    // faceColor is a system colour index; a negative one, such as the -1 several callers pass,
    // leaves the background as it was.
    if (faceColor >= 0)
        FillRect(hdc, &r, GetSysColorBrush(faceColor));
    // BF_ADJUST moves r inside the edge, so the label drawn next cannot be laid out over the
    // border. An edge of 0 draws none.
    if (edge != 0)
        DrawEdge(hdc, &r, edge, BF_RECT | BF_ADJUST);
    if (!text.empty()) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(hdc, text.c_str(), -1, &r, format);
    }
}

// Runs draw(painter, font) on a painter over the DC, in the DC's selected font; where there is
// no style to draw with, plain() draws instead.
template <typename Draw, typename Plain>
void OnDc(HDC hdc, Draw draw, Plain plain)
{
    // Both callables run before this function returns, if at all, which is why the callers'
    // lambdas can capture their arguments by reference.
    if (Style() == nullptr) {
        plain();
        return;
    }
    // When no painter can be had for the DC, nothing is drawn; plain() is not used as a second
    // attempt.
    CDcPainter dc(hdc);
    if (!dc.Ok())
        return;
    QPainter& painter = dc.Painter();
    // The save and restore pair keeps the font and whatever the style changes from leaking into
    // later drawing on the same painter.
    painter.save();
    const QFont font = dc.Font();
    painter.setFont(font);
    draw(painter, font);
    painter.restore();
}

} // namespace

void DrawStyledPushButton(HDC hdc, const RECT& rect, const std::string& text,
                          const SStyledState& state, bool isDefault)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionButton option;
            InitOption(option, rect, state, font);
            option.text = ToQString(text);
            // Exactly one of the two is set, so the style can tell a pressed button from a resting
            // one.
            option.state |= state.pressed ? QStyle::State_Sunken : QStyle::State_Raised;
            if (isDefault)
                option.features |= QStyleOptionButton::DefaultButton;
            Style()->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
        },
        [&] {
            PlainFace(hdc, rect, COLOR_BTNFACE, state.pressed ? EDGE_SUNKEN : EDGE_RAISED, text);
        });
}

void DrawStyledCheck(HDC hdc, const RECT& rect, const std::string& text, bool radio, UINT check,
                     bool leftText, const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionButton option;
            InitOption(option, rect, state, font);
            option.text = ToQString(text);
            // A check value other than the checked and indeterminate ones counts as off.
            option.state |= check == BST_CHECKED         ? QStyle::State_On
                            : check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                         : QStyle::State_Off;
            if (state.pressed)
                option.state |= QStyle::State_Sunken;
            // Overrides the left-to-right direction set by InitOption; the style mirrors the
            // layout, which moves the mark to the right.
            if (leftText)
                option.direction = Qt::RightToLeft; // the mark after the label
            Style()->drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option,
                                 &painter, nullptr);
        },
        [&] {
            // The plain mark is a 13 pixel square at the top left. The label starts at 17, which
            // leaves a gap of 4 pixels.
            RECT box{rect.left, rect.top, rect.left + 13, rect.top + 13};
            PlainFace(hdc, box, COLOR_WINDOW, EDGE_SUNKEN);
            // Checked and indeterminate look the same here: a filled square of 5 by 5 pixels, 13
            // less 4 on either side.
            if (check != BST_UNCHECKED) {
                RECT mark{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
                FillRect(hdc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
            PlainFace(hdc, RECT{rect.left + 17, rect.top, rect.right, rect.bottom}, -1, 0, text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        });
}

void DrawStyledGroupBox(HDC hdc, const RECT& rect, const std::string& title,
                        const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionGroupBox option;
            InitOption(option, rect, state, font);
            option.text = ToQString(title);
            option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            option.textColor = option.palette.color(QPalette::WindowText);
            option.subControls = QStyle::SC_GroupBoxFrame;
            // The label part is requested only for a real title, so that the style need not break
            // the frame for an empty one.
            if (!title.empty())
                option.subControls |= QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            Style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, -1, EDGE_ETCHED, title, DT_LEFT | DT_TOP | DT_SINGLELINE); });
}

void DrawStyledProgress(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                        const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionProgressBar option;
            InitOption(option, rect, state, font);
            option.minimum = low;
            // Raises a maximum that lies below the minimum, since std::clamp on the next line
            // requires ordered bounds. Low 10 and high 5 become the range 10 to 10.
            option.maximum = std::max(low, high);
            option.progress = std::clamp(position, option.minimum, option.maximum);
            option.textVisible = false;
            // Without State_Horizontal the style takes the bar as vertical.
            if (!vertical)
                option.state |= QStyle::State_Horizontal;
            Style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, nullptr);
        },
        [&] {
            PlainFace(hdc, rect, COLOR_BTNFACE, BDR_SUNKENOUTER);
            // Skips an empty or reversed range, which would otherwise divide by zero or clamp
            // between unordered bounds.
            if (high > low) {
                RECT bar = rect;
                // The 64-bit width makes the product below 64-bit too: 1000 pixels times a range
                // of 10,000,000 would not fit in 32 bits.
                const long long width = bar.right - bar.left;
                // Multiplies before dividing to keep the precision. For a range of 0 to 200,
                // position 50 and a width of 300, the filled part is 300 * 50 / 200 = 75 pixels.
                bar.right =
                    bar.left + static_cast<LONG>(width * (std::clamp(position, low, high) - low) /
                                                 (high - low));
                FillRect(hdc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
        });
}

void DrawStyledSlider(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                      const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionSlider option;
            InitOption(option, rect, state, font);
            // rect is where the thumb's centre runs: the groove reaches half a thumb beyond it.
            const int half = Style()->pixelMetric(QStyle::PM_SliderLength, nullptr, nullptr) / 2;
            // With a thumb length of 20, half is 10, and a horizontal span from 10 to 110 becomes
            // a groove from 0 to 120. Only the axis of movement grows.
            option.rect = vertical ? option.rect.adjusted(0, -half, 0, half)
                                   : option.rect.adjusted(-half, 0, half, 0);
            option.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
            if (!vertical)
                option.state |= QStyle::State_Horizontal;
            option.minimum = low;
            // As for the progress bar, the bounds are put in order before the position is clamped
            // to them.
            option.maximum = std::max(low, high);
            option.sliderPosition = std::clamp(position, option.minimum, option.maximum);
            // The option carries both the thumb's position and the logical value; they are kept
            // equal so that a style reading either draws the same thing.
            option.sliderValue = option.sliderPosition;
            option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
            // Marks the thumb alone as the active part, so the groove does not take the pressed
            // look.
            if (state.pressed)
                option.activeSubControls = QStyle::SC_SliderHandle;
            Style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, -1, EDGE_SUNKEN); });
}

void DrawStyledHeaderSection(HDC hdc, const RECT& rect, const std::string& text, int alignment,
                             const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionHeader option;
            InitOption(option, rect, state, font);
            option.text = ToQString(text);
            // Values other than 1 and 2 align left; the vertical centring is added in each case.
            option.textAlignment = (alignment == 1   ? Qt::AlignRight
                                    : alignment == 2 ? Qt::AlignHCenter
                                                     : Qt::AlignLeft) |
                                   Qt::AlignVCenter;
            option.orientation = Qt::Horizontal;
            option.state |= QStyle::State_Horizontal | QStyle::State_Raised;
            if (state.pressed)
                option.state |= QStyle::State_Sunken;
            Style()->drawControl(QStyle::CE_Header, &option, &painter, nullptr);
        },
        [&] {
            PlainFace(hdc, rect, COLOR_BTNFACE, EDGE_RAISED, text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        });
}

void DrawStyledTab(HDC hdc, const RECT& rect, const std::string& text, bool selected,
                   const SStyledState& state)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionTab option;
            InitOption(option, rect, state, font);
            option.text = ToQString(text);
            // Tabs sit above their page. StyledTabWidth and DrawStyledTabFrame use the same shape,
            // so measured width, tab and frame fit together.
            option.shape = QTabBar::RoundedNorth;
            if (selected)
                option.state |= QStyle::State_Selected;
            Style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, COLOR_BTNFACE, EDGE_RAISED, text); });
}

int StyledTabWidth(int textWidth, int textHeight)
{
    // As a tab bar sizes its tabs: the label and the style's horizontal space around it.
    QStyleOptionTab option;
    option.shape = QTabBar::RoundedNorth;
    option.palette = QApplication::palette();
    // Matches the plain tab, whose label is centred: 12 extra pixels leave 6 on each side, so a 40
    // pixel label gives 52.
    if (Style() == nullptr)
        return textWidth + 12;
    const int space = Style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, nullptr);
    // The style may enlarge the size it is offered, so the width is taken from its answer and not
    // from the sum passed in.
    return Style()
        ->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(textWidth + space, textHeight),
                           nullptr)
        .width();
}

void DrawStyledTabFrame(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionTabWidgetFrame option;
            // A default state means enabled, without focus, press or hover, as this frame has no
            // interaction of its own.
            InitOption(option, rect, SStyledState{}, font);
            option.shape = QTabBar::RoundedNorth;
            Style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, -1, EDGE_RAISED); });
}

void DrawStyledStatusBarPanel(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOption option;
            InitOption(option, rect, SStyledState{}, font);
            // Fills the background first, as a style may draw little or nothing for the panel
            // itself, and the status bar does no erasing of its own.
            painter.fillRect(option.rect, option.palette.window());
            Style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, COLOR_BTNFACE, 0); });
}

void DrawStyledStatusBarItem(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOption option;
            InitOption(option, rect, SStyledState{}, font);
            Style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, -1, BDR_SUNKENOUTER); });
}

void DrawStyledToolBarPanel(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionToolBar option;
            InitOption(option, rect, SStyledState{}, font);
            // The panel is always drawn as a horizontal tool bar.
            option.state |= QStyle::State_Horizontal;
            painter.fillRect(option.rect, option.palette.window());
            Style()->drawPrimitive(QStyle::PE_PanelToolBar, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, COLOR_BTNFACE, 0); });
}

void DrawStyledToolButton(HDC hdc, const RECT& rect, const SStyledState& state, bool checked)
{
    // Returning here also leaves the background untouched, so the caller must already have painted
    // the bar beneath the button.
    if (!state.pressed && !checked && !state.hot)
        return; // a resting tool button shows only its image
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOption option;
            InitOption(option, rect, state, font);
            // AutoRaise asks for the flat tool bar look, in which the button's face shows only
            // while it is hot, pressed or checked.
            option.state |= QStyle::State_AutoRaise | QStyle::State_Raised;
            // A checked button looks pushed in even when the mouse button is up; State_On below
            // tells the style that this is a lasting state.
            if (state.pressed || checked)
                option.state |= QStyle::State_Sunken;
            if (checked)
                option.state |= QStyle::State_On;
            Style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, nullptr);
        },
        [&] {
            PlainFace(hdc, rect, -1, state.pressed || checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
        });
}

void DrawStyledTipPanel(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionFrame option;
            InitOption(option, rect, SStyledState{}, font);
            // The tip's own background colour goes down first, and the style then adds its panel
            // on top.
            painter.fillRect(option.rect, option.palette.toolTipBase());
            Style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, nullptr);
        },
        [&] { PlainFace(hdc, rect, COLOR_INFOBK, 0); });
}

void DrawStyledItemBackground(HDC hdc, const RECT& rect, bool selected, bool focused, bool active)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionViewItem option;
            // The fields are in the order enabled, focused, pressed, hot, so only focus varies
            // here.
            InitOption(option, rect, SStyledState{true, focused, false, false}, font);
            // Must follow InitOption, which turned on the active flag and group. The inactive
            // group lets a selection look different in a list without focus.
            if (!active) {
                option.state &= ~QStyle::State_Active;
                option.palette.setCurrentColorGroup(QPalette::Inactive);
            }
            if (selected)
                option.state |= QStyle::State_Selected;
            // Lets the highlight cover the whole row instead of just the area behind the text.
            option.showDecorationSelected = true;
            Style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, nullptr);
        },
        [&] {
            // Without a style, a row that is only focused gets no background at all.
            if (selected)
                PlainFace(hdc, rect, COLOR_HIGHLIGHT, 0);
        });
}

void DrawStyledFocusFrame(HDC hdc, const RECT& rect)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionFocusRect option;
            // Focus is forced on, since the caller decides whether a frame is wanted by making
            // this call.
            InitOption(option, rect, SStyledState{true, true, false, false}, font);
            option.backgroundColor = option.palette.color(QPalette::Window);
            Style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
        },
        [&] { DrawFocusRect(hdc, &rect); });
}

void DrawStyledItemCheck(HDC hdc, const RECT& rect, bool checked)
{
    OnDc(
        hdc,
        [&](QPainter& painter, const QFont& font) {
            QStyleOptionViewItem option;
            InitOption(option, rect, SStyledState{}, font);
            // List check boxes have two states here; there is no indeterminate one as in
            // DrawStyledCheck.
            option.state |= checked ? QStyle::State_On : QStyle::State_Off;
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            Style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter,
                                   nullptr);
        },
        [&] {
            PlainFace(hdc, rect, COLOR_WINDOW, EDGE_SUNKEN);
            if (checked) {
                // The mark is inset 4 pixels on each side, so a 13 pixel box gets a 5 pixel mark
                // and a box of 8 pixels or less has no room for one.
                RECT mark{rect.left + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};
                FillRect(hdc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
        });
}
