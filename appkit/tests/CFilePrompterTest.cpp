/*
 * Checks the file and folder prompters without a real chooser on the screen. ChooserAnswerer
 * catches the modal request, keeps a copy and replies with a preset result and preset paths. A
 * test sets answer and chosen first, runs a prompt, then looks at both the request the prompter
 * made and what it took from the reply. Filter lists are checked the same way, by splitting the
 * recorded filter text into name and pattern pairs.
 */
#include "appkit/CFilePrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/CDirectoryPrompter.h"
#include "appkit/CRegistry.h"
#include "appkit/UFilePrompterTypes.h"
#include "appkit/UPersistStorage.h"
#include "platform/shell/Shell.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalHook.h"
#include "testsupport/TempHome.h"

namespace {

// Answers file and folder choosers, keeping the last request.
class ChooserAnswerer {
public:
    ChooserAnswerer()
        : mScope([this](CModalRequest& request, INT_PTR* result) {
              // Returning false declines the request, so dialogs and message boxes are neither
              // recorded nor answered here.
              if (request.kind == EModalKind::DialogBox || request.kind == EModalKind::MessageBox)
                  return false;
              // Copied before the paths are replaced, so last.paths holds what the prompter
              // proposed and not the reply.
              last = request;
              ++asked;
              *result = answer;
              // The paths are filled in for a cancel too, so a prompter that ignored the result
              // would be caught taking them.
              request.paths = chosen;
              return true;
          })
    {}
    CModalRequest last;
    int asked = 0;
    INT_PTR answer = IDOK;
    std::vector<std::string> chosen;

private:
    // Declared last, so the hook is set when the other members exist and is removed before they
    // are destroyed; its lambda uses them through this.
    CScopedModalAnswerer mScope;
};

// Cuts at every bar and keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(filter.substr(start, bar - start));
    parts.push_back(filter.substr(start));
    return parts;
}

TEST(FilePrompterTest, OpenListsTheFiltersThenAllFilesAndTakesEveryChosenPath)
{
    ChooserAnswerer chooser;
    chooser.chosen = {"/clips/a.avi", "/clips/b.mov", "/clips/c.tar.gz"};
    CFilePrompter prompter;
    // A bare extension becomes the pattern "*.avi", while the pattern added next is kept as it is.
    prompter.AddFilter("avi", "Audio Visual Interleave (*.avi)");
    prompter.AddFilter("*.mov;*.qt", "QuickTime (*.mov;*.qt)");
    prompter.SetDefault("ignored.avi");
    ASSERT_TRUE(prompter.PromptOpen(true));
    EXPECT_EQ(chooser.last.kind, EModalKind::FileOpen);
    EXPECT_EQ(chooser.last.text, "Open File");
    const std::vector<std::string> filter = {"Audio Visual Interleave (*.avi)",
                                             "*.avi",
                                             "QuickTime (*.mov;*.qt)",
                                             "*.mov;*.qt",
                                             "All Files",
                                             "*.*"};
    EXPECT_EQ(Split(chooser.last.filter), filter);
    EXPECT_EQ(chooser.last.defaultExtension, "avi"); // the extension itself, not "*.avi"
    EXPECT_TRUE(chooser.last.paths.empty() || chooser.last.paths.front() != "ignored.avi");
    ASSERT_EQ(prompter.GetSelectedCount(), 3);
    // Only what follows the last dot counts, so "c.tar.gz" gives "gz".
    const char* extensions[] = {"avi", "mov", "gz"};
    for (int i = 0; i < 3; ++i) {
        CString extension;
        EXPECT_EQ(std::string(prompter.GetFile(i, extension).GetString()), chooser.chosen[i]);
        EXPECT_STREQ(extension, extensions[i]);
    }
    // Entries accumulate; a cancel adds none.
    chooser.answer = IDCANCEL;
    // The reply again carries three paths, so a count still at 3 shows that the cancel was
    // respected.
    EXPECT_FALSE(prompter.PromptOpen(false));
    EXPECT_EQ(prompter.GetSelectedCount(), 3);
}

TEST(FilePrompterTest, SaveShowsTheDefaultNameAndRemembersTheFilter)
{
    kttest::TempHome home;
    CRegistry remembered("Save", "File Type");
    ChooserAnswerer chooser;
    chooser.answer = IDCANCEL;
    CFilePrompter prompter(&remembered);
    prompter.AddFilter("*.lmb", "List(*.lmb)");
    prompter.SetDefault("batch.lmb");
    EXPECT_FALSE(prompter.PromptSaveAs());
    EXPECT_EQ(remembered.GetValue(77), 77u); // a cancel writes nothing
    EXPECT_EQ(chooser.last.kind, EModalKind::FileSave);
    EXPECT_EQ(chooser.last.text, "Save File");
    ASSERT_FALSE(chooser.last.paths.empty());
    EXPECT_EQ(chooser.last.paths.front(), "batch.lmb");
    EXPECT_EQ(Split(chooser.last.filter).size(), 2u); // no "All Files" when saving

    chooser.answer = IDOK;
    chooser.chosen = {"/out/list.lmb"};
    EXPECT_TRUE(prompter.PromptSaveAs());
    // GetValue returns its argument while nothing is stored, which is why 77 came back after the
    // cancel. Now it returns 1, the place of the only filter counted from one.
    EXPECT_EQ(remembered.GetValue(77), 1u);
    CString extension;
    EXPECT_STREQ(prompter.GetFile(0, extension), "/out/list.lmb");
    EXPECT_STREQ(extension, "lmb");
}

