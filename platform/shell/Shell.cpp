/*
 * Opens web addresses, files and folders, lets the user choose a folder, and answers queries about
 * dropped files, on top of Qt and POSIX calls. An open request is first checked and turned into a
 * URL, which goes to an installed handler or else to the desktop's services. The folder chooser
 * asks the caller's callback for a start folder, then takes its answer from a modal answerer or
 * from Qt's dialog. Item lists and drop handles are heap objects that the caller must release. The
 * open handler and the set of live drops are shared between threads, each behind its own mutex.
 */
#include "platform/shell/Shell.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QString>
#include <QThread>
#include <QUrl>
#include <cstring>
#include <mutex>
#include <set>
#include <strings.h>

#include "platform/user/Messages.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

// Holds just a path. SHBrowseForFolderA creates it and ILFree deletes it.
struct ITEMIDLIST {
    std::string path;
};

namespace {

// A drop handle is the address of one of these, cast to HDROP.
struct SDrop {
    std::vector<std::string> paths;
};

// The live drop handles, so that a stale or foreign handle is answered with 0, never read.
std::mutex& DropGuard()
{
    static std::mutex guard;
    return guard;
}
std::set<SDrop*>& LiveDrops()
{ // guarded by DropGuard()
    static std::set<SDrop*> drops;
    return drops;
}

std::mutex& HandlerGuard()
{
    static std::mutex guard;
    return guard;
}
ShellOpenHandler& Handler()
{ // guarded by HandlerGuard()
    static ShellOpenHandler handler;
    return handler;
}

bool HasPrefixNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Compares the end of the path without regard to case, so "/tmp/Setup.EXE" matches ".exe". The
// size check keeps the pointer from starting before the string.
bool IsLauncherFile(const std::string& path)
{
    static const char* const kLaunchers[] = {".desktop", ".sh",  ".exe",     ".bat",
                                             ".cmd",     ".com", ".AppImage"};
    for (const char* ext : kLaunchers) {
        const size_t n = std::strlen(ext);
        if (path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0)
            return true;
    }
    return false;
}

bool OpenUrl(const std::string& url)
{
    ShellOpenHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself call
        // SetShellOpenHandler without a deadlock.
        std::lock_guard<std::mutex> lock(HandlerGuard());
        handler = Handler();
    }
    if (handler)
        return handler(url);
    // The desktop's services need the application's thread.
    QCoreApplication* app = QCoreApplication::instance();
    // With no application the cast gives null and the test stops there, before app->thread() is
    // reached.
    if (!qobject_cast<QGuiApplication*>(app) || QThread::currentThread() != app->thread())
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

// The chooser's stand-in window for the callback: it keeps the folder that
// BFFM_SETSELECTIONA names, in the window's user data.
LRESULT ChooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BFFM_SETSELECTIONA) {
        auto* start = reinterpret_cast<std::string*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // A non-zero wParam means that lParam is a path string; with zero it would be an item
        // list, which is ignored here.
        if (start && wParam && lParam)
            *start = reinterpret_cast<const char*>(lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Lets the callback name the folder to start in.
std::string AskStartFolder(const BROWSEINFOA& info)
{
    std::string start;
    if (!info.lpfn)
        return start;
    // Runs once for the process, and a failed registration is remembered, so later calls also
    // return an empty folder.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ChooserProc;
        wc.lpszClassName = "KtFolderChooser";
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return start;
    // A message-only window is never shown; it exists so that the callback has something to send
    // its selection to.
    HWND window = CreateWindowExA(0, "KtFolderChooser", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    if (!window)
        return start;
    // The window stores the address of a local string, so it must be destroyed before this
    // function returns.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&start));
    info.lpfn(window, BFFM_INITIALIZED, 0, info.lParam);
    DestroyWindow(window);
    return start;
}

// Callers expect a small status number in the shape of a handle, not a real instance.
HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

} // namespace

// Returns the handler that was set before, so that a caller can put it back later.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    std::lock_guard<std::mutex> lock(HandlerGuard());
    ShellOpenHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* target, const char* parameters,
                        const char*, int)
{
    // A null or empty operation counts as "open".
    if (operation && *operation && strcasecmp(operation, "open") != 0)
        return Result(SE_ERR_NOASSOC);
    if (parameters && *parameters)
        return Result(SE_ERR_ACCESSDENIED); // would be a command line
    if (!target || !*target)
        return Result(SE_ERR_FNF);
    std::string url;
    if (HasPrefixNoCase(target, "http://") || HasPrefixNoCase(target, "https://")) {
        const QUrl parsed(QString::fromUtf8(target), QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty())
            return Result(SE_ERR_FNF);
        url = parsed.toString(QUrl::FullyEncoded).toStdString();
    } else {
        // Only an existing regular file that is not a program, or an existing folder.
        struct stat info {};
        // The path must be absolute, so the result does not depend on the current directory.
        if (target[0] != '/' || stat(target, &info) != 0)
            return Result(SE_ERR_FNF);
        const bool folder = S_ISDIR(info.st_mode);
        // Folders skip these tests because their execute bits only mean that they can be entered.
        // A file with mode 0644 passes, one with 0755 is refused.
        if (!folder) {
            if (!S_ISREG(info.st_mode))
                return Result(SE_ERR_ACCESSDENIED);
            if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 || IsLauncherFile(target))
                return Result(SE_ERR_ACCESSDENIED);
        }
        url = QUrl::fromLocalFile(QString::fromUtf8(target))
                  .toString(QUrl::FullyEncoded)
                  .toStdString();
    }
    return OpenUrl(url) ? Result(kShellExecuteSuccess) : Result(SE_ERR_NOASSOC);
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    std::string chosen;
    CModalRequest request;
    request.kind = EModalKind::FolderChooser;
    request.owner = info->hwndOwner;
    request.text = info->lpszTitle ? info->lpszTitle : "";
    request.type = info->ulFlags;
    // The callback is asked before either way of choosing, so an answerer sees the start folder
    // too.
    const std::string start = AskStartFolder(*info);
    if (!start.empty())
        request.paths.push_back(start);
    INT_PTR answer = 0;
    if (AnswerModal(request, &answer)) {
        // The answerer replaces paths with its choice (a list still holding only the start
        // folder means it chose that one).
        if (answer != IDOK || request.paths.empty() || request.paths.front().empty())
            return nullptr;
        chosen = request.paths.front();
    } else {
        QCoreApplication* app = QCoreApplication::instance();
        // The dialog is a widget, so it needs a full QApplication and must run on that
        // application's thread.
        if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread())
            return nullptr;
        const QString folder = QFileDialog::getExistingDirectory(
            nullptr, QString::fromUtf8(request.text.c_str()), QString::fromStdString(start));
        if (folder.isEmpty())
            return nullptr;
        chosen = folder.toStdString();
    }
    if (info->pszDisplayName) {
        // Takes the last part of the path, "docs" for "/home/docs". A path that ends in a slash,
        // such as "/", is kept whole.
        const size_t slash = chosen.find_last_of('/');
        std::string name = (slash == std::string::npos || slash + 1 == chosen.size())
                               ? chosen
                               : chosen.substr(slash + 1);
        // The caller's buffer is taken to hold MAX_PATH bytes, so a longer name is cut to leave
        // room for the terminator.
        if (name.size() >= MAX_PATH)
            name.resize(MAX_PATH - 1);
        std::memcpy(info->pszDisplayName, name.c_str(), name.size() + 1);
    }
    return new ITEMIDLIST{chosen};
}

