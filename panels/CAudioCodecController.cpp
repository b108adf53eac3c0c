/*
 * Keeps a set of dialog controls and one CAudioCodec in step. The Enter methods read a control and
 * write to the codec, the Populate methods refill a list from the compressor that GetCompressor
 * finds, and the Reflect methods show the codec's value. The Reflect methods form a chain from
 * display name through sample rate, channels and bits to bitrate, each calling the next. Respond
 * enters that chain at the setting that changed, and an Enter method whose value is refused enters
 * it too, to put the control back.
 */
#include "panels/CAudioCodecController.h"

#include <cstring>

#include "core/CPointerList.h"
#include "core/UStringBuffer.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CDirectShowSystem.h"
#include "panels/UControllerUtils.h"

namespace {

// The text serves both ways: it is shown in the list and matched by EnterSampleRate to get the
// rate back, so no two entries may share a text.
struct RateText {
    ULONG rate;
    const char* text;
};
// The rates with a text, in list order; 12000 is known but never offered.
constexpr RateText kRates[] = {
    {8000, CAudioCodecController::k8khzText},   {11025, CAudioCodecController::k11khzText},
    {12000, CAudioCodecController::k12khzText}, {16000, CAudioCodecController::k16khzText},
    {22050, CAudioCodecController::k22khzText}, {24000, CAudioCodecController::k24khzText},
    {32000, CAudioCodecController::k32khzText}, {44100, CAudioCodecController::k44khzText},
    {48000, CAudioCodecController::k48khzText},
};

// Other depths give an empty text. EnterBitsPerSample compares against the same two constants, so
// both places must change together.
const char* BitsText(USHORT bits)
{
    if (bits == 8)
        return CAudioCodecController::k8bitText;
    if (bits == 16)
        return CAudioCodecController::k16bitText;
    return "";
}

// MFC leaves m_hWnd null until the window exists. Testing it as well as the pointer lets the
// methods run before SetControls or before the dialog has created its controls.
bool Usable(const CWnd* control) { return control && control->m_hWnd; }

} // namespace

void CAudioCodecController::SetControls(CComboBox* compressor, CComboBox* sampleRate,
                                        CComboBox* bitsPerSample, CButton* stereo, CButton* mono,
                                        CComboBox* bitrate)
{
    mCompressor = compressor;
    mSampleRate = sampleRate;
    mBitsPerSample = bitsPerSample;
    mStereo = stereo;
    mMono = mono;
    mBitrate = bitrate;
}

void CAudioCodecController::SetStatics(CStatic* bitsPerSampleLabel, CStatic* bitrateLabel)
{
    mBitsPerSampleLabel = bitsPerSampleLabel;
    mBitrateLabel = bitrateLabel;
}

void CAudioCodecController::SetAudioCodec(CAudioCodec* codec)
{
    if (UControllerUtils::Swap(this, mAudioCodec, codec))
        Refresh();
}

void CAudioCodecController::SetSplitterType(ESplitterType type)
{
    if (type == mSplitterType)
        return;
    // Must be stored before the lists are refilled, since PopulateAudioCodecCombo filters the
    // compressors by mSplitterType.
    mSplitterType = type;
    PopulateAndReflect();
}

// Looked up anew on each call and never cached, so a changed display name takes effect at once. A
// non-null result also proves that mAudioCodec is set; the methods that fill the bits and bitrate
// lists rely on this.
CAudioCompressor* CAudioCodecController::GetCompressor() const
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (!system || !mAudioCodec)
        return nullptr;
    return system->FindAudioCompressor(mAudioCodec->GetDisplayName());
}

char* CAudioCodecController::GetSampleRateText(ULONG rate)
{
    return UStringBuffer::Text(rate == 12000 ? "" : GetKnownSampleRateText(rate));
}

char* CAudioCodecController::GetKnownSampleRateText(ULONG rate)
{
    for (const RateText& entry : kRates)
        if (entry.rate == rate)
            return UStringBuffer::Text(entry.text);
    return UStringBuffer::Text("");
}

char* CAudioCodecController::GetChannelText(USHORT channels)
{
    if (channels == 1)
        return UStringBuffer::Text("Mono");
    if (channels == 2)
        return UStringBuffer::Text("Stereo");
    return UStringBuffer::Text("");
}