TEST(FilePrompterTypesTest, ListsInTheirOrder)
{
    ChooserAnswerer chooser;
    chooser.answer = IDCANCEL;
    // Fills a fresh prompter, cancels its prompt and reads the filter from the recorded request.
    // Names and patterns alternate, so the patterns are the parts at 1, 3, 5 and so on.
    auto patterns = [&](LONG flags, LONG kind) {
        CFilePrompter prompter;
        UFilePrompterTypes::FillOpenPrompter(&prompter, flags, kind);
        prompter.PromptOpen(false);
        std::vector<std::string> result;
        const auto parts = Split(chooser.last.filter);
        for (size_t i = 1; i < parts.size(); i += 2)
            result.push_back(parts[i]);
        return result;
    };
    const auto video = patterns(0, UFilePrompterTypes::kVideo);
    ASSERT_EQ(video.size(), 13u); // twelve and "All Files"
    EXPECT_EQ(video[4], "*.flc;*.fli");
    EXPECT_EQ(video[11], "*.xvid");
    // Both flags put the audio patterns first: 0 to 8 are audio, 9 to 19 video and 20 is "All
    // Files".
    const auto both = patterns(UFilePrompterTypes::kOpenAudio | UFilePrompterTypes::kOpenVideo,
                               UFilePrompterTypes::kAudio);
    ASSERT_EQ(both.size(), 9u + 11u + 1u);
    EXPECT_EQ(both[0], "*.ac3");
    EXPECT_EQ(both[9], "*.3gp;*.3g2");
    EXPECT_EQ(both[17], "*.vob");
    // Without flags the audio kind adds no pattern of its own.
    EXPECT_EQ(patterns(0, UFilePrompterTypes::kAudio).size(), 1u); // only "All Files"

    CFilePrompter save;
    UFilePrompterTypes::FillSavePrompter(&save, UFilePrompterTypes::kAudio, 1000);
    // An unlisted type adds nothing, so the "ogg" entry from the call above stays the only one and
    // still gives the default extension.
    UFilePrompterTypes::FillSavePrompter(&save, UFilePrompterTypes::kVideo, 5); // not listed
    EXPECT_STREQ(save.GetDefaultExtension(), "ogg");
    // The text closes with two bars, which Split turns into two empty parts after the name and the
    // pattern.
    EXPECT_EQ(Split(save.GetFilterText(false).GetString()).size(), 2u + 2u); // one pair and the end
}

TEST(DirectoryPrompterTest, StartsAtTheDefaultAndKeepsALongPathWhole)
{
    ChooserAnswerer chooser;
    // 7 + 300 + 4 makes 311 characters, more than the 260 of MAX_PATH.
    const std::string chosen = "/media/" + std::string(300, 'd') + "/out";
    chooser.chosen = {chosen};
    CDirectoryPrompter prompter;
    prompter.SetDefaultPath("/start/here");
    ASSERT_TRUE(prompter.PromptOpen());
    EXPECT_EQ(chooser.last.kind, EModalKind::FolderChooser);
    EXPECT_EQ(chooser.last.text, "Browse...");
    const UINT base = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    // Opening adds the flag that takes away the new folder button; saving, further down, leaves it
    // out.
    EXPECT_EQ(chooser.last.type, base | BIF_NONEWFOLDERBUTTON);
    ASSERT_FALSE(chooser.last.paths.empty());
    EXPECT_EQ(chooser.last.paths.front(), "/start/here");
    EXPECT_EQ(std::string(prompter.GetPath().GetString()), chosen);

    chooser.answer = IDCANCEL;
    EXPECT_FALSE(prompter.PromptSaveAs());
    EXPECT_EQ(chooser.last.type, base);
    // The cancelled prompt keeps the path of the earlier one.
    EXPECT_EQ(std::string(prompter.GetPath().GetString()), chosen);
}

// A minimal object to store. Saving and loading have to keep the same order, the base part first
// and then value.
class CValue : public CPersistObject {
public:
    void SaveSelf(CPersistStorage& s) override
    {
        CPersistObject::SaveSelf(s);
        s.Save(value);
    }
    void LoadSelf(CPersistStorage& s) override
    {
        CPersistObject::LoadSelf(s);
        s.Load(value);
    }
    LONG value = 0;
};

TEST(PromptedSettingsTest, SaveAndLoadThroughTheUsersChoice)
{
    kttest::TempHome home;
    const std::string dir = kttest::MakeTempDir();
    ChooserAnswerer chooser;
    chooser.chosen = {dir + "/mine.lmb"};
    CValue saved;
    saved.value = 31;
    ASSERT_TRUE(UPersistStorage::PromptSave(saved, "lmb", "Halvex Lumetra List"));
    // The filter name is put together from the given title and the extension.
    EXPECT_EQ(Split(chooser.last.filter)[0], "Halvex Lumetra List(*.lmb)");
    CValue loaded;
    ASSERT_TRUE(UPersistStorage::PromptLoad(loaded, "lmb", "Halvex Lumetra List"));
    EXPECT_EQ(chooser.last.kind, EModalKind::FileOpen);
    EXPECT_EQ(loaded.value, 31);
    chooser.answer = IDCANCEL;
    CValue untouched;
    // The file chosen above exists and holds 31, so a value still at 0 shows that the cancel kept
    // it from being read.
    EXPECT_FALSE(UPersistStorage::PromptLoad(untouched, "lmb", "Halvex Lumetra List"));
    EXPECT_EQ(untouched.value, 0);
}

} // namespace
