// File choosers through the modal hook or Qt's file dialog.
#include "platform/mfc/CFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <cstring>

#include "platform/mfc/CWinApp.h"
#include "platform/user/ModalHook.h"

// Runs one open or save choice and keeps its result for later queries. The constructor fills m_ofn
// with pointers into the object's own strings, and the caller may change those fields until
// DoModal reads them. DoModal turns them into a request, takes the answer from the modal hook or
// from Qt, and puts the paths in m_paths. StoreResult then copies the choice back into the
// caller-visible buffer, while the getters read m_paths alone, so they give empty results before a
// successful DoModal and after a cancelled one.
IMPLEMENT_DYNAMIC(CFileDialog, CObject)

namespace {
constexpr DWORD kDefaultFileBuffer = 4096;

// A path without a slash comes back whole, and one that ends in a slash gives an empty string.
std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd)
{
    if (lpszFilter != nullptr) {
        m_filter = lpszFilter;
        // "Text|*.txt||" becomes "Text\0*.txt\0\0", the form lpstrFilter needs.
        for (char& c : m_filter)
            if (c == '|')
                c = '\0';
        // This also closes a filter given without its final bars: "Text|*.txt" gets one zero here,
        // and the string's own terminator supplies the empty part.
        m_filter.push_back('\0'); // the list ends with an empty part
    }
    if (lpszDefExt != nullptr)
        m_defExt = lpszDefExt;
    // The buffer starts as all zeros and the copy stops one byte short of its end, so a name of
    // 4096 characters or more is cut to 4095 and still ends in a zero.
    m_fileName.assign(kDefaultFileBuffer, '\0');
    if (lpszFileName != nullptr)
        std::strncpy(m_fileName.data(), lpszFileName, m_fileName.size() - 1);
    m_ofn.lStructSize = sizeof(m_ofn);
    // These pointers borrow from m_filter, m_fileName and m_defExt, so those strings must not be
    // resized or reassigned while m_ofn refers to them.
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileName.size());
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
}

// Walks the zero-separated list two strings at a time, stepping over each terminator with size() +
// 1. It reads m_ofn.lpstrFilter, not m_filter, so a filter the caller has put there counts. A null
// or empty list gives no pairs.
std::vector<std::pair<std::string, std::string>> CFileDialog::FilterPairs() const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const char* p = m_ofn.lpstrFilter;
    while (p != nullptr && *p != '\0') {
        std::string description = p;
        p += description.size() + 1;
        if (*p == '\0')
            break; // a description without its pattern ends the list
        std::string pattern = p;
        p += pattern.size() + 1;
        pairs.emplace_back(std::move(description), std::move(pattern));
    }
    return pairs;
}

INT_PTR CFileDialog::DoModal()
{
    // Dropping the old choice first means a cancelled second run doesn't leave the paths of the
    // first one behind.
    m_paths.clear();
    const auto pairs = FilterPairs();
    const std::string initial = m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : "";
    CModalRequest request;
    request.kind = m_bOpenFileDialog ? EModalKind::FileOpen : EModalKind::FileSave;
    // The owner is the first found of m_ofn.hwndOwner, the parent given to the constructor and the
    // main window. It goes to the hook only; the Qt dialogs below get no parent.
    HWND owner = m_ofn.hwndOwner;
    if (owner == nullptr && m_pParentWnd != nullptr)
        owner = m_pParentWnd->m_hWnd;
    if (owner == nullptr) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    request.owner = owner;
    request.text = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : "";
    request.type = m_ofn.Flags;
    // Two pairs become "Text|*.txt|All|*.*", with no bar at the end.
    for (size_t i = 0; i < pairs.size(); ++i)
        request.filter += (i == 0 ? "" : "|") + pairs[i].first + "|" + pairs[i].second;
    request.defaultExtension = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : "";
    // request.paths works both ways: it carries the starting name or folder in, and the chosen
    // paths out. An initial name wins over lpstrInitialDir.
    if (!initial.empty())
        request.paths.push_back(initial);
    else if (m_ofn.lpstrInitialDir != nullptr)
        request.paths.push_back(m_ofn.lpstrInitialDir);

    INT_PTR answer = IDCANCEL;
    std::vector<std::string> chosen;
    // When the hook answers, Qt is not asked, even if the answer is a cancel. With neither a hook
    // answer nor a QApplication, chosen stays empty and the result is IDCANCEL.
    if (AnswerModal(request, &answer)) {
        if (answer == IDOK)
            chosen = request.paths;
    } else if (QApplication::instance() != nullptr) {
        QStringList filters;
        // Qt wants the patterns in brackets and separated by spaces: "Source" with "*.cpp;*.h"
        // becomes "Source (*.cpp *.h)".
        for (const auto& [description, pattern] : pairs)
            filters << QString::fromUtf8(description) + " (" +
                           QString::fromUtf8(pattern).replace(';', ' ') + ")";
        // nFilterIndex counts from 1, so 0 and 1 both select the first filter; an index past the
        // end preselects none.
        const int index = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
        QString selected = index < filters.size() ? filters[index] : QString();
        QFileDialog::Options options;
        // Qt asks before overwriting by default, so a missing flag has to switch the question off.
        if ((m_ofn.Flags & OFN_OVERWRITEPROMPT) == 0)
            options |= QFileDialog::DontConfirmOverwrite;
        const QString title = QString::fromUtf8(request.text);
        const QString start =
            QString::fromUtf8(request.paths.empty() ? std::string() : request.paths.front());
        const QString filter = filters.join(";;");
        if (!m_bOpenFileDialog) {
            const QString path =
                QFileDialog::getSaveFileName(nullptr, title, start, filter, &selected, options);
            if (!path.isEmpty())
                chosen.push_back(path.toStdString());
        } else if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0) {
            for (const QString& path :
                 QFileDialog::getOpenFileNames(nullptr, title, start, filter, &selected, options))
                chosen.push_back(path.toStdString());
        } else {
            const QString path =
                QFileDialog::getOpenFileName(nullptr, title, start, filter, &selected, options);
            if (!path.isEmpty())
                chosen.push_back(path.toStdString());
        }
        // The filter is found again by its text, so of two identical entries the first is
        // reported. Text that matches none leaves nFilterIndex as it was.
        if (const int picked = static_cast<int>(filters.indexOf(selected)); picked >= 0)
            m_ofn.nFilterIndex = static_cast<DWORD>(picked + 1);
    }
    if (chosen.empty())
        return IDCANCEL;
    // Only the last component is searched for a dot: with "txt", "/a.b/report" becomes
    // "/a.b/report.txt", while "/a.b/report.bak" stays.
    if (!m_bOpenFileDialog && m_ofn.lpstrDefExt != nullptr && *m_ofn.lpstrDefExt != '\0') {
        // A saved name without an extension gets the default one, as the chooser adds it.
        for (std::string& path : chosen)
            if (LastComponent(path).find('.') == std::string::npos)
                path += std::string(".") + m_ofn.lpstrDefExt;
    }
    // StoreResult reads m_paths.front(), so m_paths must be filled, and not empty, before the
    // call.
    m_paths = std::move(chosen);
    StoreResult();
    return IDOK;
}

