#pragma once
// CConversionMediaFile ("cvmf"): a media file with the name of the file that converting it
// would produce: the target's extension (without the dot) and the target name, renewed from
// the path and the extension whenever either changes. One thread at a time; owns nothing.
#include "media/CMediaFile.h"

constexpr LONG kTypeIdConversionMediaFile = static_cast<LONG>(BigEndianCode("cvmf"));
constexpr LONG msgConversionMediaFileExtensionChanged = static_cast<LONG>(BigEndianCode("cvmg"));
constexpr LONG msgConversionMediaFileTargetFileChanged = static_cast<LONG>(BigEndianCode("cvmh"));

class CConversionMediaFile : public CMediaFile {
public:
    CConversionMediaFile();
    CConversionMediaFile(const CConversionMediaFile& other);
    ~CConversionMediaFile() override;
    CConversionMediaFile& operator=(const CConversionMediaFile& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    void SideEffectFilePathChanged() override;
    // TargetFile = the target's (else the path's) name up to its first dot, then "." and the
    // extension when there is one; empty when neither names a file.
    void ResetTargetFileName();

    bool SetExtension(const char* value);
    const CString& GetExtension() const { return mExtension; }
    virtual CString ValidateExtension(const char* value);
    virtual void SideEffectExtensionChanged();

    bool SetTargetFile(const char* value);
    const CString& GetTargetFile() const { return mTargetFile; }
    virtual CString ValidateTargetFile(const char* value);
    virtual void SideEffectTargetFileChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mExtension;
    CString mTargetFile;
};
