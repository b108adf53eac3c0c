// Dropped files: a Qt drop on a window's widget becomes WM_DROPFILES with the dropped paths.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/shell/Shell.h"
#include "platform/user/DropFiles.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// What the window procedure read from the last WM_DROPFILES, through DragQueryFileA.
std::vector<std::vector<std::string>> gDrops;

// Copies the paths out of a drop handle. The index 0xFFFFFFFF asks for the number of files, and a
// null buffer asks for a path's length without its terminator. For "/tmp/c.avi" that is 10, so the
// buffer gets 11 bytes and is cut back to 10 afterwards.
std::vector<std::string> ReadDrop(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string path(length + 1, '\0');
        EXPECT_EQ(DragQueryFileA(drop, i, path.data(), length + 1), length);
        path.resize(length);
        paths.push_back(path);
    }
    return paths;
}

// The paths are read before the message is passed on, because the handle is no longer valid after
// the default handling.
LRESULT DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES)
        gDrops.push_back(ReadDrop(reinterpret_cast<HDROP>(wParam))); // the default frees it below
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Gives null both for an unknown window and for one without a widget, so tests assert on it before
// sending events.
QWidget* WidgetOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window ? window->widget : nullptr;
}

// Sends a drag-enter and then a drop of these URLs to the widget, as Qt delivers them; returns
// whether the drop was accepted.
bool DropOn(QWidget* widget, const QList<QUrl>& urls)
{
    // Both events keep just a pointer to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls(urls);
    // The enter event comes first because a Qt drag begins with it; the return value reflects the
    // drop event alone.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

class DropFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gDrops.clear();
    }
    // The style is passed at creation so that a test can choose between accepting from the start
    // and turning it on later.
    HWND MakeWindow(DWORD exStyle)
    {
        HWND hwnd =
            CreateWindowExA(exStyle, kttest::ClassFor(&DropProc), "drops", WS_OVERLAPPEDWINDOW, 0,
                            0, 200, 150, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        return hwnd;
    }
};

TEST_F(DropFilesTest, ADropOfLocalFilesReachesTheWindowProcedureInOrder)
{
    HWND hwnd = MakeWindow(0);
    ASSERT_NE(WidgetOf(hwnd), nullptr);
    DragAcceptFiles(hwnd, TRUE);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    // The names are out of alphabetical order, one has a space, and the last is 414 characters
    // long, beyond the 260 of MAX_PATH. Sorting, splitting or a fixed buffer would show up in the
    // comparison.
    const std::vector<std::string> paths = {"/tmp/clips/b second.avi", "/tmp/a/first.mov",
                                            "/tmp/" + std::string(400, 'x') + "/long.mpg"};
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    EXPECT_TRUE(DropOn(WidgetOf(hwnd), urls));
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0], paths);

    // Addresses that are not local files are left out; a drop of none is refused.
    gDrops.clear();
    EXPECT_FALSE(DropOn(WidgetOf(hwnd), {QUrl("https://example.org/a.avi")}));
    EXPECT_TRUE(gDrops.empty());
    // In a mixed drop the web address is left out and the local file still arrives.
    DropOn(WidgetOf(hwnd), {QUrl("https://example.org/a.avi"), QUrl::fromLocalFile("/tmp/c.avi")});
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0], std::vector<std::string>{"/tmp/c.avi"});

    // Turning it off again stops the drops.
    gDrops.clear();
    DragAcceptFiles(hwnd, FALSE);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_FALSE(DropOn(WidgetOf(hwnd), urls));
    EXPECT_TRUE(gDrops.empty());
    DestroyWindow(hwnd);
}

// The style bit alone, without DragAcceptFiles, must enable drops, and a window with neither must
// get none.
TEST_F(DropFilesTest, TheExtendedStyleAtCreationAcceptsAndAPlainWindowGetsNothing)
{
    HWND accepting = MakeWindow(WS_EX_ACCEPTFILES);
    HWND plain = MakeWindow(0);
    ASSERT_NE(WidgetOf(accepting), nullptr);
    ASSERT_NE(WidgetOf(plain), nullptr);
    EXPECT_FALSE(DropOn(WidgetOf(plain), {QUrl::fromLocalFile("/tmp/p.avi")}));
    EXPECT_TRUE(gDrops.empty());
    // Delivering directly, past the Qt events, is refused as well, so the check does not rest on
    // the widget alone.
    EXPECT_FALSE(KtDeliverDroppedFiles(plain, {"/tmp/p.avi"}));
    EXPECT_TRUE(gDrops.empty());

    EXPECT_TRUE(DropOn(WidgetOf(accepting), {QUrl::fromLocalFile("/tmp/q.avi")}));
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0], std::vector<std::string>{"/tmp/q.avi"});
    DestroyWindow(accepting);
    DestroyWindow(plain);
}

} // namespace
