// The registration of every persistent class of the library with the metaclass registry. All
// of them stand in this one file so that they register in a fixed order when the library
// loads: each metaclass is constructed (entering the registry with type 0) and initialised
// (getting its type id and factory) before the next one, since the registry refuses a
// newcomer while another registered metaclass still has type 0. Each leaves the registry when
// the library unloads. The capture test settings, which share the type id "acdt" with the CD
// track, must stand before the track when they join the library.
#include "media/CAudioBatch.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "media/CAudioCdTrack.h"
#include "media/CAudioCodec.h"
#include "media/CAudioInfo.h"
#include "media/CAudioInput.h"
#include "media/CAudioReader.h"
#include "media/CAudioType.h"
#include "media/CAudioWriter.h"
#include "media/CImageInfo.h"
#include "media/CMediaBatch.h"
#include "media/CMediaInfo.h"
#include "media/CPersistFile.h"
#include "media/CVideoBatch.h"
#include "media/CVideoCodec.h"
#include "media/CVideoInfo.h"
#include "media/CVideoInput.h"
#include "media/CVideoOutput.h"
#include "media/CVideoType.h"
#include "media/CWmCodec.h"

#define KT_REGISTER_PERSIST_CLASS(Class)                                                           \
    CMetaClass Class::sMetaClass;                                                                  \
    bool Class::sInitialized = Class::Initialize();

KT_REGISTER_PERSIST_CLASS(CAudioCdReader)
KT_REGISTER_PERSIST_CLASS(CAudioCdTrack)
KT_REGISTER_PERSIST_CLASS(CAudioCodec)
KT_REGISTER_PERSIST_CLASS(CAudioInfo)
KT_REGISTER_PERSIST_CLASS(CAudioInput)
KT_REGISTER_PERSIST_CLASS(CAudioReader)
KT_REGISTER_PERSIST_CLASS(CAudioType)
KT_REGISTER_PERSIST_CLASS(CAudioWriter)
KT_REGISTER_PERSIST_CLASS(CImageInfo)
KT_REGISTER_PERSIST_CLASS(CMediaInfo)
KT_REGISTER_PERSIST_CLASS(CPersistFile)
KT_REGISTER_PERSIST_CLASS(CVideoCodec)
KT_REGISTER_PERSIST_CLASS(CVideoInfo)
KT_REGISTER_PERSIST_CLASS(CVideoInput)
KT_REGISTER_PERSIST_CLASS(CVideoOutput)
KT_REGISTER_PERSIST_CLASS(CVideoType)
KT_REGISTER_PERSIST_CLASS(CWmCodec)
KT_REGISTER_PERSIST_CLASS(CAudioBatch)
KT_REGISTER_PERSIST_CLASS(CAudioCdBatch)
KT_REGISTER_PERSIST_CLASS(CMediaBatch)
KT_REGISTER_PERSIST_CLASS(CVideoBatch)