void CFileDialog::StoreResult()
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0)
        return;
    // One path: the path. Several: the folder, then each name, each ending in a zero, then a zero.
    std::string layout;
    if (m_paths.size() == 1) {
        layout = m_paths.front();
        layout.push_back('\0');
    } else {
        // The folder is taken from the first path alone, so this layout describes paths that share
        // one folder.
        const std::string folder = m_paths.front().substr(0, m_paths.front().find_last_of('/'));
        layout = folder;
        layout.push_back('\0');
        for (const std::string& path : m_paths) {
            layout += LastComponent(path);
            layout.push_back('\0');
        }
    }
    layout.push_back('\0');
    // The size includes both closing zeros: "/d/a.txt" has 8 characters and needs 10 bytes.
    if (layout.size() > m_ofn.nMaxFile) {
        m_ofn.lpstrFile[0] = '\0'; // never a cut path: the object keeps the whole choice
        return;
    }
    std::memcpy(m_ofn.lpstrFile, layout.data(), layout.size());
    const std::string& first = m_paths.front();
    const size_t slash = first.find_last_of('/');
    // For "/d/a.txt" the name starts at offset 3 and the extension at 3 + 1 + 1 = 5. For several
    // paths in "/d" the offset is 2 + 1 = 3, the first name after the folder's zero, and
    // nFileExtension is 0.
    m_ofn.nFileOffset =
        static_cast<WORD>(m_paths.size() == 1 ? (slash == std::string::npos ? 0 : slash + 1)
                                              : first.substr(0, slash).size() + 1);
    const std::string name = LastComponent(first);
    const size_t dot = name.find_last_of('.');
    m_ofn.nFileExtension = static_cast<WORD>(
        m_paths.size() == 1 && dot != std::string::npos ? m_ofn.nFileOffset + dot + 1 : 0);
}

CString CFileDialog::GetPathName() const
{
    return m_paths.empty() ? CString() : CString(m_paths.front().c_str());
}

CString CFileDialog::GetFileName() const
{
    return m_paths.empty() ? CString() : CString(LastComponent(m_paths.front()).c_str());
}

// Only the last dot counts: "a.tar.gz" gives "gz" here and "a.tar" as its title.
CString CFileDialog::GetFileExt() const
{
    const std::string name = m_paths.empty() ? std::string() : LastComponent(m_paths.front());
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const
{
    const std::string name = m_paths.empty() ? std::string() : LastComponent(m_paths.front());
    return CString(name.substr(0, name.find_last_of('.')).c_str());
}

CString CFileDialog::GetFolderPath() const
{
    if (m_paths.empty())
        return CString();
    const size_t slash = m_paths.front().find_last_of('/');
    // A slash at index 0 is kept, so the folder of "/a.txt" is "/" and not empty.
    return CString(slash == std::string::npos
                       ? ""
                       : m_paths.front().substr(0, slash == 0 ? 1 : slash).c_str());
}

// A POSITION here is an index counted from 1 and cast to a pointer, which leaves null free to mean
// the end. It must never be dereferenced.
POSITION CFileDialog::GetStartPosition() const
{
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

// With two paths, position 1 returns the first and moves to 2; position 2 returns the second and
// becomes null. A null or out-of-range position gives an empty string and null.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const size_t index = reinterpret_cast<uintptr_t>(pos);
    if (index == 0 || index > m_paths.size()) {
        pos = nullptr;
        return CString();
    }
    pos = index < m_paths.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1))
                                 : nullptr;
    return CString(m_paths[index - 1].c_str());
}
