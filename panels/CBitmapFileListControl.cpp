/*
 * Shows the slides of a slide show as rows and edits the show from the list. Picked and dropped
 * paths both pass through Import, which sends files to AddFile and gathers the failures for one
 * message. Remove and the two moves start from CollectSelected and change the show itself; the
 * moves then select rows by slide index, so row and slide order must agree. RemoveSlide leaves the
 * slide object alive: Remove and Clear delete it afterwards, while the moves insert it again.
 */
#include "panels/CBitmapFileListControl.h"
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include "appkit/CDropFileList.h"
#include "appkit/CFilePrompter.h"
#include "appkit/CPath.h"
#include "appkit/CRegistry.h"
#include "media/CSlideShow.h"
#include "panels/StWaitCursor.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageMap.h"
#include "sysutil/UFileUtils.h"

const char* const CBitmapFileListControl::kRejectedFiles =
    "The following files are not recognizable images:\n";

BEGIN_MESSAGE_MAP(CBitmapFileListControl, CObjectListControl)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CBitmapFileListControl::CBitmapFileListControl() = default;

CBitmapFileListControl::~CBitmapFileListControl() = default;

CSlideShow* CBitmapFileListControl::GetSlideShow()
{
    // Null when the list shows no object or one of another type; the editing methods test for this
    // before they touch the show.
    return dynamic_cast<CSlideShow*>(GetObjectA());
}

void CBitmapFileListControl::CreateListHeaders()
{
    InsertColumn(0, "File", LVCFMT_LEFT, 160);
    InsertColumn(1, "Path", LVCFMT_LEFT, 360);
}

unsigned CBitmapFileListControl::GetImageListResource(int& width, int& height)
{
    // The strip must offer the indexes 0 to 2, which GetObjectImage returns.
    width = 16;
    height = 16;
    return 11034;
}

CString CBitmapFileListControl::GetObjectText(CPersistObject* object, int column, bool forToolTip)
{
    auto* slide = dynamic_cast<CSlideInfo*>(object);
    if (slide == nullptr)
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    switch (column) {
    case 0:
        return slide->GetImageFile().GetFileNameOnly();
    case 1:
        return UFileUtils::GetPathOnly(slide->GetImageFile().GetFilePath());
    default:
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    }
}

long CBitmapFileListControl::GetObjectImage(CPersistObject* object)
{
    auto* slide = dynamic_cast<CSlideInfo*>(object);
    if (slide == nullptr)
        return 0;
    CString extension = UFileUtils::GetFileExtension(slide->GetImageFile().GetFilePath());
    // Lowered so that PHOTO.JPG compares as jpg and gets image 2. Other extensions, bmp included,
    // end at 0.
    extension.MakeLower();
    if (extension == "gif")
        return 1;
    if (extension == "jpg" || extension == "jpeg" || extension == "jfif")
        return 2;
    return 0;
}

CPersistList* CBitmapFileListControl::GetList(CPersistObject* object)
{
    auto* show = dynamic_cast<CSlideShow*>(object);
    return show != nullptr ? show->GetSlides() : nullptr;
}

bool CBitmapFileListControl::AddFile(const char* path)
{
    CSlideShow* show = GetSlideShow();
    // Loading is the test for a usable picture. The slide is made only after it, so a failure
    // leaves nothing to undo.
    if (show == nullptr || path == nullptr || !mLoader.Load(path))
        return false;
    auto* slide = new CSlideInfo();
    slide->GetImageFile().SetFilePath(path);
    slide->SetWidth(static_cast<USHORT>(mLoader.GetWidth()));
    // A bitmap height can be negative when the rows run top down; -480 is stored as 480.
    slide->SetHeight(static_cast<USHORT>(std::abs(mLoader.GetHeight())));
    show->AddSlide(slide);
    mLoader.Detach();
    return true;
}

void CBitmapFileListControl::Import(CPath* path, CPointerList& rejected)
{
    if (path == nullptr)
        return;
    if (!path->IsDir()) {
        if (!AddFile(path->GetFilePath()))
            rejected.Add(path);
        return;
    }
    // A path that claims to be a folder but is no CDirectoryPath is passed over without being
    // reported.
    auto* directory = dynamic_cast<CDirectoryPath*>(path);
    if (directory == nullptr)
        return;
    for (int i = 0; i < directory->GetPathCount(); ++i)
        Import(directory->GetPath(i), rejected);
}

void CBitmapFileListControl::Add()
{
    CWnd* top = GetTopLevelParent();
    if (top != nullptr)
        top->LockWindowUpdate();
    CRegistry registry("Open", "Graph Type");
    CFilePrompter prompter(&registry);
    prompter.AddFilter("*.bmp", "Windows Bitmap (*.bmp)");
    prompter.AddFilter("*.jpg;*.jpeg;*.jfif", "JPEG Interchange Format(*.jpg;*.jpeg;*.jfif)");
    prompter.AddFilter("*.gif", "Graphic Interchange Format(*.gif)");
    const bool chosen = prompter.PromptOpen(true);
    // Unlocked before the cancel test, so that both outcomes release the window.
    if (top != nullptr)
        top->UnlockWindowUpdate();
    if (!chosen)
        return;
    StWaitCursor wait;
    // The rejected list borrows these paths, so they must live until the message has been shown.
    // Holding them by unique_ptr keeps each object at its address while the vector grows.
    std::vector<std::unique_ptr<CFilePath>> paths;
    CPointerList rejected;
    for (int i = 0; i < prompter.GetSelectedCount(); ++i) {
        CString extension;
        paths.push_back(std::make_unique<CFilePath>());
        paths.back()->SetFilePath(prompter.GetFile(i, extension));
        Import(paths.back().get(), rejected);
    }
    InformRejectedFiles(&rejected);
}

