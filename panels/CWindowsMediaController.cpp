/*
 * Keeps a version list, a profile list and a label in step with the held CWmCodec. The profile
 * list depends on the codec's version, so a version change refills it before the profile is
 * selected again. User actions write to the codec, through the Enter methods, the selector or
 * StepTo, and the Reflect methods then show what the codec holds. Change notices from the codec
 * reach the same Reflect methods through Respond.
 */
#include "panels/CWindowsMediaController.h"

#include "appkit/CSelector.h"
#include "core/UStringBuffer.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CWmProfile.h"
#include "panels/UControllerUtils.h"

namespace {
bool Usable(const CWnd* control) { return control && control->m_hWnd; }
} // namespace

void CWindowsMediaController::SetControls(CComboBox* version, CComboBox* profile)
{
    mVersion = version;
    mProfile = profile;
}

void CWindowsMediaController::SetProfileControls(CStatic* profileLabel, CButton* select,
                                                 CButton* previous, CButton* next)
{
    mProfileLabel = profileLabel;
    mSelect = select;
    mPrevious = previous;
    mNext = next;
}

void CWindowsMediaController::SetWmCodec(CWmCodec* codec)
{
    if (UControllerUtils::Swap(this, mWmCodec, codec))
        Refresh();
}

void CWindowsMediaController::PopulateVersionCombo()
{
    if (!Usable(mVersion))
        return;
    // Emptied before the system is looked up, so without a system the list is blank instead of
    // showing old entries.
    mVersion->ResetContent();
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (!system)
        return;
    for (unsigned short version = 1; version <= 9; ++version)
        if (system->HasProfile(version))
            mVersion->AddString(UStringBuffer::Text(version));
}

void CWindowsMediaController::PopulateProfileCombo()
{
    if (!Usable(mProfile) || !mWmCodec)
        return;
    mProfile->ResetContent();
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (!system)
        return;
    for (int i = 0; i < system->GetProfileCount(); ++i) {
        const CWmProfile* profile = system->GetProfile(i);
        // The last test picks the mode: with mAudioOnly true a profile must have no video, with it
        // false the profile must have video. Sound is required in both modes.
        if (profile && profile->GetVersion() == mWmCodec->GetVersion() && profile->HasAudio() &&
            profile->HasVideo() != mAudioOnly)
            mProfile->AddString(profile->GetName());
    }
}

void CWindowsMediaController::ReflectVersion()
{
    // FindString matches by prefix, which is unambiguous here because the entries are the single
    // digits 1 to 9. A version not in the list gives -1, and SetCurSel then clears the selection.
    if (Usable(mVersion) && mWmCodec)
        mVersion->SetCurSel(mVersion->FindString(-1, UStringBuffer::Text(mWmCodec->GetVersion())));
    // Refilling drops the list's selection, so ReflectProfile has to come after it.
    PopulateProfileCombo();
    ReflectProfile();
}

void CWindowsMediaController::ReflectProfile()
{
    if (!mWmCodec)
        return;
    // A profile that is not in the list leaves the list without a selection, while the label still
    // shows its name.
    UControllerUtils::SelectText(mProfile, mWmCodec->GetProfile(), false);
    UControllerUtils::SetText(mProfileLabel, mWmCodec->GetProfile());
}

void CWindowsMediaController::EnterVersion()
{
    if (!Usable(mVersion) || !mWmCodec)
        return;
    long long version = 0;
    UControllerUtils::ReadLeadingInteger(UControllerUtils::GetSelectedText(mVersion), version);
    // The range is checked before the cast, which would otherwise turn 65537 into 1. Without a
    // selection the text is empty and version 0 is tried. When the value is out of range or
    // SetVersion returns false, the lists go back to the codec's state.
    if (version < 0 || version > 0xFFFF || !mWmCodec->SetVersion(static_cast<USHORT>(version)))
        ReflectVersion();
}

void CWindowsMediaController::EnterProfile()
{
    // When SetProfile returns false, the list is set back to the profile the codec holds.
    if (Usable(mProfile) && mWmCodec &&
        !mWmCodec->SetProfile(UControllerUtils::GetSelectedText(mProfile)))
        ReflectProfile();
}

void CWindowsMediaController::PromptProfile()
{
    if (!Usable(mProfile) || !mWmCodec)
        return;
    CSelector selector(nullptr);
    selector.SetTitle("Select Windows Media Profile");
    selector.SetPromptText("Please select a Windows Media profile from the list:");
    // The choices are copied from the profile list, so the selector offers just what
    // PopulateProfileCombo put there, with the codec's current profile marked.
    for (int i = 0; i < mProfile->GetCount(); ++i) {
        CString name;
        mProfile->GetLBText(i, name);
        selector.AddSelection(name, name == mWmCodec->GetProfile());
    }
    if (selector.Prompt() && mWmCodec->SetProfile(selector.GetResponseText()))
        ReflectProfile();
}

// Callers must have checked the list, the codec and the index. Only the codec is written here; the
// list's selection moves when ReflectProfile runs, and the next step counts from there.
void CWindowsMediaController::StepTo(int index)
{
    CString name;
    mProfile->GetLBText(index, name);
    if (mWmCodec->SetProfile(name))
        ReflectProfile();
}

void CWindowsMediaController::PreviousProfile()
{
    if (!mWmCodec || !Usable(mProfile))
        return;
    const int selected = mProfile->GetCurSel();
    if (selected > 0)
        StepTo(selected - 1);
}

void CWindowsMediaController::NextProfile()
{
    if (!mWmCodec || !Usable(mProfile))
        return;
    const int selected = mProfile->GetCurSel();
    // Without a selection GetCurSel gives -1 and no step is taken. In a list of 5 the last step
    // goes from 3 to 4; at 4 nothing happens, as there is no wrapping.
    if (selected >= 0 && selected + 1 < mProfile->GetCount())
        StepTo(selected + 1);
}

void CWindowsMediaController::Refresh()
{
    // The versions have to be in the list before ReflectVersion can select one.
    PopulateVersionCombo();
    PopulateProfileCombo();
    ReflectVersion();
    ReflectProfile();
}

char* CWindowsMediaController::GetText(bool&)
{
    return UStringBuffer::Text(mWmCodec ? mWmCodec->GetProfile().GetString() : "");
}

bool CWindowsMediaController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                      LONG_PTR value2)
{
    if (what == msgWmCodecVersionChanged) {
        ReflectVersion(); // rebuilds the profile list and shows the profile
        return true;
    }
    if (what == msgWmCodecProfileChanged) {
        ReflectProfile();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CWindowsMediaController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mWmCodec);
    return CListener::ListenToMessage(message, data1, data2);
}
