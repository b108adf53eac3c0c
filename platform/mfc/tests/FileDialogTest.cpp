// File choosers answered through the modal hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/user/ModalHook.h"

namespace {

// The chooser's buffer as the Win32 layout says it: parts ending in zeros, then a zero.
std::vector<std::string> BufferParts(const char* buffer)
{
    // The parts "a" and "b" lie in memory as a, zero, b, zero, zero. Each step skips a part and
    // its zero, and the walk ends on an empty part, so an empty buffer gives an empty list.
    std::vector<std::string> parts;
    for (const char* p = buffer; *p != '\0'; p += parts.back().size() + 1)
        parts.emplace_back(p);
    return parts;
}

TEST(FileDialogTest, OpenAsksTheHookWithTheFilterAndGivesEveryChosenPath)
{
    kttest::EnsureMfcQtApp();
    const std::vector<std::string> chosen = {"/media/clips/a one.avi", "/media/clips/b.mpg",
                                             "/media/clips/c"};
    CModalRequest seen;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        seen = request;
        // The callback stands in for the user: these paths are the choice, and DoModal turns them
        // into the buffer and the path functions read below.
        request.paths = chosen;
        *result = IDOK;
        return true;
    });
    CFileDialog dialog(TRUE, "avi", "start.avi",
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                       "Videos|*.avi;*.mpg|All files|*.*||");
    dialog.m_ofn.lpstrTitle = "Add files";
    // Filled with letters and not zeros, so a list lacking its closing zero would run on into them
    // and fail the comparison. The zero in front means that no name is proposed.
    std::vector<char> buffer(66560, 'q');
    buffer[0] = '\0';
    // The dialog keeps a pointer into the vector, which therefore must not be resized and has to
    // outlive the calls that read the paths.
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.kind, EModalKind::FileOpen);
    // The hook sees the filter without the two bars that end the constructor's argument.
    EXPECT_EQ(seen.filter, "Videos|*.avi;*.mpg|All files|*.*");
    EXPECT_EQ(seen.text, "Add files");
    EXPECT_EQ(seen.defaultExtension, "avi");
    EXPECT_NE(seen.type & OFN_ALLOWMULTISELECT, 0u);

    std::vector<std::string> walked;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
        walked.push_back(std::string(dialog.GetNextPathName(pos)));
    EXPECT_EQ(walked, chosen) << "open never adds the default extension";
    EXPECT_STREQ(dialog.GetPathName(), chosen[0].c_str());
    EXPECT_STREQ(dialog.GetFileName(), "a one.avi");
    EXPECT_STREQ(dialog.GetFileExt(), "avi");
    EXPECT_STREQ(dialog.GetFileTitle(), "a one");
    EXPECT_STREQ(dialog.GetFolderPath(), "/media/clips");
    // With several files the common folder is stored once, followed by the bare names, so three
    // paths make four parts.
    EXPECT_EQ(BufferParts(buffer.data()),
              (std::vector<std::string>{"/media/clips", "a one.avi", "b.mpg", "c"}));
}

TEST(FileDialogTest, SaveAddsTheDefaultExtensionOnlyToANameWithoutOne)
{
    kttest::EnsureMfcQtApp();
    struct Case {
        const char* answered;
        const char* expected;
    };
    // In the last case the only dot stands in the folder's name, which does not count as an
    // extension, so .wmv is added.
    const Case cases[] = {{"/out/movie", "/out/movie.wmv"},
                          {"/out/movie.mkv", "/out/movie.mkv"},
                          {"/out.dir/movie", "/out.dir/movie.wmv"}};
    for (const Case& c : cases) {
        CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
            EXPECT_EQ(request.kind, EModalKind::FileSave);
            // The proposed name arrives as the single entry of the list that the answer then
            // replaces.
            EXPECT_EQ(request.paths, std::vector<std::string>{"draft"});
            request.paths = {c.answered};
            *result = IDOK;
            return true;
        });
        CFileDialog dialog(FALSE, "wmv", "draft", OFN_OVERWRITEPROMPT, "Windows Media|*.wmv||");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.GetPathName(), c.expected);
        EXPECT_STREQ(dialog.m_ofn.lpstrFile, c.expected);
    }
}

TEST(FileDialogTest, APathLongerThanTheBufferIsKeptWholeAndNeverCut)
{
    kttest::EnsureMfcQtApp();
    // The path has 1 + 400 + 9 = 410 characters and cannot fit into the 260 bytes below.
    const std::string longPath = "/" + std::string(400, 'd') + "/clip.avi";
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        request.paths = {longPath};
        *result = IDOK;
        return true;
    });
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT, nullptr);
    // The old text is there so that an empty buffer afterwards proves it was cleared and not just
    // left alone.
    char small[260] = "previous";
    dialog.m_ofn.lpstrFile = small;
    dialog.m_ofn.nMaxFile = sizeof(small);
    // A buffer that is too small does not turn the answer into a failure: the result is still IDOK
    // and the path is read from GetPathName.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), longPath);
    EXPECT_STREQ(small, "") << "no cut path in the caller's buffer";
}

TEST(FileDialogTest, CancelGivesNoPath)
{
    kttest::EnsureMfcQtApp();
    CScopedModalAnswerer answerer([](CModalRequest& request, INT_PTR* result) {
        // A path is filled in although the user cancels, which shows that the result decides and
        // not the list.
        request.paths = {"/ignored"};
        *result = IDCANCEL;
        return true;
    });
    CFileDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
    EXPECT_EQ(dialog.GetStartPosition(), nullptr);
}

} // namespace