void CBitmapFileListControl::AddDroppedPaths(CDropFileList& dropped)
{
    StWaitCursor wait;
    CPointerList rejected;
    for (int i = 0; i < dropped.GetPathCount(); ++i)
        Import(dropped.GetPath(i), rejected);
    InformRejectedFiles(&rejected);
}

void CBitmapFileListControl::OnDropFiles(HDROP drop)
{
    {
        // The rejected paths point into this list, so AddDroppedPaths reports them before the
        // scope ends and destroys it.
        CDropFileList dropped(drop);
        AddDroppedPaths(dropped);
    }
    Default();
}

void CBitmapFileListControl::InformRejectedFiles(CPointerList* rejected)
{
    if (rejected == nullptr || rejected->GetItemCount() == 0)
        return;
    CString text = kRejectedFiles;
    for (int i = 0; i < rejected->GetItemCount(); ++i) {
        text += "\t";
        // The list holds untyped pointers. The cast fits because Import adds CPath*; other callers
        // must add that same type.
        text += UFileUtils::GetFileNameOnly(static_cast<CPath*>(rejected->GetAt(i))->GetFilePath());
        text += "\n";
    }
    AfxMessageBox(text, MB_OK);
}

void CBitmapFileListControl::CollectSelected(CPointerList& selected)
{
    // Without a window there is no selection; the list stays empty and the callers change nothing.
    if (GetSafeHwnd() == nullptr)
        return;
    // The selection is walked from the top row down, and both moves rely on that order to keep the
    // block in sequence.
    for (POSITION pos = GetFirstSelectedItemPosition(); pos != nullptr;) {
        CObjectDisplay* display = GetListDisplay(GetNextSelectedItem(pos));
        if (auto* slide =
                display != nullptr ? dynamic_cast<CSlideInfo*>(display->GetObjectA()) : nullptr)
            selected.Add(slide);
    }
}

void CBitmapFileListControl::Remove()
{
    CSlideShow* show = GetSlideShow();
    if (show == nullptr)
        return;
    // The slides first, then the removals: each removal renumbers the rows.
    CPointerList selected;
    CollectSelected(selected);
    for (int i = 0; i < selected.GetItemCount(); ++i) {
        auto* slide = static_cast<CSlideInfo*>(selected.GetAt(i));
        show->RemoveSlide(slide);
        delete slide;
    }
}

void CBitmapFileListControl::Clear()
{
    CSlideShow* show = GetSlideShow();
    SelectAll(false);
    if (show == nullptr)
        return;
    // Back to front, so that a removal does not shift the indexes still to be visited.
    for (int i = show->GetSlideCount() - 1; i >= 0; --i) {
        CSlideInfo* slide = show->GetSlide(i);
        show->RemoveSlide(slide);
        delete slide;
    }
}

void CBitmapFileListControl::MoveUp()
{
    CSlideShow* show = GetSlideShow();
    if (show == nullptr)
        return;
    CPointerList selected;
    CollectSelected(selected);
    if (selected.GetItemCount() == 0)
        return;
    // Starts above the valid indexes, so the first selected slide replaces it; the loop leaves the
    // topmost index.
    int top = show->GetSlideCount();
    for (int i = 0; i < selected.GetItemCount(); ++i)
        top = std::min(top, show->GetSlideIndex(static_cast<CSlideInfo*>(selected.GetAt(i))));
    if (top <= 0)
        return;
    SelectAll(false);
    for (int i = 0; i < selected.GetItemCount(); ++i)
        show->RemoveSlide(static_cast<CSlideInfo*>(selected.GetAt(i)));
    // Inserting in reverse at one fixed index restores the order. In A B C D with B and D
    // selected, top is 1 and the removal leaves A C; D goes to 0, then B to 0, giving B D A C.
    // Gaps in the selection close.
    for (int i = selected.GetItemCount() - 1; i >= 0; --i) {
        auto* slide = static_cast<CSlideInfo*>(selected.GetAt(i));
        show->AddSlideAt(slide, top - 1);
        SetItemState(show->GetSlideIndex(slide), LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CBitmapFileListControl::MoveDown()
{
    CSlideShow* show = GetSlideShow();
    if (show == nullptr)
        return;
    CPointerList selected;
    CollectSelected(selected);
    if (selected.GetItemCount() == 0)
        return;
    int bottom = -1;
    for (int i = 0; i < selected.GetItemCount(); ++i)
        bottom = std::max(bottom, show->GetSlideIndex(static_cast<CSlideInfo*>(selected.GetAt(i))));
    if (bottom < 0 || bottom >= show->GetSlideCount() - 1)
        return;
    // The slide below the block is the anchor. It is held by pointer because the removals change
    // its index.
    CSlideInfo* next = show->GetSlide(bottom + 1);
    SelectAll(false);
    for (int i = 0; i < selected.GetItemCount(); ++i)
        show->RemoveSlide(static_cast<CSlideInfo*>(selected.GetAt(i)));
    for (int i = 0; i < selected.GetItemCount(); ++i) {
        auto* slide = static_cast<CSlideInfo*>(selected.GetAt(i));
        // The anchor keeps its index while slides go in behind it, so i keeps the order. In A B C
        // D with A and C selected, the anchor is D; the removal leaves B D, A goes to 2 and C to
        // 3, giving B D A C.
        show->AddSlideAt(slide, show->GetSlideIndex(next) + 1 + i);
        SetItemState(show->GetSlideIndex(slide), LVIS_SELECTED, LVIS_SELECTED);
    }
}
