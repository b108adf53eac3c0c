// The IP address control: its messages, what the user types into its fields, the parent's
// notifications, and the control made from a dialog template by its class name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/user/CommonControls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/GdiTypes.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

constexpr int kIpId = 77;

struct SeenNotice {
    UINT code; // EN_ codes, or IPN_FIELDCHANGED
    int field = -1;
    int value = 0;
};
std::vector<SeenNotice> gNotices;
// When set, the parent answers IPN_FIELDCHANGED of this field with this value.
int gRewriteField = -1;
int gRewriteValue = 0;
// When set, the parent destroys the control when it hears EN_CHANGE.
bool gDestroyOnChange = false;
// When not 0, the parent sets the whole address to this when it hears IPN_FIELDCHANGED.
DWORD gAddressOnFieldChange = 0;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kIpId) {
        gNotices.push_back({HIWORD(wParam)});
        if (gDestroyOnChange && HIWORD(wParam) == EN_CHANGE)
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMIPADDRESS*>(lParam);
        if (nm->hdr.code == IPN_FIELDCHANGED && nm->hdr.idFrom == static_cast<UINT_PTR>(kIpId)) {
            gNotices.push_back({IPN_FIELDCHANGED, nm->iField, nm->iValue});
            if (nm->iField == gRewriteField)
                nm->iValue = gRewriteValue;
            if (gAddressOnFieldChange != 0)
                SendMessageA(nm->hdr.hwndFrom, IPM_SETADDRESS, 0,
                             static_cast<LPARAM>(gAddressOnFieldChange));
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The address as the platform's DWORD, computed here by shifts rather than by the macro.
DWORD Packed(int a, int b, int c, int d)
{
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(b) << 16) |
           (static_cast<DWORD>(c) << 8) | static_cast<DWORD>(d);
}

class IpAddressControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gNotices.clear();
        gRewriteField = -1;
        gDestroyOnChange = false;
        gAddressOnFieldChange = 0;
        parent = CreateWindowExA(0, kttest::ClassFor(&ParentProc), "parent", WS_POPUP | WS_VISIBLE,
                                 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
        ip = CreateWindowExA(0, WC_IPADDRESSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 150,
                             22, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kIpId)),
                             nullptr, nullptr);
        other = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 10, 40, 100, 20, parent,
                                nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }

    DWORD Address(int* filled = nullptr) const
    {
        DWORD address = 0xDEADBEEF;
        const auto n = static_cast<int>(
            SendMessageA(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
        if (filled != nullptr)
            *filled = n;
        return address;
    }
    int Count(UINT code) const
    {
        return static_cast<int>(
            std::count_if(gNotices.begin(), gNotices.end(),
                          [code](const SeenNotice& n) { return n.code == code; }));
    }
    QLineEdit* Field(int i) const
    {
        QWidget* widget = FindWindowObject(ip)->widget;
        const QList<QLineEdit*> fields =
            widget != nullptr ? widget->findChildren<QLineEdit*>() : QList<QLineEdit*>();
        return i < fields.size() ? fields[i] : nullptr;
    }
    // Types the keys into a field as the user would (each press goes to the field's widget).
    void Type(int field, const char* keys)
    {
        for (const char* k = keys; *k != 0; ++k) {
            QLineEdit* line = Field(field);
            ASSERT_NE(line, nullptr);
            const int key = *k == '.' ? Qt::Key_Period : Qt::Key_0 + (*k - '0');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(*k)));
            QCoreApplication::sendEvent(line, &press);
            // The caret follows the control's own moves from field to field.
            if (*k != '.' && Field(field)->text().size() == 3)
                ++field;
            else if (*k == '.')
                ++field;
        }
    }
    HWND parent = nullptr;
    HWND ip = nullptr;
    HWND other = nullptr;
};

} // namespace

TEST_F(IpAddressControlTest, AddressesGoInAndOutWithTheFirstFieldMostSignificant)
{
    EXPECT_TRUE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
    int filled = -1;
    EXPECT_EQ(Address(&filled), 0u); // blank fields read as 0
    EXPECT_EQ(filled, 0);

    const int cases[][4] = {{192, 168, 1, 20}, {0, 0, 0, 0}, {255, 255, 255, 255}, {10, 0, 200, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "." << c[1] << "." << c[2] << "." << c[3]);
        gNotices.clear();
        SendMessageA(ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(Packed(c[0], c[1], c[2], c[3])));
        EXPECT_EQ(Address(&filled), Packed(c[0], c[1], c[2], c[3]));
        EXPECT_EQ(filled, 4);
        EXPECT_FALSE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Field(i)->text().toStdString(),
                      std::to_string(c[i])); // the widget shows each number
        char text[32];
        GetWindowTextA(ip, text, sizeof text);
        EXPECT_EQ(std::string(text), std::to_string(c[0]) + "." + std::to_string(c[1]) + "." +
                                         std::to_string(c[2]) + "." + std::to_string(c[3]));
    }
    // The same address again changes nothing, so the parent hears nothing.
    gNotices.clear();
    SendMessageA(ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(Packed(10, 0, 200, 7)));
    EXPECT_TRUE(gNotices.empty());
    EXPECT_EQ(FIRST_IPADDRESS(Address()), 10);
    EXPECT_EQ(THIRD_IPADDRESS(Address()), 200);
    EXPECT_EQ(MAKEIPADDRESS(10, 0, 200, 7), Packed(10, 0, 200, 7));

    SendMessageA(ip, IPM_CLEARADDRESS, 0, 0);
    EXPECT_TRUE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
    EXPECT_EQ(Count(EN_CHANGE), 1);
    EXPECT_TRUE(Field(2)->text().isEmpty());
}

