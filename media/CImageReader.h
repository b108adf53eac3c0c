#pragma once
// CImageReader ("imrd"): a picture file (an embedded CPersistFile) with what is known of its
// picture (an embedded CImageInfo). Owns both; one thread at a time.
#include "media/CImageInfo.h"
#include "media/CPersistFile.h"

constexpr LONG kTypeIdImageReader = static_cast<LONG>(BigEndianCode("imrd"));

class CImageReader : public CPersistObject {
public:
    CImageReader();
    CImageReader(const CImageReader& other);
    ~CImageReader() override;
    CImageReader& operator=(const CImageReader& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    CPersistFile& GetInputFile() { return mInputFile; }
    const CPersistFile& GetInputFile() const { return mInputFile; }
    CImageInfo& GetImageInfo() { return mImageInfo; }
    const CImageInfo& GetImageInfo() const { return mImageInfo; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistFile mInputFile;
    CImageInfo mImageInfo;
};
