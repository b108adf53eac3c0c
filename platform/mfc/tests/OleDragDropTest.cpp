// In-process drag and drop: a drag from a data source reaches the target of the window it is
// dropped on with the cached block intact, through an injected runner and through Qt's own drop
// events on the window's widget; data that another process made offers nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/COleDragDrop.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/user/Clipboard.h"
#include "platform/user/WindowObject.h"

namespace {

// A target that takes a drop of kFormat and records what it heard.
class CRecordingTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        // The phases keep the order of calls, so a test can compare the whole sequence and not
        // just the outcome.
        phases.push_back("enter");
        return Answer(data, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        phases.push_back("over");
        return Answer(data, point);
    }
    void OnDragLeave(CWnd*) override { phases.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override
    {
        phases.push_back("drop");
        HGLOBAL block = data->GetGlobalData(format);
        if (block == nullptr)
            return FALSE;
        const char* at = static_cast<const char*>(GlobalLock(block));
        // The length comes from GlobalSize and not from a terminator, so zero bytes inside the
        // block survive the copy.
        dropped.assign(at, GlobalSize(block));
        GlobalUnlock(block);
        // The target frees the block that GetGlobalData gave it, so a test can drag from the same
        // source again only if its cached block is a separate one.
        GlobalFree(block);
        dropPoint = point;
        return TRUE;
    }
    // Offers copy and move whatever the drag allows. Narrowing the answer to the allowed effects
    // is left to the delivery code, which the first test relies on.
    DROPEFFECT Answer(COleDataObject* data, CPoint point)
    {
        lastPoint = point;
        return data->IsDataAvailable(format) ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    CLIPFORMAT format = 0;
    std::vector<std::string> phases;
    std::string dropped;
    CPoint lastPoint, dropPoint;
};

class OleDragDropTest : public ::testing::Test {
protected:
    // The order matters: the window needs the Qt application, and the target can only be
    // registered once OLE is initialised and the window exists.
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        ASSERT_TRUE(
            window.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        target.format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Drag Test Bytes"));
        ASSERT_TRUE(target.Register(&window));
    }
    // Clears the runner so that it does not carry over into the next test, and revokes the target
    // while its window still exists. OLE is closed last.
    void TearDown() override
    {
        KtSetOleDragRunner(nullptr);
        target.Revoke();
        window.DestroyWindow();
        OleUninitialize();
    }
    // Makes a block holding exactly these bytes with no terminator added. The tests pass it to
    // CacheGlobalData and do not free it themselves.
    static HGLOBAL Block(const std::string& bytes)
    {
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }
    CWnd window;
    CRecordingTarget target;
};

} // namespace

TEST_F(OleDragDropTest, ADragInjectedThroughTheRunnerDropsTheCachedBlock)
{
    // The explicit length is needed because of the zero bytes: 4 leading bytes plus the 13 of the
    // text make 17. Without it the string would end after its first byte.
    const std::string bytes("\x01\x00\x02\x00pointer-sized", 17);
    COleDataSource source;
    source.CacheGlobalData(target.format, Block(bytes));
    const HWND hwnd = window.m_hWnd;
    // The runner plays the part of the mouse: it delivers the three phases itself, and the effect
    // of the last one becomes the result of DoDragDrop. It stays installed for the second drag
    // below.
    KtSetOleDragRunner([hwnd](const QMimeData& mime, DWORD allowed) {
        KtDeliverOleDrag(hwnd, EOleDragPhase::Enter, &mime, POINT{5, 6}, 1, allowed);
        KtDeliverOleDrag(hwnd, EOleDragPhase::Over, &mime, POINT{7, 8}, 1, allowed);
        return KtDeliverOleDrag(hwnd, EOleDragPhase::Drop, &mime, POINT{9, 10}, 0, allowed);
    });
    // The target answers copy or move and the source allows move or link, so move is the only
    // effect both sides share.
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_MOVE | DROPEFFECT_LINK), DROPEFFECT_MOVE);
    // The runner sends a single Over, so one of the two expected "over" entries comes from another
    // delivery.
    EXPECT_EQ(target.phases, (std::vector<std::string>{"enter", "over", "over", "drop"}));
    EXPECT_EQ(target.dropped, bytes);
    EXPECT_EQ(target.dropPoint, CPoint(9, 10));

    // Only the allowed effects come back: a link-only drag is not taken.
    target.phases.clear();
    // Copy or move shares nothing with link, so the same three deliveries now end in a leave
    // instead of a drop.
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_LINK), DROPEFFECT_NONE);
    EXPECT_EQ(target.phases, (std::vector<std::string>{"enter", "over", "over", "leave"}));
}

TEST_F(OleDragDropTest, QtDropEventsOnTheWidgetReachTheTarget)
{
    COleDataSource source;
    source.CacheGlobalData(target.format, Block("via qt"));
    // The events below hold only a raw pointer to this data, so it has to outlive them.
    const std::unique_ptr<QMimeData> mime(source.MakeMimeData());
    QWidget* widget = FindWindowObject(window.m_hWnd)->widget;
    ASSERT_NE(widget, nullptr);
    QDragEnterEvent enter(QPoint(12, 13), Qt::CopyAction | Qt::MoveAction, mime.get(),
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Both effects are possible on both sides here, and move is the one expected to be proposed.
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    EXPECT_EQ(target.lastPoint, CPoint(12, 13));
    // No move event is sent between enter and drop, so the drop has to carry its own position to
    // the target.
    QDropEvent drop(QPointF(14, 15), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::NoButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target.dropped, "via qt");
    EXPECT_EQ(target.dropPoint, CPoint(14, 15));
}

TEST_F(OleDragDropTest, DataMadeByAnotherProcessOffersNothing)
{
    COleDataSource source;
    source.CacheGlobalData(target.format, Block("ours"));
    const std::unique_ptr<QMimeData> ours(source.MakeMimeData());
    // Another process's data: the same formats under another mark, or under none.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        QMimeData foreign;
        // Copies each format except the mark of this process, which is recognised by the ending of
        // its name.
        for (const QString& type : ours->formats())
            if (!type.endsWith(QStringLiteral("process")))
                foreign.setData(type, ours->data(type));
        if (marked)
            foreign.setData(QStringLiteral("application/x-lumetra-drag-process"), "1:abcdef");
        // Without this check an empty copy would pass the expectations below for the wrong reason.
        ASSERT_FALSE(foreign.formats().isEmpty());
        COleDataObject data;
        data.Attach(&foreign);
        EXPECT_FALSE(data.IsFromThisProcess());
        EXPECT_FALSE(data.IsDataAvailable(target.format));
        EXPECT_EQ(data.GetGlobalData(target.format), nullptr);
        target.phases.clear();
        EXPECT_EQ(KtDeliverOleDrag(window.m_hWnd, EOleDragPhase::Drop, &foreign, POINT{1, 1}, 0,
                                   DROPEFFECT_COPY | DROPEFFECT_MOVE),
                  DROPEFFECT_NONE);
        EXPECT_TRUE(target.dropped.empty());
    }
    COleDataObject data;
    // The counter-check: the untouched data is accepted, so the refusals above come from the mark
    // and not from the formats.
    data.Attach(ours.get());
    EXPECT_TRUE(data.IsFromThisProcess());
    EXPECT_TRUE(data.IsDataAvailable(target.format));
}