TEST_F(IpAddressControlTest, SingleFieldsCountAsNonBlankOneByOne)
{
    // Each step sets one field (a value beyond 0-255 blanks it); then the count and the address.
    struct SStep {
        WPARAM field;
        LPARAM value;
        int filled;
        DWORD address;
    };
    const SStep steps[] = {
        {2, 9, 1, Packed(0, 0, 9, 0)},       {0, 172, 2, Packed(172, 0, 9, 0)},
        {3, 255, 3, Packed(172, 0, 9, 255)}, {2, -1, 2, Packed(172, 0, 0, 255)},
        {1, 256, 2, Packed(172, 0, 0, 255)}, {1, 0, 3, Packed(172, 0, 0, 255)},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "field " << step.field << " := " << step.value);
        EXPECT_TRUE(SendMessageA(ip, IPM_SETFIELD, step.field, step.value));
        int filled = -1;
        EXPECT_EQ(Address(&filled), step.address);
        EXPECT_EQ(filled, step.filled);
    }
    EXPECT_FALSE(SendMessageA(ip, IPM_SETFIELD, 4, 1)); // there is no fifth field
    EXPECT_FALSE(SendMessageA(ip, IPM_SETRANGE, 4, MAKEIPRANGE(1, 2)));
    EXPECT_FALSE(SendMessageA(ip, IPM_SETRANGE, 0, MAKEIPRANGE(9, 2))); // low above high
    // A text sets the fields as the dotted form says; what is missing is blank.
    SetWindowTextA(ip, "10.20");
    int filled = -1;
    EXPECT_EQ(Address(&filled), Packed(10, 20, 0, 0));
    EXPECT_EQ(filled, 2);
}

TEST_F(IpAddressControlTest, TypingMovesOnAfterThreeDigitsOrADotAndKeepsTheRanges)
{
    ASSERT_NE(Field(3), nullptr);
    ASSERT_TRUE(SendMessageA(ip, IPM_SETRANGE, 2, MAKEIPRANGE(10, 20)));
    SendMessageA(ip, IPM_SETFOCUS, 0, 0);
    ASSERT_EQ(GetFocus(), ip);
    EXPECT_EQ(Count(EN_SETFOCUS), 1);

    Type(0, "192"); // a third digit moves on to the second field
    ASSERT_EQ(Count(IPN_FIELDCHANGED), 1);
    EXPECT_EQ(gNotices.back().field, 0);
    EXPECT_EQ(gNotices.back().value, 192);
    EXPECT_EQ(Count(EN_CHANGE), 3); // one per digit

    Type(1, "300"); // beyond 255: brought back to the top of the range when the field is left
    EXPECT_EQ(gNotices.back().code, EN_CHANGE); // the correction is a change as well
    const auto fieldChanged =
        std::find_if(gNotices.rbegin(), gNotices.rend(),
                     [](const SeenNotice& n) { return n.code == IPN_FIELDCHANGED; });
    EXPECT_EQ(fieldChanged->field, 1);
    EXPECT_EQ(fieldChanged->value, 255);

    Type(2, "5."); // a dot moves on too; 5 is below the range 10-20
    Type(3, "7");
    int filled = -1;
    EXPECT_EQ(Address(&filled), Packed(192, 255, 10, 7));
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(Field(2)->text().toStdString(), "10");

    // Leaving the control finishes the field being typed: the parent may change its value.
    gNotices.clear();
    gRewriteField = 3;
    gRewriteValue = 99;
    SetFocus(other);
    ASSERT_EQ(Count(IPN_FIELDCHANGED), 1);
    EXPECT_EQ(gNotices.front().field, 3);
    EXPECT_EQ(gNotices.front().value, 7);
    EXPECT_EQ(Count(EN_KILLFOCUS), 1);
    EXPECT_EQ(FOURTH_IPADDRESS(Address()), 99);
}

