/*
 * Lets a panel choose a video compressor and its quality, and open the compressor's dialogs. The
 * offered names depend on both the system's compressors and the current splitter type, so changing
 * the codec object or the type refreshes everything. Changes to the codec come back through
 * Respond and redraw one setting; EnterVideoCodec and EnterQuality write to the codec and redraw
 * the stored value if it refuses. The codec is identified throughout by its display name, which
 * selects the combo row and finds the dialogs.
 */
#include "panels/CVideoCodecController.h"

#include "core/UStringBuffer.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/wrappers/UFilterUtils.h"
#include "panels/UControllerUtils.h"

void CVideoCodecController::SetControls(CComboBox* compressor, CButton* about, CButton* settings,
                                        CSliderCtrl* quality)
{
    mCompressor = compressor;
    mAbout = about;
    mSettings = settings;
    mQuality = quality;
    // An MFC control object can exist without its window, so the handle is tested as well as the
    // pointer before a message is sent.
    if (mQuality && mQuality->m_hWnd)
        mQuality->SetRange(0, 100);
}

void CVideoCodecController::SetVideoCodec(CVideoCodec* codec)
{
    if (UControllerUtils::Swap(this, mVideoCodec, codec))
        Refresh();
}

void CVideoCodecController::SetSplitterType(ESplitterType type)
{
    // Rebuilding the list and asking about the dialogs is costly, so an unchanged type ends here.
    if (type == mSplitterType)
        return;
    mSplitterType = type;
    Refresh();
}

void CVideoCodecController::PopulateVideoCodecCombo()
{
    if (!mCompressor || !mCompressor->m_hWnd)
        return;
    // Emptied before the next test, so that without a system or a codec the combo offers nothing
    // instead of old names.
    mCompressor->ResetContent();
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (!system || !mVideoCodec)
        return;
    for (int i = 0; i < system->GetVideoCompressorCount(); ++i) {
        CVideoCompressor* compressor = system->GetVideoCompressor(i);
        // Only compressors reported as supported for the current splitter type are offered. Rows
        // can therefore differ from system indexes, which is why the choice is read back as text
        // and not by row number.
        if (compressor && compressor->GetMuxSupport(mSplitterType) == kMuxSupported)
            mCompressor->AddString(compressor->GetDisplayName());
    }
}

void CVideoCodecController::ReflectVideoCodec()
{
    if (!mVideoCodec)
        return;
    const CString name = mVideoCodec->GetDisplayName();
    if (CDirectShowSystem::sSystem)
        UControllerUtils::SelectText(mCompressor, name, false);
    // Each question creates and releases a compressor filter.
    UControllerUtils::Show(mAbout, UFilterUtils::HasAboutDialog(name));
    UControllerUtils::Show(mSettings, UFilterUtils::HasSettingDialog(name));
}

void CVideoCodecController::ReflectQuality()
{
    if (mVideoCodec && mQuality && mQuality->m_hWnd)
        mQuality->SetPos(mVideoCodec->GetQuality());
}

void CVideoCodecController::EnterVideoCodec()
{
    if (!mCompressor || !mCompressor->m_hWnd || !CDirectShowSystem::sSystem || !mVideoCodec)
        return;
    // The name is stored as selected. A refusal brings back the stored name together with the
    // matching state of the two dialog buttons.
    if (!mVideoCodec->SetDisplayName(UControllerUtils::GetSelectedText(mCompressor)))
        ReflectVideoCodec();
}

void CVideoCodecController::EnterQuality()
{
    if (!mVideoCodec || !mQuality || !mQuality->m_hWnd)
        return;
    int position = mQuality->GetPos();
    // Limits the value to the slider's range, so -5 becomes 0 and 140 becomes 100, and the result
    // fits the unsigned char below.
    position = position < 0 ? 0 : (position > 100 ? 100 : position);
    if (!mVideoCodec->SetQuality(static_cast<unsigned char>(position)))
        ReflectQuality();
}

void CVideoCodecController::ShowAboutDialog()
{
    // The dialog is for the stored codec, not for a combo choice that has not been entered yet.
    if (mVideoCodec)
        UFilterUtils::PromptVideoAbout(mVideoCodec->GetDisplayName());
}

void CVideoCodecController::ShowSettingsDialog()
{
    if (mVideoCodec)
        UFilterUtils::PromptVideoSetting(mVideoCodec->GetDisplayName());
}

void CVideoCodecController::Refresh()
{
    // Filling empties the combo, so the codec's name must be selected after it.
    PopulateVideoCodecCombo();
    ReflectVideoCodec();
    ReflectQuality();
}

void CVideoCodecController::EnableControls(bool enable)
{
    // Enabling is separate from showing: ReflectVideoCodec may still hide the two buttons for a
    // codec without such dialogs.
    UControllerUtils::Enable(mCompressor, enable);
    UControllerUtils::Enable(mAbout, enable);
    UControllerUtils::Enable(mSettings, enable);
    UControllerUtils::Enable(mQuality, enable);
}

void CVideoCodecController::Enable()
{
    // The refresh brings the controls up to date with the codec as they come back into use.
    EnableControls(true);
    Refresh();
}

void CVideoCodecController::Disable() { EnableControls(false); }

char* CVideoCodecController::GetText(bool&)
{
    // Without a codec the text is empty. The bool parameter is unnamed and so is not written.
    return UStringBuffer::Text(mVideoCodec ? mVideoCodec->GetDisplayName() : CString());
}

bool CVideoCodecController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                    LONG_PTR value2)
{
    // The two messages are kept apart so that moving the quality does not repeat the dialog
    // questions, which create compressor filters.
    switch (what) {
    case msgVideoCodecDisplayNameChanged:
        ReflectVideoCodec();
        return true;
    case msgVideoCodecQualityChanged:
        ReflectQuality();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CVideoCodecController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Once the codec is forgotten, the null tests make the Reflect, Enter and dialog methods do
    // nothing until a new codec is set.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mVideoCodec);
    return CListener::ListenToMessage(message, data1, data2);
}
