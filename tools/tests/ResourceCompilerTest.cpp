// The resource compiler: a script in the standard syntax becomes a table on the resource
// chain, and every kind of resource reads back as the script wrote it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "testsupport/QtTestApp.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/Menus.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Keyboard.h"
#include "testsupport/TempHome.h"
#include "tools/tests/data/resource.h"

// Checks the resource compiler from two sides. Most tests load resources already present in the
// running program through the Win32-style calls and compare them with literal values or with bytes
// read straight from the image files. The last test instead runs the compiler as a separate
// process on faulty scripts and looks at its exit status, messages and output. A null module
// searches the whole resource chain, which the tests share, so a test that registers extra modules
// must remove them before it ends.
HINSTANCE KtResourceInstance_ktrc_tests();

namespace {

// One number can serve two kinds of resource: kFileNew is looked up as a string and is also the
// command of a menu item and an accelerator.
constexpr WORD kFileNew = 0xE100, kFileOpen = 0xE101, kAppExit = 0xE141, kAppAbout = 0xE140,
               kHelpFinder = 0xE143;

std::vector<unsigned char> ReadData(const char* name)
{
    // Binary mode keeps byte offsets exact, since the callers index into headers and pixel data by
    // position.
    std::ifstream in(std::string(KTRC_DATA) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Horizontal dialog units are quarters of the base unit, and adding 2 before dividing rounds to
// nearest. With a base unit of 6, 7 units give (42 + 2) / 4 = 11, where plain division would give
// 10.
int Px(int units) { return (units * kDialogBaseUnitX + 2) / 4; }
// Vertical units are eighths, so the rounding term is 4, half of the divisor.
int Py(int units) { return (units * kDialogBaseUnitY + 4) / 8; }

} // namespace

TEST(ResourceCompiler, StringsKeepTheirEscapes)
{
    char buffer[64];
    // The returned length leaves out the terminator: 9 for "Add files", 1 for the newline and 3
    // for "Add". An escape left undecoded would make it 14.
    EXPECT_EQ(LoadStringA(nullptr, IDS_FIRST, buffer, sizeof(buffer)), 13);
    EXPECT_STREQ(buffer, "Add files\nAdd");
    EXPECT_EQ(LoadResourceString(nullptr, IDS_QUOTED), "Say \"hi\" \\ done");
    EXPECT_EQ(LoadResourceString(nullptr, kFileNew), "Create a new list\nNew");
    // An id that no module holds gives length 0.
    EXPECT_EQ(LoadStringA(nullptr, 4242, buffer, sizeof(buffer)), 0);
    // A size of 4 leaves room for three characters and the terminator.
    EXPECT_EQ(LoadStringA(nullptr, IDS_FIRST, buffer, 4), 3); // cut to the buffer
    EXPECT_STREQ(buffer, "Add");
}

TEST(ResourceCompiler, DialogTemplateKeepsStylesTextsAndDialogUnits)
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_SAMPLE), RT_DIALOG);
    ASSERT_NE(resource, nullptr);
    const auto* t =
        static_cast<const KtDialogTemplate*>(LockResource(LoadResource(nullptr, resource)));
    EXPECT_EQ(t->cx, 186);
    EXPECT_EQ(t->cy, 95);
    EXPECT_STREQ(t->caption, "Sample \"quoted\"");
    EXPECT_STREQ(t->face, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->style,
              DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(t->exStyle, WS_EX_ACCEPTFILES);
    // Fatal on mismatch, because the loop below indexes nine items without a further bound check.
    ASSERT_EQ(t->itemCount, 9);
    struct Expected {
        const char* className;
        // Controls without an id of their own carry the 16-bit value 0xFFFF, not a 32-bit -1.
        DWORD id;
        // Compared whole, so a default style the compiler should add, or one that NOT should
        // remove, shows up as a difference.
        DWORD style;
    } expected[] = {
        {WC_STATICA, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
        {WC_EDITA, IDC_NAME,
         WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {WC_COMBOBOXA, IDC_KIND,
         WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {WC_STATICA, IDC_VIDEO, WS_CHILD | SS_BLACKRECT}, // NOT WS_VISIBLE: hidden
        {WC_BUTTONA, IDC_APPLY_ALL, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTONA, 0xFFFF, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
        {WC_STATICA, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_ICON},
        {WC_BUTTONA, IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {WC_BUTTONA, IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON}, // NOT WS_TABSTOP
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(t->items[i].className, expected[i].className);
        EXPECT_EQ(t->items[i].id, expected[i].id);
        EXPECT_EQ(t->items[i].style, expected[i].style);
    }
    EXPECT_STREQ(t->items[0].text, "&Name:");
    EXPECT_EQ(t->items[6].text, nullptr); // the icon is named by number
    // A control's title is either a string or a number: when text is null, textId holds the
    // resource number.
    EXPECT_EQ(t->items[6].textId, IDR_MAINFRAME);
    EXPECT_EQ(t->items[1].x, 40);
    // Left 40 plus width 80 puts the right edge at unit 120, the figure the placement test below
    // relies on.
    EXPECT_EQ(t->items[1].cx, 80);
}

TEST(ResourceCompiler, DialogBuiltFromTheScriptPlacesControlsByDialogUnits)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_SAMPLE), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    // The template's size describes the client area, so the caption and frame come on top of these
    // pixels.
    EXPECT_EQ(client.right, Px(186));
    EXPECT_EQ(client.bottom, Py(95));
    HWND name = GetDlgItem(dialog, IDC_NAME);
    ASSERT_NE(name, nullptr);
    RECT r;
    GetWindowRect(name, &r);
    POINT corner{r.left, r.top};
    // GetWindowRect answers in screen coordinates, while the template places controls relative to
    // the dialog's client area.
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(corner.x, Px(40));
    EXPECT_EQ(corner.y, Py(7));
    // Width is taken as right edge minus left edge. Both 40 and 120 divide evenly by 4, so no
    // rounding enters and the result is 20 base units.
    EXPECT_EQ(r.right - r.left, Px(120) - Px(40));
    // The style bit is read directly because IsWindowVisible also depends on the parent, and this
    // dialog's template has no WS_VISIBLE.
    EXPECT_FALSE(GetWindowLongPtrA(GetDlgItem(dialog, IDC_VIDEO), GWL_STYLE) & WS_VISIBLE);
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Sample \"quoted\"");
    DestroyWindow(dialog);
}

TEST(ResourceCompiler, MenusAndAccelerators)
{
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    // The submenu belongs to the menu bar, so destroying the bar at the end frees it too, and the
    // handle must not be used after that.
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), kFileNew);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, kAppExit, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // The second entry on the bar is a plain command. A popup would return -1 here instead of an
    // id.
    EXPECT_EQ(GetMenuItemID(menu, 1), kAppAbout);
    char text[32];
    GetMenuStringA(file, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "&New\tCtrl+N");
    DestroyMenu(menu);

    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ACCEL entries[3];
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 3), 3);
    // Without FVIRTKEY the key would be matched as a character, so the flags decide how the key
    // value is read.
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL | FNOINVERT);
    EXPECT_EQ(entries[0].key, 'N');
    EXPECT_EQ(entries[0].cmd, kFileNew);
    EXPECT_EQ(entries[1].fVirt, FVIRTKEY);
    EXPECT_EQ(entries[1].key, VK_F1);
    EXPECT_EQ(entries[1].cmd, kHelpFinder);
    EXPECT_EQ(entries[2].fVirt, 0);
    // Works out as 79 - 65 + 1 = 15, and fVirt is 0 because the Ctrl key is already part of that
    // character code.
    EXPECT_EQ(entries[2].key, 'O' - 'A' + 1); // "^O" is the control character
    EXPECT_EQ(entries[2].cmd, kFileOpen);
    DestroyAcceleratorTable(table);
}

