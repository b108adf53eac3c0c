/*
 * Keeps a picture's size, frame rate and three aspect ratios on top of a conversion file, and
 * copies, saves and loads them. Each setter takes the same path: the virtual Validate method, then
 * Store with the property's own message, then the virtual SideEffect method if Store returned
 * true. Assignment and loading write the fields without calling the setters. SaveSelf and LoadSelf
 * must keep the same field order, because the values are written without names.
 */
#include "media/CConversionVideoFile.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CConversionVideoFile::Initialize()
{
    sMetaClass.SetType(kTypeIdConversionVideoFile);
    // Handing over Create lets code that knows only the type id build an object of this class.
    sMetaClass.SetNewObjectFunc(&CConversionVideoFile::Create);
    return true;
}

CPersistObject* CConversionVideoFile::Create() { return new CConversionVideoFile; }

CConversionVideoFile::CConversionVideoFile() = default;
CConversionVideoFile::CConversionVideoFile(const CConversionVideoFile& other)
    : CConversionMediaFile(other), mWidth(other.mWidth), mHeight(other.mHeight),
      mFrameRate(other.mFrameRate), mOriginalAspectRatio(other.mOriginalAspectRatio),
      mInputAspectRatio(other.mInputAspectRatio), mOutputAspectRatio(other.mOutputAspectRatio)
{}
CConversionVideoFile::~CConversionVideoFile() = default;

CConversionVideoFile& CConversionVideoFile::operator=(const CConversionVideoFile& other)
{
    CConversionMediaFile::operator=(other);
    // These fields are assigned directly, so their SideEffect hooks do not run. A new field needs
    // a line here, in the copy constructor, in SaveSelf and in LoadSelf.
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mFrameRate = other.mFrameRate;
    mOriginalAspectRatio = other.mOriginalAspectRatio;
    mInputAspectRatio = other.mInputAspectRatio;
    mOutputAspectRatio = other.mOutputAspectRatio;
    return *this;
}

LONG CConversionVideoFile::GetObjectType() const { return kTypeIdConversionVideoFile; }

bool CConversionVideoFile::IsInstanceOf(LONG type) const
{
    return type == kTypeIdConversionVideoFile || CConversionMediaFile::IsInstanceOf(type);
}

CPersistObject* CConversionVideoFile::Clone() const
{
    // A derived class needs its own Clone, or it would be copied as a plain CConversionVideoFile
    // without its extra fields.
    auto* copy = new CConversionVideoFile;
    *copy = *this;
    return copy;
}

void CConversionVideoFile::SaveSelf(CPersistStorage& storage)
{
    CConversionMediaFile::SaveSelf(storage);
    storage.Save(mWidth);
    storage.Save(mHeight);
    storage.Save(mFrameRate);
    storage.Save(mOriginalAspectRatio);
    storage.Save(mInputAspectRatio);
    storage.Save(mOutputAspectRatio);
}

void CConversionVideoFile::LoadSelf(CPersistStorage& storage)
{
    CConversionMediaFile::LoadSelf(storage);
    storage.Load(mWidth);
    storage.Load(mHeight);
    // The four numbers go into locals so that IsMeasure can judge each one before its field is
    // touched. Starting at 0 gives them a defined value even if a read leaves them unchanged.
    double rate = 0, original = 0, input = 0, output = 0;
    storage.Load(rate);
    storage.Load(original);
    storage.Load(input);
    storage.Load(output);
    // IsMeasure gets the number as read, not the validated one: -25 is already 0 after
    // ValidateFrameRate, and the test could no longer see what the storage held.
    ULoadedValues::Take(mFrameRate, ValidateFrameRate(rate), ULoadedValues::IsMeasure(rate));
    ULoadedValues::Take(mOriginalAspectRatio, original, ULoadedValues::IsMeasure(original));
    ULoadedValues::Take(mInputAspectRatio, input, ULoadedValues::IsMeasure(input));
    ULoadedValues::Take(mOutputAspectRatio, output, ULoadedValues::IsMeasure(output));
}

bool CConversionVideoFile::SetWidth(USHORT value)
{
    // Store receives the validated value, so an override of ValidateWidth decides what reaches the
    // field. On false the hook is skipped; on true it runs after the store, so an override of it
    // sees the new width.
    if (!UPropertyUtils::Store(*this, mWidth, ValidateWidth(value),
                               msgConversionVideoFileWidthChanged))
        return false;
    SideEffectWidthChanged();
    return true;
}

bool CConversionVideoFile::SetHeight(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mHeight, ValidateHeight(value),
                               msgConversionVideoFileHeightChanged))
        return false;
    SideEffectHeightChanged();
    return true;
}

bool CConversionVideoFile::SetFrameRate(double value)
{
    if (!UPropertyUtils::Store(*this, mFrameRate, ValidateFrameRate(value),
                               msgConversionVideoFileFrameRateChanged))
        return false;
    SideEffectFrameRateChanged();
    return true;
}

bool CConversionVideoFile::SetOriginalAspectRatio(double value)
{
    if (!UPropertyUtils::Store(*this, mOriginalAspectRatio, ValidateOriginalAspectRatio(value),
                               msgConversionVideoFileOriginalAspectRatioChanged))
        return false;
    SideEffectOriginalAspectRatioChanged();
    return true;
}

bool CConversionVideoFile::SetInputAspectRatio(double value)
{
    if (!UPropertyUtils::Store(*this, mInputAspectRatio, ValidateInputAspectRatio(value),
                               msgConversionVideoFileInputAspectRatioChanged))
        return false;
    SideEffectInputAspectRatioChanged();
    return true;
}

bool CConversionVideoFile::SetOutputAspectRatio(double value)
{
    if (!UPropertyUtils::Store(*this, mOutputAspectRatio, ValidateOutputAspectRatio(value),
                               msgConversionVideoFileOutputAspectRatioChanged))
        return false;
    SideEffectOutputAspectRatioChanged();
    return true;
}

USHORT CConversionVideoFile::ValidateWidth(USHORT value) { return value; }
void CConversionVideoFile::SideEffectWidthChanged() {}
USHORT CConversionVideoFile::ValidateHeight(USHORT value) { return value; }
void CConversionVideoFile::SideEffectHeightChanged() {}
double CConversionVideoFile::ValidateFrameRate(double value) { return value > 0 ? value : 0.0; }
void CConversionVideoFile::SideEffectFrameRateChanged() {}
double CConversionVideoFile::ValidateOriginalAspectRatio(double value) { return value; }
void CConversionVideoFile::SideEffectOriginalAspectRatioChanged() {}
double CConversionVideoFile::ValidateInputAspectRatio(double value) { return value; }
void CConversionVideoFile::SideEffectInputAspectRatioChanged() {}
double CConversionVideoFile::ValidateOutputAspectRatio(double value) { return value; }
void CConversionVideoFile::SideEffectOutputAspectRatioChanged() {}
