#include "media/CConversionMediaFile.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "sysutil/UFileUtils.h"

bool CConversionMediaFile::Initialize()
{
    sMetaClass.SetType(kTypeIdConversionMediaFile);
    sMetaClass.SetNewObjectFunc(&CConversionMediaFile::Create);
    return true;
}

CPersistObject* CConversionMediaFile::Create() { return new CConversionMediaFile; }

CConversionMediaFile::CConversionMediaFile() = default;
CConversionMediaFile::CConversionMediaFile(const CConversionMediaFile& other)
    : CMediaFile(other), mExtension(other.mExtension), mTargetFile(other.mTargetFile)
{}
CConversionMediaFile::~CConversionMediaFile() = default;

CConversionMediaFile& CConversionMediaFile::operator=(const CConversionMediaFile& other)
{
    CMediaFile::operator=(other);
    mExtension = other.mExtension;
    mTargetFile = other.mTargetFile;
    return *this;
}

LONG CConversionMediaFile::GetObjectType() const { return kTypeIdConversionMediaFile; }

bool CConversionMediaFile::IsInstanceOf(LONG type) const
{
    return type == kTypeIdConversionMediaFile || CMediaFile::IsInstanceOf(type);
}

CPersistObject* CConversionMediaFile::Clone() const
{
    auto* copy = new CConversionMediaFile;
    *copy = *this;
    return copy;
}

void CConversionMediaFile::SaveSelf(CPersistStorage& storage)
{
    CMediaFile::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mExtension));
    storage.Save(static_cast<const char*>(mTargetFile));
}

void CConversionMediaFile::LoadSelf(CPersistStorage& storage)
{
    CMediaFile::LoadSelf(storage);
    {
        CString text;
        UPropertyText::Load(storage, text);
        ULoadedValues::Take(mExtension, ValidateExtension(text), ULoadedValues::IsPath(text));
    }
    {
        CString text;
        UPropertyText::Load(storage, text);
        // A target is a name in the output folder, never a way into another one.
        ULoadedValues::Take(mTargetFile, ULoadedValues::NameOnly(ValidateTargetFile(text)),
                            ULoadedValues::IsPath(text));
    }
}

bool CConversionMediaFile::SetExtension(const char* value)
{
    if (!UPropertyText::Store(*this, mExtension, ValidateExtension(value),
                              msgConversionMediaFileExtensionChanged))
        return false;
    SideEffectExtensionChanged();
    return true;
}

bool CConversionMediaFile::SetTargetFile(const char* value)
{
    if (!UPropertyText::Store(*this, mTargetFile, ValidateTargetFile(value),
                              msgConversionMediaFileTargetFileChanged))
        return false;
    SideEffectTargetFileChanged();
    return true;
}

CString CConversionMediaFile::ValidateExtension(const char* value)
{
    return CString(value ? value : "");
}
void CConversionMediaFile::SideEffectExtensionChanged() { ResetTargetFileName(); }
CString CConversionMediaFile::ValidateTargetFile(const char* value)
{
    return CString(value ? value : "");
}
void CConversionMediaFile::SideEffectTargetFileChanged() {}

void CConversionMediaFile::SideEffectFilePathChanged()
{
    CMediaFile::SideEffectFilePathChanged();
    ResetTargetFileName();
}

namespace {

// The name up to its first dot (the whole name when it has none).
CString Stem(const CString& name)
{
    const int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

} // namespace

void CConversionMediaFile::ResetTargetFileName()
{
    // The file-name utility answers in the shared text ring: copy at once. A target without a
    // stem (nothing but an extension) names no file: the path's name is taken instead, and
    // with no name at all the target stays empty rather than becoming a bare extension.
    CString stem = Stem(CString(UFileUtils::GetFileNameOnly(mTargetFile)));
    if (stem.IsEmpty())
        stem = Stem(GetFileNameOnly());
    if (!stem.IsEmpty() && !mExtension.IsEmpty()) {
        stem += ".";
        stem += mExtension;
    }
    SetTargetFile(stem);
}
