// The registration of every persistent class of the library with the metaclass registry. All
// of them stand in this one file so that they register in a fixed order when the library
// loads: each metaclass is constructed (entering the registry with type 0) and initialised
// (getting its type id and factory) before the next one, since the registry refuses a
// newcomer while another registered metaclass still has type 0. Each leaves the registry when
// the library unloads. The capture test settings, which share the type id "acdt" with the CD
// track, must stand before the track when they join the library.
#include "media/CAudioInfo.h"
#include "media/CImageInfo.h"
#include "media/CMediaInfo.h"
#include "media/CVideoInfo.h"
#include "media/CVideoOutput.h"

#define KT_REGISTER_PERSIST_CLASS(Class) \
    CMetaClass Class::sMetaClass;        \
    bool Class::sInitialized = Class::Initialize();

KT_REGISTER_PERSIST_CLASS(CAudioInfo)
KT_REGISTER_PERSIST_CLASS(CImageInfo)
KT_REGISTER_PERSIST_CLASS(CMediaInfo)
KT_REGISTER_PERSIST_CLASS(CVideoInfo)
KT_REGISTER_PERSIST_CLASS(CVideoOutput)