TEST(ResourceCompiler, ToolbarAndVersionBlock)
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME), RT_TOOLBAR);
    ASSERT_NE(resource, nullptr);
    const auto* words = static_cast<const WORD*>(LockResource(LoadResource(nullptr, resource)));
    ASSERT_EQ(SizeofResource(nullptr, resource), 7u * sizeof(WORD));
    const std::vector<WORD> got(words, words + 7);
    // The words are version, button width, button height and item count, followed by the ids. The
    // 0 is a separator and counts as an item, which makes three.
    EXPECT_EQ(got, (std::vector<WORD>{1, 16, 15, 3, ID_TOOL_ADD, 0, ID_TOOL_REMOVE}));

    const KtVersionInfo* version = FindVersionInfo(KtResourceInstance_ktrc_tests());
    ASSERT_NE(version, nullptr);
    // Each half packs two 16-bit parts with the higher one on top: 1.2 here is 0x00010002, and 3.4
    // fills the lower half.
    EXPECT_EQ(version->fileVersionMS, (1u << 16) | 2u);
    EXPECT_EQ(version->fileVersionLS, (3u << 16) | 4u);
    EXPECT_EQ(version->productVersionMS, (1u << 16) | 2u);
    // The block name is hexadecimal for language and code page: 0409 is the 0x409 checked below,
    // and 04b0 is 1200.
    EXPECT_STREQ(version->stringTable, "040904b0");
    ASSERT_EQ(version->stringCount, 3);
    EXPECT_STREQ(version->strings[1].key, "ProductName");
    EXPECT_STREQ(version->strings[1].value, "Lumetra");
    EXPECT_STREQ(version->strings[2].value, "1, 2, 3, 4"); // the trailing zero is dropped
    EXPECT_EQ(version->language, 0x409);
    EXPECT_EQ(version->codePage, 1200);
}

