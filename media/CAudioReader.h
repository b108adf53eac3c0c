#pragma once
// CAudioReader ("aurd"): one item of a conversion list: the input file's full path, what
// probing found in it (a CVideoInput) and the output file name without a folder (the batch
// holds the folder; the file-name monitor sets the name). Owns its three embedded objects; one
// thread at a time (the adding worker's until the item joins a batch).
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"

constexpr LONG kTypeIdAudioReader = static_cast<LONG>(BigEndianCode("aurd"));

class CAudioReader : public CPersistObject {
public:
    CAudioReader();
    CAudioReader(const CAudioReader& other);
    ~CAudioReader() override;
    CAudioReader& operator=(const CAudioReader& other);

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
    CPersistFile& GetOutputFile() { return mOutputFile; }
    const CPersistFile& GetOutputFile() const { return mOutputFile; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistFile mInputFile;
    CVideoInput mVideoInput;
    CPersistFile mOutputFile;
};
