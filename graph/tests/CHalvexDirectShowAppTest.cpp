// The engine's application class: the COM scope and the Windows Media system live from
// InitInstance to ExitInstance, the system is the current one meanwhile, and each download
// command opens its own page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "appkit/CIniProfile.h"
#include "appkit/CRegistry.h"
#include "appkit/UWebAddresses.h"
#include "graph/app/CHalvexDirectShowApp.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "platform/shell/Shell.h"
#include "platform/user/ModalHook.h"
#include "testsupport/QtTestApp.h"

namespace {

TEST(CHalvexDirectShowAppTest, StartUpMakesTheScopeAndTheSystemAndExitReleasesThemOnce)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    int boxes = 0;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        boxes += request.kind == EModalKind::MessageBox ? 1 : 0;
        *result = IDOK;
        return true;
    });
    CHalvexDirectShowApp app;
    EXPECT_EQ(nullptr, app.GetSystem()) << "the constructor makes nothing";
    EXPECT_EQ(nullptr, app.GetComScope());

    EXPECT_TRUE(app.InitInstance());
    ASSERT_NE(nullptr, app.GetSystem());
    ASSERT_NE(nullptr, app.GetComScope());
    EXPECT_EQ(app.GetSystem(), CDirectShowSystem::sSystem);
    EXPECT_EQ(app.GetComScope(), StDirectShow::GetCurrent());
    EXPECT_EQ(0, boxes) << "the runtimes here are recent enough";

    EXPECT_EQ(0, app.ExitInstance());
    EXPECT_EQ(nullptr, app.GetSystem());
    EXPECT_EQ(nullptr, app.GetComScope());
    EXPECT_EQ(nullptr, CDirectShowSystem::sSystem);
    EXPECT_EQ(nullptr, StDirectShow::GetCurrent());
    app.ExitInstance(); // nothing is released twice
}

TEST(CHalvexDirectShowAppTest, EachDownloadCommandOpensItsOwnPage)
{
    std::vector<std::string> opened;
    const ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CHalvexDirectShowApp app;
    struct SCommand {
        void (CHalvexDirectShowApp::*command)();
        const char* tag; // its key in section "Link" of the links file
    };
    const SCommand commands[] = {
        {&CHalvexDirectShowApp::DownloadDirectShow, "Download DX"},
        {&CHalvexDirectShowApp::DownloadWindowsMediaFormat, "Download WMF"},
        {&CHalvexDirectShowApp::DownloadAspi, "Download ASPI"},
        {&CHalvexDirectShowApp::DownloadOggVorbis, "Download OGG Vorbis"},
        {&CHalvexDirectShowApp::DownloadAc3Decoder, "Download AC3"},
        {&CHalvexDirectShowApp::DownloadDivxCodec, "Download Divx"},
        {&CHalvexDirectShowApp::DownloadQuickTime, "Download QT"},
        {&CHalvexDirectShowApp::DownloadTtsEngine, "Download TTS English"},
    };
    // The links file lies beside the program: it is put back as it was at the end.
    const std::string linksFile = UWebAddresses::GetLinksFile().GetString();
    std::optional<std::string> saved;
    if (std::ifstream in{linksFile, std::ios::binary})
        saved = std::string(std::istreambuf_iterator<char>(in), {});
    CIniProfile links;
    links.SetIniFile(linksFile.c_str());
    // An empty link falls back to the built-in page.
    CRegistry("Link", commands[0].tag, &links).SetTextValue("");
    app.DownloadDirectShow();
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find(UWebAddresses::GetHomePageAddress()));
    opened.clear();
    // Each command opens the page of its own key.
    const auto page = [](size_t i) { return "https://downloads.example/" + std::to_string(i); };
    for (size_t i = 0; i < std::size(commands); ++i)
        CRegistry("Link", commands[i].tag, &links).SetTextValue(page(i).c_str());
    for (const SCommand& c : commands)
        (app.*c.command)();
    if (saved)
        std::ofstream(linksFile, std::ios::binary | std::ios::trunc) << *saved;
    else
        std::remove(linksFile.c_str());
    SetShellOpenHandler(previous);
    ASSERT_EQ(std::size(commands), opened.size());
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_NE(std::string::npos, opened[i].find(page(i))) << commands[i].tag;
}

} // namespace
