/*
 * Keeps three things in step: the splitter type stored in the held CVideoType, the selection in
 * the type list, and which settings panels are visible. Two constant tables, one per mode, tie a
 * list position to a type and a summary word, and the lookups in both directions go through them.
 * A choice in the list travels through EnterSplitterType into the object, while a change notice
 * from the object comes back through Respond into ReflectSplitterType. The list has to be filled
 * before a type can be selected in it, which is the order Refresh follows.
 */
#include "panels/CVideoTypeController.h"

#include <iterator>

#include "core/UStringBuffer.h"
#include "panels/CCodecPanels.h"
#include "panels/UControllerUtils.h"

namespace {

struct TypeItem {
    const char* text; // null: a type with an index but no list item
    ESplitterType type;
    const char* summary;
};
constexpr TypeItem kVideoTypes[] = {
    {"AVI - Audio Video Interleave", kSplitterAvi, "AVI"},
    {"WMV - Windows Media Video", kSplitterWindowsMedia, "WMV"},
};
// The entry without text has to stay last: the list skips it, so an entry after it would sit one
// position lower in the list than in the table. The combo must also keep insertion order, which
// one with the CBS_SORT style would not.
constexpr TypeItem kAudioTypes[] = {
    {"WAV", kSplitterWav, "WAV"},
    {"MP3 - MPEG Layer3", kSplitterMpeg1, "MP3"},
    {"WMA - Windows Media Audio", kSplitterWindowsMedia, "WMA"},
    {"AVI (Audio Only)", kSplitterAvi, "AVI"},
    {nullptr, static_cast<ESplitterType>(1000), "OGG"},
};

template <size_t N>
int FindType(const TypeItem (&items)[N], ESplitterType type)
{
    for (size_t i = 0; i < N; ++i)
        if (items[i].type == type)
            return static_cast<int>(i);
    return -1;
}

void ShowPanel(CWnd* panel, bool show)
{
    // A panel can be set before its window exists, and ShowWindow needs the handle.
    if (panel && panel->m_hWnd)
        panel->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

void CVideoTypeController::SetExpandPanels(CExpandPanel* videoExpand, CVideoCodecPanel* videoCodec,
                                           CExpandPanel* audioExpand, CAudioCodecPanel* audioCodec,
                                           CWindowsMediaPanel* windowsMedia)
{
    mVideoExpand = videoExpand;
    mVideoCodec = videoCodec;
    mAudioExpand = audioExpand;
    mAudioCodec = audioCodec;
    mWindowsMedia = windowsMedia;
}

// Leaves the two expand panels as they were. Like SetExpandPanels it only stores pointers;
// visibility follows at the next ReflectSplitterType.
void CVideoTypeController::SetWindows(CAudioCodecPanel* audioCodec,
                                      CWindowsMediaPanel* windowsMedia)
{
    mAudioCodec = audioCodec;
    mWindowsMedia = windowsMedia;
}

void CVideoTypeController::SetVideoType(CVideoType* type)
{
    // Setting the type already held skips the refresh. With null the list is refilled, but
    // ReflectSplitterType returns at once, so no item is selected and the panels stay as they
    // were.
    if (UControllerUtils::Swap(this, mVideoType, type))
        Refresh();
}

// One type can have different positions: kSplitterWindowsMedia is 1 in video mode and 2 in audio
// mode.
int CVideoTypeController::IndexOfType(bool audioMode, ESplitterType type)
{
    return audioMode ? FindType(kAudioTypes, type) : FindType(kVideoTypes, type);
}

int CVideoTypeController::TypeOfIndex(bool audioMode, int index)
{
    // GetCurSel reports a missing selection as CB_ERR, which is -1, so that case ends here.
    if (index < 0)
        return -1;
    if (audioMode)
        return index < static_cast<int>(std::size(kAudioTypes)) ? kAudioTypes[index].type : -1;
    return index < static_cast<int>(std::size(kVideoTypes)) ? kVideoTypes[index].type : -1;
}

void CVideoTypeController::PopulateSplitterTypeCombo()
{
    if (!mFileType || !mFileType->m_hWnd)
        return;
    mFileType->ResetContent();
    if (mAudioMode) {
        for (const TypeItem& item : kAudioTypes)
            if (item.text)
                mFileType->AddString(item.text);
    } else {
        for (const TypeItem& item : kVideoTypes)
            mFileType->AddString(item.text);
    }
}

void CVideoTypeController::ReflectSplitterType()
{
    if (!mVideoType)
        return;
    const ESplitterType type = mVideoType->GetSplitterType();
    const int index = IndexOfType(mAudioMode, type);
    // The count test is for the entry without text: in audio mode its index is 4 while the list
    // holds items 0 to 3, so the selection is left alone.
    if (index >= 0 && mFileType && mFileType->m_hWnd && index < mFileType->GetCount())
        mFileType->SetCurSel(index);
    if (mAudioCodec)
        mAudioCodec->SetSplitterType(type);
    if (mAudioMode) {
        ShowPanel(mAudioCodec, type != kSplitterWindowsMedia);
    } else {
        ShowPanel(mVideoExpand, type == kSplitterAvi);
        ShowPanel(mAudioExpand, type == kSplitterAvi);
    }
    ShowPanel(mWindowsMedia, type == kSplitterWindowsMedia);
}

void CVideoTypeController::EnterSplitterType()
{
    if (!mVideoType || !mFileType || !mFileType->m_hWnd)
        return;
    const int type = TypeOfIndex(mAudioMode, mFileType->GetCurSel());
    if (type >= 0)
        mVideoType->SetSplitterType(static_cast<ESplitterType>(type));
    // Runs even when the list gave no type, so that the panels and the selection return to what
    // the object holds.
    ReflectSplitterType();
}

void CVideoTypeController::Refresh()
{
    PopulateSplitterTypeCombo();
    ReflectSplitterType();
}

char* CVideoTypeController::GetText(bool& ok)
{
    if (!mVideoType)
        return UStringBuffer::Text("");
    const ESplitterType type = mVideoType->GetSplitterType();
    const int index = IndexOfType(mAudioMode, type);
    if (index < 0)
        return UStringBuffer::Text("");
    CString text = mAudioMode ? kAudioTypes[index].summary : kVideoTypes[index].summary;
    const bool windowsMedia =
        type == kSplitterWindowsMedia || (mAudioMode && type == kAudioTypes[4].type);
    CPanel* detail = nullptr;
    if (windowsMedia)
        detail = mWindowsMedia;
    else
        detail = mAudioMode ? static_cast<CPanel*>(mAudioCodec) : mVideoCodec;
    // Without a panel the summary is the bare word, such as "AVI", and ok keeps the caller's
    // value.
    if (detail) {
        text += " ";
        text += detail->GetDetailedText(ok);
    }
    return UStringBuffer::Text(text);
}

bool CVideoTypeController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    if (what == msgMediaInfoSplitterTypeChanged) {
        ReflectSplitterType();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CVideoTypeController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The pointer is only cleared, without RemoveListener, because the broadcaster is going away.
    // The message still goes on to the base class.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mVideoType);
    return CListener::ListenToMessage(message, data1, data2);
}
