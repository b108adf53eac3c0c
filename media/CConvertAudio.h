#pragma once
// CConvertAudio ("cvta"): converting one file: an output description whose output file is the
// output's full path, the input file's full path and what probing found in it. Owns its
// embedded objects; one thread at a time.
#include "media/CAudioWriter.h"
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"

constexpr LONG kTypeIdConvertAudio = static_cast<LONG>(BigEndianCode("cvta"));

class CConvertAudio : public CAudioWriter {
public:
    CConvertAudio();
    CConvertAudio(const CConvertAudio& other);
    ~CConvertAudio() override;
    CConvertAudio& operator=(const CConvertAudio& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    CPersistFile& GetInputFile() { return mInputFile; }
    const CPersistFile& GetInputFile() const { return mInputFile; }
    CVideoInput& GetVideoInput() { return mVideoInput; }
    const CVideoInput& GetVideoInput() const { return mVideoInput; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistFile mInputFile;
    CVideoInput mVideoInput;
};
