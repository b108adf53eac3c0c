// The registration of every persistent class of the library with the metaclass registry. All
// of them stand in this one file so that they register in a fixed order when the library
// loads: each metaclass is constructed (entering the registry with type 0) and initialised
// (getting its type id and factory) before the next one, since the registry refuses a
// newcomer while another registered metaclass still has type 0. Each leaves the registry when
// the library unloads. The capture test settings share the type id "acdt" with the CD track and
// stand before it, so the registry makes them for that id.
#include "media/CAudioBatch.h"
#include "media/CAudioCaptureDetection.h"
#include "media/CAudioCaptureSetting2.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "media/CAudioCdTrack.h"
#include "media/CAudioCodec.h"
#include "media/CAudioInfo.h"
#include "media/CAudioInput.h"
#include "media/CAudioReader.h"
#include "media/CAudioSource.h"
#include "media/CAudioType.h"
#include "media/CAudioWriter.h"
#include "media/CConversionMediaFile.h"
#include "media/CConversionVideoFile.h"
#include "media/CConvertAudio.h"
#include "media/CConvertAudioToMp3.h"
#include "media/CConvertVideo.h"
#include "media/CHotKey.h"
#include "media/CImageInfo.h"
#include "media/CImageReader.h"
#include "media/CMediaBatch.h"
#include "media/CMediaFile.h"
#include "media/CMediaInfo.h"
#include "media/CPersistFile.h"
#include "media/CScreenInput.h"
#include "media/CScreenRecorderSetting.h"
#include "media/CSlideInfo.h"
#include "media/CSlideShow.h"
#include "media/CVideoBatch.h"
#include "media/CVideoCodec.h"
#include "media/CVideoInfo.h"
#include "media/CVideoInput.h"
#include "media/CVideoMotionCapture.h"
#include "media/CVideoOutput.h"
#include "media/CVideoRecorder.h"
#include "media/CVideoSource.h"
#include "media/CVideoType.h"
#include "media/CWmCodec.h"

#define KT_REGISTER_PERSIST_CLASS(Class)                                                           \
    CMetaClass Class::sMetaClass;                                                                  \
    bool Class::sInitialized = Class::Initialize();

KT_REGISTER_PERSIST_CLASS(CConversionMediaFile)
KT_REGISTER_PERSIST_CLASS(CConversionVideoFile)
KT_REGISTER_PERSIST_CLASS(CMediaFile)
KT_REGISTER_PERSIST_CLASS(CAudioCaptureDetection)
KT_REGISTER_PERSIST_CLASS(CAudioCdReader)
KT_REGISTER_PERSIST_CLASS(CAudioCdTrack)
KT_REGISTER_PERSIST_CLASS(CAudioCodec)
KT_REGISTER_PERSIST_CLASS(CAudioInfo)
KT_REGISTER_PERSIST_CLASS(CAudioInput)
KT_REGISTER_PERSIST_CLASS(CAudioReader)
KT_REGISTER_PERSIST_CLASS(CAudioSource)
KT_REGISTER_PERSIST_CLASS(CAudioType)
KT_REGISTER_PERSIST_CLASS(CAudioWriter)
KT_REGISTER_PERSIST_CLASS(CHotKey)
KT_REGISTER_PERSIST_CLASS(CImageInfo)
KT_REGISTER_PERSIST_CLASS(CImageReader)
KT_REGISTER_PERSIST_CLASS(CMediaInfo)
KT_REGISTER_PERSIST_CLASS(CPersistFile)
KT_REGISTER_PERSIST_CLASS(CScreenInput)
KT_REGISTER_PERSIST_CLASS(CSlideInfo)
KT_REGISTER_PERSIST_CLASS(CSlideShow)
KT_REGISTER_PERSIST_CLASS(CVideoCodec)
KT_REGISTER_PERSIST_CLASS(CVideoInfo)
KT_REGISTER_PERSIST_CLASS(CVideoInput)
KT_REGISTER_PERSIST_CLASS(CVideoOutput)
KT_REGISTER_PERSIST_CLASS(CVideoRecorder)
KT_REGISTER_PERSIST_CLASS(CVideoSource)
KT_REGISTER_PERSIST_CLASS(CVideoType)
KT_REGISTER_PERSIST_CLASS(CWmCodec)
KT_REGISTER_PERSIST_CLASS(CAudioBatch)
KT_REGISTER_PERSIST_CLASS(CAudioCaptureSetting2)
KT_REGISTER_PERSIST_CLASS(CAudioCdBatch)
KT_REGISTER_PERSIST_CLASS(CConvertAudio)
KT_REGISTER_PERSIST_CLASS(CConvertAudioToMp3)
KT_REGISTER_PERSIST_CLASS(CConvertVideo)
KT_REGISTER_PERSIST_CLASS(CMediaBatch)
KT_REGISTER_PERSIST_CLASS(CScreenRecorderSetting)
KT_REGISTER_PERSIST_CLASS(CVideoBatch)
KT_REGISTER_PERSIST_CLASS(CVideoMotionCapture)