TEST_F(IpAddressControlTest, FocusBeyondTheLastFieldGoesToTheFirstBlankOne)
{
    // The field that has the caret is the one finished (and named) when the focus leaves.
    struct SCase {
        int blank; // the field made blank, or -1
        int expected;
    };
    for (const SCase c : {SCase{2, 2}, SCase{-1, 0}, SCase{0, 0}}) {
        SCOPED_TRACE(c.blank);
        SendMessageA(ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(Packed(1, 2, 3, 4)));
        if (c.blank >= 0)
            SendMessageA(ip, IPM_SETFIELD, static_cast<WPARAM>(c.blank), -1);
        SendMessageA(ip, IPM_SETFOCUS, 9, 0);
        ASSERT_EQ(GetFocus(), ip);
        gNotices.clear();
        SetFocus(other);
        ASSERT_EQ(Count(IPN_FIELDCHANGED), 1);
        EXPECT_EQ(gNotices.front().field, c.expected);
    }
}

// Leaving a field brings its value into range, which the parent hears as EN_CHANGE; a parent
// that destroys the control then must leave nothing of it touched afterwards.
TEST_F(IpAddressControlTest, ParentDestroyingTheControlOnTheChangeOfLeavingAFieldIsSafe)
{
    ASSERT_EQ(SendMessageA(ip, IPM_SETRANGE, 0, MAKEIPRANGE(0, 100)), TRUE);
    ASSERT_EQ(SendMessageA(ip, IPM_SETFIELD, 0, 200), TRUE);
    gNotices.clear();
    gDestroyOnChange = true;
    SendMessageA(ip, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(IsWindow(ip));
    ASSERT_EQ(Count(IPN_FIELDCHANGED), 1);
    EXPECT_EQ(gNotices.front().value, 100);
    EXPECT_EQ(Count(EN_CHANGE), 1);
    EXPECT_EQ(Count(EN_KILLFOCUS), 0); // nothing is sent for a control that is gone
}

// What the parent sets while it hears that a field was left stays, but for that field, which
// takes the value the notice carries back.
TEST_F(IpAddressControlTest, AddressTheParentSetsOnAFieldChangeIsKept)
{
    ASSERT_EQ(SendMessageA(ip, IPM_SETRANGE, 1, MAKEIPRANGE(0, 100)), TRUE);
    ASSERT_EQ(SendMessageA(ip, IPM_SETFIELD, 1, 200), TRUE);
    gAddressOnFieldChange = Packed(10, 20, 30, 40);
    SendMessageA(ip, IPM_SETFOCUS, 1, 0);
    SendMessageA(ip, WM_KILLFOCUS, 0, 0); // leaves field 1, brought into its range
    gAddressOnFieldChange = 0;
    ASSERT_EQ(Count(IPN_FIELDCHANGED), 1);
    EXPECT_EQ(Address(), Packed(10, 100, 30, 40));
}

// A value beyond 255 still being typed into the last field (nothing to move on to) reads as
// 255, never as its low byte.
TEST_F(IpAddressControlTest, ValueBeyondAByteBeingTypedReadsAsTheTopOfTheByte)
{
    ASSERT_NE(Field(3), nullptr);
    SendMessageA(ip, IPM_SETFOCUS, 3, 0);
    ASSERT_EQ(GetFocus(), ip);
    Type(3, "999");
    EXPECT_EQ(Field(3)->text().toStdString(), "999"); // still the user's while the field is edited
    int filled = -1;
    EXPECT_EQ(Address(&filled), Packed(0, 0, 0, 255));
    EXPECT_EQ(filled, 1);
    char text[32] = {};
    GetWindowTextA(ip, text, sizeof text);
    EXPECT_STREQ(text, "0.0.0.255");
}

TEST(IpAddressControlDialog, TemplateControlIsTheIpAddressClass)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    const KtDialogItem items[] = {
        {WS_VISIBLE | WS_TABSTOP, 0, 7, 38, 100, 13, 10079, WC_IPADDRESSA, "", 0},
    };
    const KtDialogTemplate dialogTemplate = {DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION |
                                                 WS_SYSMENU,
                                             0,
                                             0,
                                             0,
                                             186,
                                             58,
                                             "Dialog",
                                             nullptr,
                                             nullptr,
                                             8,
                                             FW_NORMAL,
                                             0,
                                             "MS Sans Serif",
                                             1,
                                             items};
    HWND dialog = CreateDialogIndirectParamA(
        nullptr, &dialogTemplate, nullptr,
        [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    ASSERT_NE(dialog, nullptr);
    HWND ip = GetDlgItem(dialog, 10079);
    ASSERT_NE(ip, nullptr);
    char name[32];
    GetClassNameA(ip, name, sizeof name);
    EXPECT_STREQ(name, WC_IPADDRESSA);
    SendMessageA(ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(Packed(127, 0, 0, 1)));
    DWORD address = 0;
    EXPECT_EQ(
        SendDlgItemMessageA(dialog, 10079, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)),
        4);
    EXPECT_EQ(address, Packed(127, 0, 0, 1));
    DestroyWindow(dialog);
}