TEST(ResourceCompiler, BitmapsIconsAndCursorsReadBackFromTheirFiles)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    // The oracle: the BMP's own pixels, decoded here from its bytes.
    const std::vector<unsigned char> bmp = ReadData("strip.bmp");
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets read
    // below lie inside the data.
    ASSERT_GE(bmp.size(), 54u);
    int32_t w, h;
    uint32_t offset;
    // Copied bytewise because these header fields do not sit on aligned addresses.
    std::memcpy(&offset, &bmp[10], 4);
    std::memcpy(&w, &bmp[18], 4);
    std::memcpy(&h, &bmp[22], 4);
    // Rows of 24-bit pixels are padded to a multiple of four bytes: a width of 5 needs 15 bytes
    // and takes 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(IDB_STRIP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    GetObjectA(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, w);
    EXPECT_EQ(bm.bmHeight, h);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up, so y = 0 is the last row in the file, and each pixel is
            // blue, green, red.
            const unsigned char* p = &bmp[offset + stride * (h - 1 - y) + 3 * x];
            EXPECT_EQ(GetPixel(dc, x, y), RGB(p[2], p[1], p[0])) << x << "," << y;
        }
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    HBITMAP named = LoadBitmapA(nullptr, "splash"); // names compare without case
    EXPECT_NE(named, nullptr);
    DeleteObject(named);

    HICON icon = LoadIconA(KtResourceInstance_ktrc_tests(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    const QImage picture = ImageOfIcon(icon);
    // The oracle: the icon file's one 32-bit image, bottom-up BGRA after its header.
    const std::vector<unsigned char> ico = ReadData("app.ico");
    // Byte 6 is the width in the first directory entry. It also serves as the height below, so the
    // icon has to be square.
    const int size = ico[6];
    ASSERT_EQ(picture.width(), size);
    // Skips the 6-byte file header, one 16-byte directory entry and the 40-byte bitmap header,
    // which holds only while the image directly follows a single entry.
    const size_t pixels = 6 + 16 + 40;
    // Top-left, bottom-left and centre: the first two would expose an image turned upside down if
    // those corners differ.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{0, size - 1}, std::pair{size / 2, size / 2}}) {
        const unsigned char* p = &ico[pixels + (static_cast<size_t>(size - 1 - y) * size + x) * 4];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(qAlpha(picture.pixel(x, y)), p[3]);
        // Colour is compared only where the pixel is fully opaque, since blending with alpha can
        // lose colour precision.
        if (p[3] == 255) {
            EXPECT_EQ(picture.pixelColor(x, y), QColor(p[2], p[1], p[0]));
        }
    }
    DestroyIcon(icon);

    HCURSOR cursor = LoadCursorA(KtResourceInstance_ktrc_tests(), MAKEINTRESOURCEA(IDC_POINTER));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    const std::vector<unsigned char> cur = ReadData("hand.cur");
    // In a cursor file, bytes 4 to 7 of the directory entry hold the hotspot as two little-endian
    // words.
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(cur[6 + 4] | (cur[6 + 5] << 8)));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(cur[6 + 6] | (cur[6 + 7] << 8)));
    EXPECT_FALSE(info.fIcon);
    // GetIconInfo hands over new bitmaps that the caller must delete, separately from the cursor.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
}

