/*
 * Holds one path string and carries it between callers and storage. A change through SetFilePath
 * runs ValidateFilePath, then Store, then SideEffectFilePathChanged, and ReplaceExtension joins
 * the same route. LoadSelf also validates but writes the field without calling the side effect,
 * while assignment and KeepNameOnly bypass both hooks.
 */
#include "media/CPersistFile.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "sysutil/UFileUtils.h"

bool CPersistFile::Initialize()
{
    sMetaClass.SetType(kTypeIdPersistFile);
    sMetaClass.SetNewObjectFunc(&CPersistFile::Create);
    return true;
}

CPersistObject* CPersistFile::Create() { return new CPersistFile; }

CPersistFile::CPersistFile() = default;
CPersistFile::CPersistFile(const CPersistFile& other)
    : CPersistObject(other), mFilePath(other.mFilePath)
{}
CPersistFile::~CPersistFile() = default;

CPersistFile& CPersistFile::operator=(const CPersistFile& other)
{
    CPersistObject::operator=(other);
    mFilePath = other.mFilePath;
    return *this;
}

LONG CPersistFile::GetObjectType() const { return kTypeIdPersistFile; }

bool CPersistFile::IsInstanceOf(LONG type) const
{
    return type == kTypeIdPersistFile || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CPersistFile::Clone() const
{
    // The copy is built as a plain CPersistFile, so a derived class must override Clone to keep
    // its own type. The caller receives the new object and must delete it.
    auto* copy = new CPersistFile;
    *copy = *this;
    return copy;
}

void CPersistFile::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mFilePath));
}

void CPersistFile::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Read into a local first, so the member still holds the old path when the check below decides
    // between the two.
    CString path;
    UPropertyText::Load(storage, path);
    // A path with control characters is damage, not a file: the field keeps its value.
    ULoadedValues::Take(mFilePath, ValidateFilePath(path), ULoadedValues::IsPath(path));
}

bool CPersistFile::SetFilePath(const char* path)
{
    if (!UPropertyText::Store(*this, mFilePath, ValidateFilePath(path), msgPersistFilePathChanged))
        return false;
    SideEffectFilePathChanged();
    return true;
}

// Null counts as the empty path, so SetFilePath(nullptr) asks for the path to be cleared.
CString CPersistFile::ValidateFilePath(const char* path) { return CString(path ? path : ""); }
void CPersistFile::SideEffectFilePathChanged() {}

// The file-name utilities answer in the shared text ring: copy at once.
void CPersistFile::KeepNameOnly() { mFilePath = ULoadedValues::NameOnly(mFilePath); }

CString CPersistFile::GetFileNameOnly() const
{
    return CString(UFileUtils::GetFileNameOnly(mFilePath));
}
CString CPersistFile::GetPathOnly() const { return CString(UFileUtils::GetPathOnly(mFilePath)); }

bool CPersistFile::ReplaceExtension(const char* extension)
{
    // A null extension is treated as empty and so removes the old one. With "a/clip.avi", passing
    // "mp4" gives "a/clip.mp4".
    const CString replaced(UFileUtils::ReplaceExtension(mFilePath, extension ? extension : ""));
    return SetFilePath(replaced);
}
