/*
 * Groups the output description inherited from CAudioWriter with the screen part, audio source and
 * hot keys of a recording. The constructor replaces some of the inherited defaults, and a load or
 * an assignment then overwrites them. The embedded objects save and load themselves in a fixed
 * order, and only the minimise flag has a setter here, with the usual validate, store and side
 * effect steps.
 */
#include "media/CScreenRecorderSetting.h"

#include "media/UPropertyUtils.h"

bool CScreenRecorderSetting::Initialize()
{
    sMetaClass.SetType(kTypeIdScreenRecorderSetting);
    sMetaClass.SetNewObjectFunc(&CScreenRecorderSetting::Create);
    return true;
}

CPersistObject* CScreenRecorderSetting::Create() { return new CScreenRecorderSetting; }

CScreenRecorderSetting::CScreenRecorderSetting()
{
    // The base part is already built when this body runs, so these calls change its defaults and
    // are not overwritten by it.
    CVideoType& type = GetVideoType();
    type.SetSplitterType(kSplitterAvi);
    type.GetAudioCodec().SetAudioType(kAudioPcm);
    // The input's frame rate is not kept, so the 5.0 set below describes the output, while the
    // size follows the input.
    type.GetVideoOutput().SetKeepFrameRate(false);
    type.GetVideoOutput().SetKeepSize(true);
    type.GetVideoOutput().SetFrameRate(5.0);
    // The position decides which hot key gets which code: index 0 is Enter, 1 is End and 2 is
    // Space. A larger kHotKeyCount needs more codes here, as missing entries would be 0.
    constexpr unsigned char kKeys[kHotKeyCount] = {13, 35, 32}; // Enter, End, Space
    for (int i = 0; i < kHotKeyCount; ++i) {
        mHotKeys[i].SetCtl(true);
        mHotKeys[i].SetAlt(false);
        mHotKeys[i].SetShift(false);
        mHotKeys[i].SetKeyCode(kKeys[i]);
    }
}
CScreenRecorderSetting::CScreenRecorderSetting(const CScreenRecorderSetting& other)
    : CAudioWriter(other), mMinimizeWhenCapture(other.mMinimizeWhenCapture),
      mScreenInput(other.mScreenInput), mAudioSource(other.mAudioSource)
{
    // The array is first default-built and then assigned key by key. The bound must match the size
    // of mHotKeys, here and in operator=.
    for (int i = 0; i < 3; ++i)
        mHotKeys[i] = other.mHotKeys[i];
}
CScreenRecorderSetting::~CScreenRecorderSetting() = default;

CScreenRecorderSetting& CScreenRecorderSetting::operator=(const CScreenRecorderSetting& other)
{
    CAudioWriter::operator=(other);
    mMinimizeWhenCapture = other.mMinimizeWhenCapture;
    mScreenInput = other.mScreenInput;
    mAudioSource = other.mAudioSource;
    for (int i = 0; i < 3; ++i)
        mHotKeys[i] = other.mHotKeys[i];
    return *this;
}

LONG CScreenRecorderSetting::GetObjectType() const { return kTypeIdScreenRecorderSetting; }

bool CScreenRecorderSetting::IsInstanceOf(LONG type) const
{
    return type == kTypeIdScreenRecorderSetting || CAudioWriter::IsInstanceOf(type);
}

CPersistObject* CScreenRecorderSetting::Clone() const
{
    auto* copy = new CScreenRecorderSetting;
    *copy = *this;
    return copy;
}

void CScreenRecorderSetting::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    // The order from here on is the stored layout: screen part, audio source, keys by index, then
    // the flag. LoadSelf must follow it exactly.
    mScreenInput.Save(storage);
    mAudioSource.Save(storage);
    for (CHotKey& key : mHotKeys)
        key.Save(storage);
    storage.Save(mMinimizeWhenCapture);
}

void CScreenRecorderSetting::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mScreenInput.Load(storage);
    mAudioSource.Load(storage);
    for (CHotKey& key : mHotKeys)
        key.Load(storage);
    // Loaded straight into the field, so neither ValidateMinimizeWhenCapture nor its side effect
    // runs.
    storage.Load(mMinimizeWhenCapture);
}

bool CScreenRecorderSetting::SetMinimizeWhenCapture(bool value)
{
    if (!UPropertyUtils::Store(*this, mMinimizeWhenCapture, ValidateMinimizeWhenCapture(value),
                               msgScreenRecorderSettingMinimizeWhenCaptureChanged))
        return false;
    SideEffectMinimizeWhenCaptureChanged();
    return true;
}

bool CScreenRecorderSetting::ValidateMinimizeWhenCapture(bool value) { return value; }
void CScreenRecorderSetting::SideEffectMinimizeWhenCaptureChanged() {}
