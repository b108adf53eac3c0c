#pragma once
// CPersistFile ("pssf"): one file path (UTF-8, '/' separated, any length). One thread at a
// time; owns nothing.
#include "core/CPersistObject.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdPersistFile = static_cast<LONG>(BigEndianCode("pssf"));
constexpr LONG msgPersistFilePathChanged = static_cast<LONG>(BigEndianCode("pssg"));

class CPersistFile : public CPersistObject {
public:
    CPersistFile();
    CPersistFile(const CPersistFile& other);
    ~CPersistFile() override;
    // Copies the path without announcing it.
    CPersistFile& operator=(const CPersistFile& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetFilePath(const char* path);
    const CString& GetFilePath() const { return mFilePath; }
    virtual CString ValidateFilePath(const char* path);
    virtual void SideEffectFilePathChanged();

    // Cuts the path to its name (the part after the last '/'; nothing for "." and ".."), without
    // announcing it: what a loaded output name, which lives in the batch's folder, is made of.
    void KeepNameOnly();
    // The part after the last '/', extension kept (the whole path when there is none).
    CString GetFileNameOnly() const;
    // The path cut at its last '/', without it (the whole path when there is none).
    CString GetPathOnly() const;
    // SetFilePath with the last element's extension replaced: an empty extension removes it, a
    // leading dot is kept as given, otherwise a dot is put before it; a name without an
    // extension gains one. An empty path stays empty.
    bool ReplaceExtension(const char* extension);

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mFilePath;
};