char* CAudioCodecController::GetBitrateText(ULONG bitrate)
{
    CString text;
    text.Format("%.1f kb/sec", bitrate * 0.001);
    return UStringBuffer::Text(text);
}

void CAudioCodecController::PopulateAudioCodecCombo()
{
    if (!Usable(mCompressor))
        return;
    // Cleared before the checks below, so that without a system or a codec the list ends up empty
    // and does not keep old names.
    mCompressor->ResetContent();
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (!system || !mAudioCodec)
        return;
    for (int i = 0; i < system->GetAudioCompressorCount(); ++i) {
        CAudioCompressor* compressor = system->GetAudioCompressor(i);
        if (compressor && compressor->GetMuxSupport(mSplitterType) == kMuxSupported)
            mCompressor->AddString(
                CDirectShowSystem::AudioCodecToFriendlyName(compressor->GetDisplayName()));
    }
}

void CAudioCodecController::PopulateSampleRateCombo()
{
    if (!Usable(mSampleRate))
        return;
    mSampleRate->ResetContent();
    CAudioCompressor* compressor = GetCompressor();
    if (!compressor)
        return;
    // Added in table order, keeping the rates this compressor supports with at least the rate
    // alone given; channels and bits are checked by the later steps.
    for (const RateText& entry : kRates)
        if (entry.rate != 12000 && compressor->HasSetting(entry.rate))
            mSampleRate->AddString(entry.text);
}

// Without a codec both buttons are disabled. With a codec but no matching compressor both are
// enabled, as there is nothing to check the choice against.
void CAudioCodecController::PopulateChannelCount()
{
    if (!Usable(mStereo) || !Usable(mMono))
        return;
    if (!mAudioCodec) {
        mStereo->EnableWindow(FALSE);
        mMono->EnableWindow(FALSE);
        return;
    }
    CAudioCompressor* compressor = GetCompressor();
    const ULONG rate = mAudioCodec->GetSampleRate();
    // Tested at the codec's present rate, so a compressor that has a rate in mono only leaves the
    // stereo button disabled for that rate.
    mStereo->EnableWindow(!compressor || compressor->HasSetting(rate, 2) ? TRUE : FALSE);
    mMono->EnableWindow(!compressor || compressor->HasSetting(rate, 1) ? TRUE : FALSE);
}

void CAudioCodecController::PopulateBitsPerSampleCombo()
{
    if (!Usable(mBitsPerSample))
        return;
    mBitsPerSample->ResetContent();
    CAudioCompressor* compressor = GetCompressor();
    if (!compressor)
        return;
    // No test of mAudioCodec is needed here, because GetCompressor returns null without one.
    const ULONG rate = mAudioCodec->GetSampleRate();
    const USHORT channels = mAudioCodec->GetChannelCount();
    for (USHORT bits : {USHORT(8), USHORT(16)})
        if (compressor->HasSetting(rate, channels, bits))
            mBitsPerSample->AddString(BitsText(bits));
}

void CAudioCodecController::PopulateBitrateCombo()
{
    if (!Usable(mBitrate))
        return;
    mBitrate->ResetContent();
    CAudioCompressor* compressor = GetCompressor();
    if (!compressor)
        return;
    CPointerList settings; // borrowed from the compressor
    compressor->CollectSettings(mAudioCodec->GetSampleRate(), mAudioCodec->GetChannelCount(),
                                mAudioCodec->GetBitsPerSample(), settings);
    for (int i = 0; i < settings.GetItemCount(); ++i)
        AddBitrateChoice(static_cast<CAudioCompressorSetting*>(settings.GetAt(i))->GetBitrate());
}

// Keeps the exact bitrate as item data, because the rounded text cannot be turned back into it;
// EnterBitrate reads that data.
void CAudioCodecController::AddBitrateChoice(ULONG bitrate)
{
    if (!Usable(mBitrate))
        return;
    // The returned index is used and not the count, since a sorting combo box may insert the text
    // anywhere. A negative index means the text was not added, so there is no item to attach data
    // to.
    const int index = mBitrate->AddString(GetBitrateText(bitrate));
    if (index >= 0)
        mBitrate->SetItemData(index, bitrate);
}

