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

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// Fills what every option shares: rectangle, palette of the right group, font and state.
void InitOption(QStyleOption& option, const RECT& rect, const SStyledState& state,
                const QFont& font)
{
    option.rect = ToQRect(rect);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(font);
    option.direction = Qt::LeftToRight;
    option.state = QStyle::State_None;
    if (state.enabled) {
        option.state |= QStyle::State_Enabled | QStyle::State_Active;
        option.palette.setCurrentColorGroup(QPalette::Active);
    } else {
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    if (state.focused)
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    if (state.hot && state.enabled)
        option.state |= QStyle::State_MouseOver;
}

// Runs draw(painter, font) on a painter over the DC, in the DC's selected font.
template <typename Draw>
void OnDc(HDC hdc, Draw draw)
{
    CDcPainter dc(hdc);
    if (!dc.Ok())
        return;
    QPainter& painter = dc.Painter();
    painter.save();
    const QFont font = dc.Font();
    painter.setFont(font);
    draw(painter, font);
    painter.restore();
}

QStyle* Style() { return QApplication::style(); }

} // namespace

void DrawStyledPushButton(HDC hdc, const RECT& rect, const std::string& text,
                          const SStyledState& state, bool isDefault)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionButton option;
        InitOption(option, rect, state, font);
        option.text = ToQString(text);
        option.state |= state.pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (isDefault)
            option.features |= QStyleOptionButton::DefaultButton;
        Style()->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
    });
}

void DrawStyledCheck(HDC hdc, const RECT& rect, const std::string& text, bool radio, UINT check,
                     bool leftText, const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionButton option;
        InitOption(option, rect, state, font);
        option.text = ToQString(text);
        option.state |= check == BST_CHECKED         ? QStyle::State_On
                        : check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
        if (state.pressed)
            option.state |= QStyle::State_Sunken;
        if (leftText)
            option.direction = Qt::RightToLeft; // the mark after the label
        Style()->drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option,
                             &painter, nullptr);
    });
}

void DrawStyledGroupBox(HDC hdc, const RECT& rect, const std::string& title,
                        const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionGroupBox option;
        InitOption(option, rect, state, font);
        option.text = ToQString(title);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textColor = option.palette.color(QPalette::WindowText);
        option.subControls = QStyle::SC_GroupBoxFrame;
        if (!title.empty())
            option.subControls |= QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        Style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, nullptr);
    });
}

void DrawStyledProgress(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                        const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionProgressBar option;
        InitOption(option, rect, state, font);
        option.minimum = low;
        option.maximum = std::max(low, high);
        option.progress = std::clamp(position, option.minimum, option.maximum);
        option.textVisible = false;
        if (!vertical)
            option.state |= QStyle::State_Horizontal;
        Style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, nullptr);
    });
}

void DrawStyledSlider(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                      const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionSlider option;
        InitOption(option, rect, state, font);
        // rect is where the thumb's centre runs: the groove reaches half a thumb beyond it.
        const int half = Style()->pixelMetric(QStyle::PM_SliderLength, nullptr, nullptr) / 2;
        option.rect = vertical ? option.rect.adjusted(0, -half, 0, half)
                               : option.rect.adjusted(-half, 0, half, 0);
        option.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        if (!vertical)
            option.state |= QStyle::State_Horizontal;
        option.minimum = low;
        option.maximum = std::max(low, high);
        option.sliderPosition = std::clamp(position, option.minimum, option.maximum);
        option.sliderValue = option.sliderPosition;
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        if (state.pressed)
            option.activeSubControls = QStyle::SC_SliderHandle;
        Style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, nullptr);
    });
}

void DrawStyledHeaderSection(HDC hdc, const RECT& rect, const std::string& text, int alignment,
                             const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionHeader option;
        InitOption(option, rect, state, font);
        option.text = ToQString(text);
        option.textAlignment = (alignment == 1   ? Qt::AlignRight
                                : alignment == 2 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft) |
                               Qt::AlignVCenter;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal | QStyle::State_Raised;
        if (state.pressed)
            option.state |= QStyle::State_Sunken;
        Style()->drawControl(QStyle::CE_Header, &option, &painter, nullptr);
    });
}

void DrawStyledTab(HDC hdc, const RECT& rect, const std::string& text, bool selected,
                   const SStyledState& state)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionTab option;
        InitOption(option, rect, state, font);
        option.text = ToQString(text);
        option.shape = QTabBar::RoundedNorth;
        if (selected)
            option.state |= QStyle::State_Selected;
        Style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, nullptr);
    });
}

int StyledTabWidth(int textWidth, int textHeight)
{
    // As a tab bar sizes its tabs: the label and the style's horizontal space around it.
    QStyleOptionTab option;
    option.shape = QTabBar::RoundedNorth;
    option.palette = QApplication::palette();
    const int space = Style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, nullptr);
    return Style()
        ->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(textWidth + space, textHeight),
                           nullptr)
        .width();
}

void DrawStyledTabFrame(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionTabWidgetFrame option;
        InitOption(option, rect, SStyledState{}, font);
        option.shape = QTabBar::RoundedNorth;
        Style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, nullptr);
    });
}

void DrawStyledStatusBarPanel(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOption option;
        InitOption(option, rect, SStyledState{}, font);
        painter.fillRect(option.rect, option.palette.window());
        Style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, nullptr);
    });
}

void DrawStyledStatusBarItem(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOption option;
        InitOption(option, rect, SStyledState{}, font);
        Style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, nullptr);
    });
}

void DrawStyledToolBarPanel(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionToolBar option;
        InitOption(option, rect, SStyledState{}, font);
        option.state |= QStyle::State_Horizontal;
        painter.fillRect(option.rect, option.palette.window());
        Style()->drawPrimitive(QStyle::PE_PanelToolBar, &option, &painter, nullptr);
    });
}

void DrawStyledToolButton(HDC hdc, const RECT& rect, const SStyledState& state, bool checked)
{
    if (!state.pressed && !checked && !state.hot)
        return; // a resting tool button shows only its image
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOption option;
        InitOption(option, rect, state, font);
        option.state |= QStyle::State_AutoRaise | QStyle::State_Raised;
        if (state.pressed || checked)
            option.state |= QStyle::State_Sunken;
        if (checked)
            option.state |= QStyle::State_On;
        Style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, nullptr);
    });
}

void DrawStyledTipPanel(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionFrame option;
        InitOption(option, rect, SStyledState{}, font);
        painter.fillRect(option.rect, option.palette.toolTipBase());
        Style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, nullptr);
    });
}

void DrawStyledItemBackground(HDC hdc, const RECT& rect, bool selected, bool focused, bool active)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionViewItem option;
        InitOption(option, rect, SStyledState{true, focused, false, false}, font);
        if (!active) {
            option.state &= ~QStyle::State_Active;
            option.palette.setCurrentColorGroup(QPalette::Inactive);
        }
        if (selected)
            option.state |= QStyle::State_Selected;
        option.showDecorationSelected = true;
        Style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, nullptr);
    });
}

void DrawStyledFocusFrame(HDC hdc, const RECT& rect)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionFocusRect option;
        InitOption(option, rect, SStyledState{true, true, false, false}, font);
        option.backgroundColor = option.palette.color(QPalette::Window);
        Style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
    });
}

void DrawStyledItemCheck(HDC hdc, const RECT& rect, bool checked)
{
    OnDc(hdc, [&](QPainter& painter, const QFont& font) {
        QStyleOptionViewItem option;
        InitOption(option, rect, SStyledState{}, font);
        option.state |= checked ? QStyle::State_On : QStyle::State_Off;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        Style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, nullptr);
    });
}
