/*
 * Turns the filters a caller has added into the filter string and default extension of a Windows
 * file dialog, runs it modally and keeps the result. Filters have to be added before a prompt,
 * because Run reads them while it builds the dialog. A confirmed prompt appends its paths to those
 * of earlier prompts, so after a second one a caller finds the new paths behind the old count.
 */
#include "appkit/CFilePrompter.h"

#include <string>

#include "platform/mfc/CFileDialog.h"
#include "sysutil/UFileUtils.h"

namespace {
struct SFilter {
    CString pattern;
    CString description;
};
struct SChosen {
    CString path;
    CString extension;
};
} // namespace

CFilePrompter::CFilePrompter(CRegistry* registry) : mRegistry(registry) {}

// The lists hold plain pointers; the cast back to the real type is what lets the CString members
// be destroyed.
CFilePrompter::~CFilePrompter()
{
    for (int i = 0; i < mFilters.GetItemCount(); ++i)
        delete static_cast<SFilter*>(mFilters.GetAt(i));
    for (int i = 0; i < mChosen.GetItemCount(); ++i)
        delete static_cast<SChosen*>(mChosen.GetAt(i));
}

void CFilePrompter::AddFilter(const char* pattern, const char* description)
{
    auto* filter = new SFilter;
    filter->pattern = pattern ? pattern : "";
    // Looks at the start of the text alone: "avi;*.mpg" becomes "*.avi;*.mpg", while a later
    // pattern has to bring its own "*.". An empty pattern becomes "*.".
    if (filter->pattern.IsEmpty() || filter->pattern[0] != '*')
        filter->pattern = CString("*.") + filter->pattern;
    filter->description = description ? description : "";
    mFilters.Add(filter);
}

CString CFilePrompter::GetFilterText(bool withAllFiles) const
{
    CString text;
    for (int i = 0; i < mFilters.GetItemCount(); ++i) {
        const auto* filter = static_cast<const SFilter*>(mFilters.GetAt(i));
        text += filter->description + "|" + filter->pattern + "|";
    }
    if (withAllFiles)
        text += "All Files|*.*|";
    // Each filter already ends in '|', so this one makes the double bar that closes the list:
    // "Video|*.avi||".
    if (!text.IsEmpty())
        text += "|";
    return text;
}

CString CFilePrompter::GetDefaultExtension() const
{
    if (mFilters.GetItemCount() == 0)
        return CString();
    const std::string pattern = static_cast<const SFilter*>(mFilters.GetAt(0))->pattern.GetString();
    // The first of the patterns, without its "*." prefix: the dialog adds a dot itself.
    std::string first = pattern.substr(0, pattern.find(';'));
    if (first.rfind("*.", 0) == 0)
        first.erase(0, 2);
    // "*.jpg;*.jpeg" has become "jpg" here, but "*.*" leaves "*", which is no extension to append
    // to a name.
    if (first.find_first_of("*?") != std::string::npos)
        return CString();
    return CString(first.c_str());
}

bool CFilePrompter::Run(bool open, bool multiple)
{
    const bool haveFilters = mFilters.GetItemCount() > 0;
    const CString filter = GetFilterText(open);
    const CString extension = GetDefaultExtension();
    DWORD flags =
        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | (open ? OFN_FILEMUSTEXIST : OFN_PATHMUSTEXIST);
    if (open && multiple)
        flags |= OFN_ALLOWMULTISELECT;
    const char* initialName =
        !open && haveFilters && !mDefaultName.IsEmpty() ? mDefaultName.GetString() : nullptr;
    CFileDialog dialog(open ? TRUE : FALSE, extension.IsEmpty() ? nullptr : extension.GetString(),
                       initialName, flags, filter.IsEmpty() ? nullptr : filter.GetString());
    dialog.m_ofn.lpstrTitle = open ? "Open File" : "Save File";
    // The dialog counts filters from 1, so without a registry value the first one is preselected.
    dialog.m_ofn.nFilterIndex = !haveFilters ? 0 : mRegistry ? mRegistry->GetValue(1) : 1;
    // Cancelling returns before a path is added or the filter index is stored.
    if (dialog.DoModal() != IDOK)
        return false;
    for (const std::string& path : dialog.GetPaths()) {
        auto* chosen = new SChosen;
        chosen->path = path.c_str();
        chosen->extension = UFileUtils::GetFileExtension(path.c_str());
        mChosen.Add(chosen);
    }
    if (mRegistry)
        mRegistry->SetValue(dialog.m_ofn.nFilterIndex);
    return true;
}

bool CFilePrompter::PromptSaveAs() { return Run(false, false); }

bool CFilePrompter::PromptOpen(bool multiple) { return Run(true, multiple); }

CString CFilePrompter::GetFile(int index, CString& extension) const
{
    const auto* chosen = static_cast<const SChosen*>(mChosen.GetAt(index));
    if (!chosen) {
        extension = "";
        return CString();
    }
    extension = chosen->extension;
    return chosen->path;
}