// The list holds friendly names, so the codec's display name is translated before it is selected.
// The compressor list itself is not refilled here, as it depends on the container type and not on
// the codec's settings.
void CAudioCodecController::ReflectAudioCodec()
{
    if (Usable(mCompressor) && CDirectShowSystem::sSystem && mAudioCodec)
        UControllerUtils::SelectText(
            mCompressor, CDirectShowSystem::AudioCodecToFriendlyName(mAudioCodec->GetDisplayName()),
            false);
    // From here the chain runs down to the bitrate, because each later list depends on the
    // compressor. This still happens when the compressor box is not usable.
    PopulateSampleRateCombo();
    ReflectSampleRate();
}

void CAudioCodecController::ReflectSampleRate()
{
    if (Usable(mSampleRate) && mAudioCodec)
        UControllerUtils::SelectText(mSampleRate,
                                     GetKnownSampleRateText(mAudioCodec->GetSampleRate()), false);
    PopulateChannelCount();
    ReflectChannelCount();
}

void CAudioCodecController::ReflectChannelCount()
{
    if (Usable(mStereo) && Usable(mMono) && mAudioCodec) {
        // Anything other than 2 channels checks the mono button. Both buttons are set each time,
        // so exactly one is checked.
        const bool stereo = mAudioCodec->GetChannelCount() == 2;
        mStereo->SetCheck(stereo ? BST_CHECKED : BST_UNCHECKED);
        mMono->SetCheck(stereo ? BST_UNCHECKED : BST_CHECKED);
    }
    PopulateBitsPerSampleCombo();
    ReflectBitsPerSample();
}

void CAudioCodecController::ReflectBitsPerSample()
{
    if (Usable(mBitsPerSample) && mAudioCodec) {
        // An empty list means the compressor offers neither 8 nor 16 bits at this rate and channel
        // count, or that no compressor was found. The box and its label are then hidden together.
        const bool any = mBitsPerSample->GetCount() > 0;
        UControllerUtils::Show(mBitsPerSample, any);
        UControllerUtils::Show(mBitsPerSampleLabel, any);
        if (any)
            UControllerUtils::SelectText(mBitsPerSample, BitsText(mAudioCodec->GetBitsPerSample()),
                                         false);
    }
    PopulateBitrateCombo();
    ReflectBitrate();
}

void CAudioCodecController::ReflectBitrate()
{
    if (!Usable(mBitrate) || !mAudioCodec)
        return;
    // Reads the list that PopulateBitrateCombo has just filled, so the Populate call must come
    // first in each path that leads here.
    const bool any = mBitrate->GetCount() > 0;
    UControllerUtils::Show(mBitrate, any);
    UControllerUtils::Show(mBitrateLabel, any);
    if (any)
        UControllerUtils::SelectText(mBitrate, GetBitrateText(mAudioCodec->GetBitrate()), false);
}

void CAudioCodecController::EnterAudioCodec()
{
    if (!Usable(mCompressor) || !mAudioCodec || !CDirectShowSystem::sSystem)
        return;
    const CString name = CDirectShowSystem::AudioCodecFromFriendlyName(
        UControllerUtils::GetSelectedText(mCompressor));
    // Only a refused name is reflected here. After an accepted one, Respond does it when
    // msgAudioCodecDisplayNameChanged arrives.
    if (!mAudioCodec->SetDisplayName(name))
        ReflectAudioCodec();
}

void CAudioCodecController::EnterSampleRate()
{
    if (!Usable(mSampleRate) || !mAudioCodec)
        return;
    // Works backwards from the text: "22.05 khz - Medium" finds the entry with 22050 and sets that
    // rate. A text that matches no entry, such as an empty selection, falls through to the last
    // line, which shows the codec's rate again.
    const CString text = UControllerUtils::GetSelectedText(mSampleRate);
    for (const RateText& entry : kRates) {
        if (std::strcmp(text, entry.text) == 0) {
            if (!mAudioCodec->SetSampleRate(entry.rate))
                ReflectSampleRate();
            return;
        }
    }
    ReflectSampleRate();
}

