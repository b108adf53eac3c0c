/*
 * Exercises the shell functions without launching a program or showing a dialog. The opening test
 * records each address that reaches the handler, so a refusal must both return a low result and
 * leave that record unchanged. Drop handles are made, queried and freed directly. The folder
 * chooser is answered through the modal hook, with one path too long for a MAX_PATH buffer,
 * because display names are cut while whole paths are refused.
 */
#include "platform/shell/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/user/Messages.h"
#include "platform/user/ModalHook.h"
#include "testsupport/TempHome.h"

namespace {

// Records what would have been handed to the desktop, so nothing is launched.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answering true makes ShellExecuteA report success, so an accepted target shows both in
        // its result and in mOpened.
        mPrevious = SetShellOpenHandler([this](const std::string& url) {
            mOpened.push_back(url);
            return true;
        });
        mDir = kttest::MakeTempDir();
    }
    void TearDown() override
    {
        // The installed handler captures this, so it must be gone before the fixture is destroyed.
        SetShellOpenHandler(std::move(mPrevious));
        std::filesystem::remove_all(mDir);
    }
    std::string MakeFile(const std::string& name, bool executable)
    {
        const std::string path = mDir + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // its mode is set.
        std::ofstream(path) << "x";
        chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    static intptr_t Open(const std::string& target, const char* params = nullptr)
    {
        // The HINSTANCE is really a status number; as an integer it can be compared with 32.
        return reinterpret_cast<intptr_t>(
            ShellExecuteA(nullptr, "open", target.c_str(), params, nullptr, 1));
    }
    std::vector<std::string> mOpened;
    ShellOpenHandler mPrevious;
    std::string mDir;
};

TEST_F(ShellOpenTest, OpensAddressesDocumentsAndFoldersOnly)
{
    const std::string doc = MakeFile("a b.txt", false);
    EXPECT_GT(Open("https://example.org/x?y=1"), 32);
    EXPECT_GT(Open("HTTP://example.org/"), 32);
    EXPECT_GT(Open(doc), 32);
    EXPECT_GT(Open(mDir), 32);
    // An ASSERT, since the indexing below would run past the vector if an open had failed.
    ASSERT_EQ(mOpened.size(), 4u);
    EXPECT_EQ(mOpened[0], "https://example.org/x?y=1");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(mOpened[2].rfind("file://", 0), 0u);
    EXPECT_NE(mOpened[2].find("a%20b.txt"), std::string::npos);

    // Everything that could run something, or does not exist, is refused before the desktop.
    const char* refusedAddresses[] = {"file:///etc/passwd",
                                      "javascript:alert(1)",
                                      "ftp://x/",
                                      "mailto:a@b",
                                      "http://",
                                      "relative.txt",
                                      ""};
    for (const char* target : refusedAddresses)
        EXPECT_LE(Open(target), 32) << target;
    EXPECT_LE(Open(MakeFile("tool", true)), 32);
    // Its mode is 0644, so the refusal has to come from the name and not from an executable bit.
    EXPECT_LE(Open(MakeFile("start.desktop", false)), 32);
    EXPECT_LE(Open(mDir + "/missing.txt"), 32);
    // The same document opened above, so only the parameter here, and the verb below, can cause
    // the refusal.
    EXPECT_LE(Open(doc, "--evil"), 32);
    EXPECT_LE(reinterpret_cast<intptr_t>(
                  ShellExecuteA(nullptr, "runas", doc.c_str(), nullptr, nullptr, 1)),
              32);
    EXPECT_EQ(mOpened.size(), 4u);
}

TEST(ShellDropTest, HandleGivesCountAndWholeOrCutNames)
{
    // 1 + 600 + 6 = 607 chars, longer than a MAX_PATH buffer.
    const std::string longName = "/" + std::string(600, 'n') + "/f.avi";
    const std::vector<std::string> paths = {"/tmp/a.avi", longName};
    HDROP drop = KtCreateDropHandle(paths);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), paths.size());
    for (UINT i = 0; i < paths.size(); ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        EXPECT_EQ(length, paths[i].size());
        // Filled with 'z' so that the terminating zero must come from the call itself.
        std::vector<char> buffer(length + 1, 'z');
        EXPECT_EQ(DragQueryFileA(drop, i, buffer.data(), length + 1), length);
        EXPECT_EQ(std::string(buffer.data()), paths[i]);
    }
    // Room for four chars and the zero: the 607-char name becomes "/nnn".
    char small[5];
    EXPECT_EQ(DragQueryFileA(drop, 1, small, sizeof small), 4u);
    EXPECT_EQ(std::string(small), longName.substr(0, 4));
    EXPECT_EQ(DragQueryFileA(drop, 2, small, sizeof small), 0u);
    DragFinish(drop);
    // A finished handle is never read again.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
    DragFinish(drop);
    DragFinish(nullptr);
}

TEST(ShellFolderTest, ChooserAnsweredThroughTheModalHook)
{
    std::string seenTitle;
    const std::string chosen = "/data/" + std::string(300, 'v') + "/Clips";
    // Captured by reference, so changing it later changes what the hook answers.
    INT_PTR answer = IDOK;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind != EModalKind::FolderChooser)
            return false;
        seenTitle = request.text;
        request.paths = {chosen};
        *result = answer;
        return true;
    });
    char display[MAX_PATH];
    BROWSEINFOA info;
    info.lpszTitle = "Browse...";
    info.pszDisplayName = display;
    info.ulFlags = BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST list = SHBrowseForFolderA(&info);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(seenTitle, "Browse...");
    // The whole path has 312 chars, but only its last component goes here, so nothing is cut.
    EXPECT_STREQ(display, "Clips");
    EXPECT_EQ(KtGetPathFromIDList(list), chosen);
    // Too long for a MAX_PATH buffer: refused, not cut.
    char path[MAX_PATH];
    EXPECT_FALSE(SHGetPathFromIDListA(list, path));
    EXPECT_STREQ(path, "");
    // An exact fit: 312 chars and the zero.
    std::vector<char> big(chosen.size() + 1);
    EXPECT_TRUE(SHGetPathFromIDListEx(list, big.data(), static_cast<DWORD>(big.size()), 0));
    EXPECT_EQ(std::string(big.data()), chosen);
    ILFree(list);

    // The hook still fills in paths, so the null result below shows that the answer code alone
    // decides.
    answer = IDCANCEL;
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
}

} // namespace