std::string KtGetPathFromIDList(LPCITEMIDLIST list) { return list ? list->path : std::string(); }

BOOL SHGetPathFromIDListEx(LPCITEMIDLIST list, char* path, DWORD size, int)
{
    if (!path || size == 0)
        return FALSE;
    // Set first, so that a failure after this point leaves an empty string.
    path[0] = 0;
    // The size includes the terminator: 259 bytes fit into 260, while 260 fail. A path that is too
    // long is refused, not shortened.
    if (!list || list->path.size() >= size)
        return FALSE;
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, char* path)
{
    return SHGetPathFromIDListEx(list, path, MAX_PATH, 0);
}

void ILFree(LPITEMIDLIST list) { delete list; }

// Keeps its own copy of the paths. The handle stays valid until DragFinish.
HDROP KtCreateDropHandle(const std::vector<std::string>& paths)
{
    auto* drop = new SDrop{paths};
    std::lock_guard<std::mutex> lock(DropGuard());
    LiveDrops().insert(drop);
    return reinterpret_cast<HDROP>(drop);
}

UINT DragQueryFileA(HDROP handle, UINT index, char* buffer, UINT size)
{
    auto* drop = reinterpret_cast<SDrop*>(handle);
    // Held until the copy is finished, so that DragFinish on another thread cannot delete the
    // paths while they are being read.
    std::lock_guard<std::mutex> lock(DropGuard());
    if (!drop || LiveDrops().count(drop) == 0)
        return 0;
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    // Without a buffer the result is the length without the terminator, so the caller must
    // allocate one byte more.
    if (!buffer)
        return static_cast<UINT>(path.size());
    // Returns here because size - 1 below would wrap around to a huge number.
    if (size == 0)
        return 0;
    // A path of 10 bytes with a size of 5 gives 4 bytes and a terminator, and 4 is returned.
    const size_t take = path.size() < size - 1 ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), take);
    buffer[take] = 0;
    return static_cast<UINT>(take);
}

void DragFinish(HDROP handle)
{
    auto* drop = reinterpret_cast<SDrop*>(handle);
    {
        std::lock_guard<std::mutex> lock(DropGuard());
        // Only the call that removes the handle from the set goes on to delete it, so finishing
        // the same handle twice does nothing the second time.
        if (!drop || LiveDrops().erase(drop) == 0)
            return;
    }
    delete drop;
}