void CAudioCodecController::EnterMono()
{
    if (!Usable(mMono) || !mAudioCodec)
        return;
    // The result is not tested, as the buttons are reflected in either case: a refused change puts
    // the check mark back, and an accepted one refills the bits and bitrate lists.
    mAudioCodec->SetChannelCount(1);
    ReflectChannelCount();
}

void CAudioCodecController::EnterStereo()
{
    if (!Usable(mStereo) || !mAudioCodec)
        return;
    mAudioCodec->SetChannelCount(2);
    ReflectChannelCount();
}

void CAudioCodecController::EnterBitsPerSample()
{
    if (!Usable(mBitsPerSample) || !mAudioCodec)
        return;
    const CString text = UControllerUtils::GetSelectedText(mBitsPerSample);
    // 0 marks a text that matches neither choice. It is never written to the codec; the box is set
    // back to the codec's value.
    USHORT bits = 0;
    if (std::strcmp(text, k8bitText) == 0)
        bits = 8;
    else if (std::strcmp(text, k16bitText) == 0)
        bits = 16;
    if (bits == 0 || !mAudioCodec->SetBitsPerSample(bits))
        ReflectBitsPerSample();
}

void CAudioCodecController::EnterBitrate()
{
    if (!Usable(mBitrate) || !mAudioCodec)
        return;
    const int index = mBitrate->GetCurSel();
    // The test for a negative index, meaning no selection, must stay first, so that GetItemData is
    // not asked for an item that does not exist.
    if (index < 0 || !mAudioCodec->SetBitrate(static_cast<ULONG>(mBitrate->GetItemData(index))))
        ReflectBitrate();
}

void CAudioCodecController::PopulateAndReflect()
{
    // All lists are filled before any value is selected, since a value can be selected only once
    // its text is in the list.
    PopulateAudioCodecCombo();
    PopulateSampleRateCombo();
    PopulateChannelCount();
    PopulateBitsPerSampleCombo();
    PopulateBitrateCombo();
    ReflectAudioCodec();
    ReflectSampleRate();
    ReflectChannelCount();
    ReflectBitsPerSample();
    ReflectBitrate();
}

void CAudioCodecController::EnableControls(bool enable)
{
    UControllerUtils::Enable(mCompressor, enable);
    UControllerUtils::Enable(mSampleRate, enable);
    UControllerUtils::Enable(mBitsPerSample, enable);
    UControllerUtils::Enable(mStereo, enable);
    UControllerUtils::Enable(mMono, enable);
    UControllerUtils::Enable(mBitrate, enable);
}

void CAudioCodecController::Refresh()
{
    // Without a codec the controls are disabled but their contents are left as they are.
    if (!mAudioCodec) {
        EnableControls(false);
        return;
    }
    // Must come before the refill: it enables both channel buttons, and PopulateChannelCount then
    // disables the one the compressor cannot do.
    EnableControls(true);
    PopulateAndReflect();
}

void CAudioCodecController::Enable()
{
    EnableControls(true);
    Refresh();
}

void CAudioCodecController::Disable() { EnableControls(false); }

// For 44100 and 2 channels this gives "44.1 khz - CD Quality Stereo". A rate without a text leaves
// the blank in front, as in " Mono" for 12000 and 1 channel.
char* CAudioCodecController::GetText(bool&)
{
    if (!mAudioCodec)
        return UStringBuffer::Text("");
    CString text = GetSampleRateText(mAudioCodec->GetSampleRate());
    text += " ";
    text += GetChannelText(mAudioCodec->GetChannelCount());
    return UStringBuffer::Text(text);
}

bool CAudioCodecController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                    LONG_PTR value2)
{
    // Each message enters the chain at its own setting, so a new channel count refills bits and
    // bitrate but leaves the rate list alone.
    switch (what) {
    case msgAudioCodecDisplayNameChanged:
        ReflectAudioCodec();
        return true;
    case msgAudioCodecBitrateChanged:
        ReflectBitrate();
        return true;
    case msgAudioInfoSampleRateChanged:
        ReflectSampleRate();
        return true;
    case msgAudioInfoChannelCountChanged:
        ReflectChannelCount();
        return true;
    case msgAudioInfoBitsPerSampleChanged:
        ReflectBitsPerSample();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CAudioCodecController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mAudioCodec);
    return CListener::ListenToMessage(message, data1, data2);
}
