#pragma once
// CConvertVideo ("cvtv"): converting one video file, as CConvertAudio, with an AVI output
// and PCM sound by default. The base of the slide show. Owns its embedded objects; one thread
// at a time.
#include "media/CAudioWriter.h"
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"

constexpr LONG kTypeIdConvertVideo = static_cast<LONG>(BigEndianCode("cvtv"));

class CConvertVideo : public CAudioWriter {
public:
    CConvertVideo();
    CConvertVideo(const CConvertVideo& other);
    ~CConvertVideo() override;
    CConvertVideo& operator=(const CConvertVideo& other);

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
