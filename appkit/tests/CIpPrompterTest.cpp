// The IP prompter, answered through the platform's modal hook.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <sstream>
#include <string>

#include "appkit/AppkitResource.h"
#include "appkit/CIpPrompter.h"
#include "platform/user/CommonControls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "testsupport/QtTestApp.h"

namespace {

// What the dialog showed when the answerer saw it.
struct SShown {
    UINT templateId = 0;
    std::string caption, prompt;
    DWORD address = 0;
    int filled = -1;
    bool addressHasFocus = false;
};

// Answers the dialog: records what it shows, lets step work the control, then presses button.
class CIpAnswerer {
public:
    CIpAnswerer(std::function<void(HWND control)> step, int button)
        : mScope([this, step, button](CModalRequest& request, INT_PTR*) {
              if (request.kind != EModalKind::DialogBox)
                  return false;
              HWND d = request.dialog;
              HWND control = GetDlgItem(d, IDC_KT_IP_ADDRESS);
              char text[256] = {0};
              shown.templateId = request.templateId;
              GetWindowTextA(d, text, sizeof text);
              shown.caption = text;
              GetDlgItemTextA(d, IDC_KT_PROMPT_TEXT, text, sizeof text);
              shown.prompt = text;
              shown.filled = static_cast<int>(SendMessageA(
                  control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&shown.address)));
              shown.addressHasFocus = control != nullptr && GetFocus() == control;
              step(control);
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(d, button)));
              return true;
          })
    {}
    SShown shown;

private:
    CScopedModalAnswerer mScope;
};

// The address of four numbers, packed here by shifts (first number most significant).
DWORD Packed(int a, int b, int c, int d)
{
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(b) << 16) |
           (static_cast<DWORD>(c) << 8) | static_cast<DWORD>(d);
}

std::string Dotted(int a, int b, int c, int d)
{
    std::ostringstream text;
    text << a << '.' << b << '.' << c << '.' << d;
    return text.str();
}

class CIpPrompterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kttest::EnsureQtApp()); }
};

} // namespace

TEST_F(CIpPrompterTest, ShowsTheGivenAddressAndReturnsTheOneInTheControl)
{
    // Each case: the caller's text, the four numbers it shows as, and what the user then sets.
    struct SCase {
        const char* given;
        int shown[4];
        int typed[4];
    };
    const SCase cases[] = {
        {"192.168.0.7", {192, 168, 0, 7}, {10, 1, 2, 3}},
        {"10.20", {10, 20, 0, 0}, {255, 0, 255, 0}}, // missing parts are 0
        {"", {0, 0, 0, 0}, {127, 0, 0, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.given);
        CIpAnswerer answer(
            [&](HWND control) {
                for (int i = 0; i < 4; ++i)
                    SendMessageA(control, IPM_SETFIELD, static_cast<WPARAM>(i), c.typed[i]);
            },
            IDOK);
        CString address = c.given;
        EXPECT_TRUE(CIpPrompter::Prompt("Address of the server:", address));
        EXPECT_EQ(answer.shown.templateId, static_cast<UINT>(IDD_KT_IP_PROMPTER));
        EXPECT_EQ(answer.shown.caption, "Dialog");
        EXPECT_EQ(answer.shown.prompt, "Address of the server:");
        EXPECT_EQ(answer.shown.address, Packed(c.shown[0], c.shown[1], c.shown[2], c.shown[3]));
        EXPECT_EQ(answer.shown.filled, 4);
        EXPECT_TRUE(answer.shown.addressHasFocus);
        EXPECT_EQ(std::string(address), Dotted(c.typed[0], c.typed[1], c.typed[2], c.typed[3]));
    }
}

TEST_F(CIpPrompterTest, BlankFieldsComeBackAsZero)
{
    CIpAnswerer answer(
        [](HWND control) {
            SendMessageA(control, IPM_CLEARADDRESS, 0, 0);
            SendMessageA(control, IPM_SETFIELD, 1, 42);
        },
        IDOK);
    CString address = "1.2.3.4";
    EXPECT_TRUE(CIpPrompter::Prompt("Where?", address));
    EXPECT_EQ(std::string(address), Dotted(0, 42, 0, 0));
}

TEST_F(CIpPrompterTest, CancelLeavesTheCallersTextUnchanged)
{
    CIpAnswerer answer(
        [](HWND control) {
            SendMessageA(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(Packed(9, 9, 9, 9)));
        },
        IDCANCEL);
    CString address = "not an address";
    EXPECT_FALSE(CIpPrompter::Prompt("Where?", address));
    EXPECT_EQ(std::string(address), "not an address");

    // The object form keeps its own response address until OK.
    CIpPrompter prompter;
    prompter.SetResponseAddress("5.6.7.8");
    EXPECT_NE(prompter.DoModal(), IDOK);
    EXPECT_EQ(std::string(prompter.GetResponseAddress()), "5.6.7.8");
}

TEST_F(CIpPrompterTest, TypedNumbersAndEnterInTheFieldsGiveTheAddress)
{
    // The answerer gives no answer of its own: only the dialog's own OK, pressed by Enter, gives
    // true.
    CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        ShowWindow(request.dialog, SW_SHOW); // the fields are widgets once the dialog shows
        WindowRef control = FindWindowObject(GetDlgItem(request.dialog, IDC_KT_IP_ADDRESS));
        const QList<QLineEdit*> fields = control && control->widget
                                             ? control->widget->findChildren<QLineEdit*>()
                                             : QList<QLineEdit*>();
        if (fields.size() != 4)
            return true;
        // Each field takes its number and a dot; the last one ends with Enter, as a user would.
        const char* parts[] = {"10.", "1.", "2.", "3"};
        for (int i = 0; i < 4; ++i) {
            for (const char* k = parts[i]; *k != 0; ++k) {
                QKeyEvent press(QEvent::KeyPress,
                                *k == '.' ? Qt::Key_Period : Qt::Key_0 + (*k - '0'), Qt::NoModifier,
                                QString(QChar(*k)));
                QCoreApplication::sendEvent(fields[i], &press);
            }
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(fields[3], &enter);
        return true;
    });
    CString address = "0.0.0.0";
    EXPECT_TRUE(CIpPrompter::Prompt("Address:", address));
    EXPECT_EQ(std::string(address), Dotted(10, 1, 2, 3));
}