TEST(ResourceCompiler, ProgramTableComesFirstOnTheChainThenLibrariesInLoadOrder)
{
    // This test executable is the program; two libraries load after it.
    static const char kShared[] = "from a library";
    static const char kOwn[] = "only in the second library";
    // Sizes count the characters without a terminator: 14 for kShared and 26 for kOwn. Id 5000 is
    // in both libraries and IDS_FIRST is also in the program, so each look-up shows which module
    // won.
    static const KtResourceEntry first[] = {{kRtString, nullptr, IDS_FIRST, nullptr, kShared, 14},
                                            {kRtString, nullptr, 5000, nullptr, kShared, 14}};
    static const KtResourceEntry second[] = {{kRtString, nullptr, 5000, nullptr, kOwn, 26},
                                             {kRtString, nullptr, 5001, nullptr, kOwn, 26}};
    static const KtResourceModule libraryA = {"liba", false, 2, first};
    static const KtResourceModule libraryB = {"libb", false, 2, second};
    // Registration order sets the search order, so libraryA has to go first for the checks on
    // 5000.
    HINSTANCE a = RegisterResourceModule(&libraryA);
    HINSTANCE b = RegisterResourceModule(&libraryB);
    EXPECT_EQ(ResourceChain().front(), KtResourceInstance_ktrc_tests());
    EXPECT_EQ(LoadResourceString(nullptr, IDS_FIRST), "Add files\nAdd"); // the program wins
    EXPECT_EQ(LoadResourceString(nullptr, 5000), kShared);               // then the first library
    EXPECT_EQ(LoadResourceString(nullptr, 5001), kOwn);
    EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEA(5000), RT_STRING), a);
    // A look-up given a module stays in that module.
    EXPECT_EQ(LoadResourceString(b, 5000), kOwn);
    // The program and libraryA both hold this id, yet the answer is empty, because naming a module
    // rules out falling back to the chain.
    EXPECT_EQ(LoadResourceString(b, IDS_FIRST), "");
    EXPECT_EQ(GetResourceModule("ktrc_tests"), KtResourceInstance_ktrc_tests());
    UnregisterResourceModule(&libraryA);
    // With libraryA gone, the same look-up reaches the second library's entry.
    EXPECT_EQ(LoadResourceString(nullptr, 5000), kOwn);
    UnregisterResourceModule(&libraryB);
}

TEST(ResourceCompiler, ReportsScriptErrorsWithTheirPlace)
{
    const std::string folder = kttest::MakeTempDir("ktrc");
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", UNDEFINED_ID, 1, 2, 3, 4\nEND\n",
         ":3: undefined name UNDEFINED_ID"},
        {"#include \"missing.h\"\n", ":1: cannot find include file"},
        {"1 BITMAP \"missing.bmp\"\n", ":1: cannot read"},
        {"1 MENU\nBEGIN\n  WIDGET \"x\"\nEND\n", ":3: expected POPUP or MENUITEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = folder + "/bad.rc";
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the compiler starts.
        std::ofstream(script) << c.script;
        const std::string log = folder + "/log.txt";
        // Leak detection is off so that a leak report cannot supply the non-zero exit status by
        // itself. The quotes keep paths with spaces whole, and error output goes to the log.
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KTRC_PATH +
                                    "' --module bad -o '" + folder + "/out.cpp' '" + script +
                                    "' 2> '" + log + "'";
        EXPECT_NE(std::system(command.c_str()), 0);
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A substring match leaves the path before the line number free. In the first script the
        // bad name follows two newlines, hence ":3:".
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        std::ifstream out(folder + "/out.cpp");
        // Every case writes to the same output path, so a file left by one would also fail those
        // after it.
        EXPECT_FALSE(out.good()); // nothing half-written
    }
    kttest::RemoveTree(folder);
}
