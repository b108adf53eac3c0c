/*
 * Runs CTopPanel's file commands over an object holding one number and checks the value, the bound
 * path and the broadcasts after each. A modal answerer stands in for the user in the file dialogs,
 * giving the same path each time. The steps build on one another, so their order matters.
 */
#include "appkit/CTopPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appkit/tests/data/AppkitTestIds.h"
#include "core/CListener.h"
#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalHook.h"
#include "testsupport/TempHome.h"

namespace {

class CNumber : public CPersistObject {
public:
    void Clean() override { value = 0; }
    void SaveSelf(CPersistStorage& s) override
    {
        CPersistObject::SaveSelf(s);
        s.Save(value);
    }
    void LoadSelf(CPersistStorage& s) override
    {
        // Reads in the order SaveSelf writes, the base part first and then the value; the two must
        // stay in step.
        CPersistObject::LoadSelf(s);
        s.Load(value);
    }
    LONG value = 0;
};

class CNumberPanel : public CTopPanel {
public:
    CNumberPanel() : CTopPanel(IDD_TEST_PANEL, nullptr) {}
    CPersistObject* GetObject() override { return &number; }
    void Refresh() override { ++refreshes; }
    CNumber number;
    int refreshes = 0;
};

class CChangeCounter : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgTopPanelDataChanged)
            ++count;
        return CListener::ListenToMessage(message, data1, data2);
    }
    int count = 0;
};

TEST(TopPanelTest, NewOpenSaveAndSaveAsOverTheObject)
{
    kttest::TempHome home;
    const std::string dir = kttest::MakeTempDir();
    const std::string path = dir + "/doc.tst";
    INT_PTR answer = IDOK;
    std::string filter;
    // Takes answer by reference, so the later switch to IDCANCEL affects the dialogs that follow.
    // Returning false declines any other kind of request.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind != EModalKind::FileOpen && request.kind != EModalKind::FileSave)
            return false;
        filter = request.filter;
        request.paths = {path};
        *result = answer;
        return true;
    });
    CNumberPanel panel;
    CChangeCounter counter;
    panel.AddListener(&counter);
    auto command = [&](UINT id) { panel.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };

    panel.number.value = 17;
    command(ID_FILE_SAVE); // untitled: Save As
    EXPECT_STREQ(panel.GetFilePath(), path.c_str());
    // A match at position 0 means that the filter begins with this text; more may follow it.
    EXPECT_EQ(filter.rfind("Test (*.tst)|*.tst", 0), 0u);
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(std::filesystem::exists(path));

    command(ID_FILE_NEW);
    EXPECT_EQ(panel.number.value, 0);
    EXPECT_STREQ(panel.GetFilePath(), "");
    EXPECT_EQ(counter.count, 2);

    command(ID_FILE_OPEN);
    EXPECT_EQ(panel.number.value, 17);
    // One refresh in total after Save As, New and Open.
    EXPECT_EQ(panel.refreshes, 1);
    EXPECT_EQ(counter.count, 3);

    panel.number.value = 18;
    command(ID_FILE_SAVE); // bound: saves without a dialog or a broadcast
    EXPECT_EQ(counter.count, 3);
    // Clears the number in memory, so that the 18 read back can only have come from the file.
    panel.number.value = 0;
    panel.LoadData();
    EXPECT_EQ(panel.number.value, 18);

    answer = IDCANCEL;
    // The answerer still fills in a path when it cancels, so the panel has to go by the result and
    // not by the path.
    command(ID_FILE_OPEN);
    command(ID_FILE_SAVE_AS);
    EXPECT_EQ(counter.count, 3); // cancelled dialogs change nothing
    std::filesystem::remove_all(dir);
}

} // namespace
