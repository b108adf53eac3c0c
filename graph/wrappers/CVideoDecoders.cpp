/*
 * Each decoder is one class id with two flags, passed through CClassVideoDecoder into the creation
 * data; the pins come from CVideoDecoderFilter. One decoder also tags its pins and is therefore
 * written out by hand instead of through the macro.
 */
#include "graph/wrappers/CVideoDecoders.h"

CClassVideoDecoder::CClassVideoDecoder(CDirectShowGraph* graph, const char* name, REFCLSID clsid,
                                       bool system, bool dmo)
    : CVideoDecoderFilter(graph, name)
{
    mClsid = clsid;
    mSystemComponent = system;
    mDmo = dmo;
    // A DMO is identified by a category beside its class id. For an ordinary filter the category
    // keeps the value the base gave it.
    if (dmo)
        mDmoCategory = kDmoCategoryVideoDecoder;
}

CClassVideoDecoder::~CClassVideoDecoder() = default;

// Defines the constructor and destructor of one decoder; the class itself has to be declared in
// the header. The body ends with its own semicolon, so the uses below carry none.
#define KT_VIDEO_DECODER_BODY(Class, clsid, system, dmo)                                           \
    Class::Class(CDirectShowGraph* graph, const char* name)                                        \
        : CClassVideoDecoder(graph, name, clsid, system, dmo)                                      \
    {}                                                                                             \
    Class::~Class() = default;

// Names for the two flags. Both parameters are plain bool, so arguments in the wrong order would
// still compile; the names make the order visible.
constexpr bool kSystem = true;
constexpr bool kOther = false;
constexpr bool kDmo = true;
constexpr bool kFilter = false;

// The order is class, class id, system, DMO. CMpeg4DecoderDmo passes true, true and so gets the
// system flag and the decoder category; CDivxDecoder passes false, false and gets neither.
KT_VIDEO_DECODER_BODY(CAviDecoder, kClsidAviDecompressor, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CDivxDecoder, kClsidDivxDecoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CDivxMpeg4Decoder, kClsidDivxMpeg4Decoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CDvDecoder, kClsidDvVideoDecoder, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CffdMpeg4Decoder, kClsidFfdMpeg4Decoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CIndeo32Decoder, kClsidIndeo4Decoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CIndeo44Decoder, kClsidIndeo4Decoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CIndeo51Decoder, kClsidIndeo5Decoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CMjpegDecoder, kClsidMjpegDecompressor, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CMpeg1Decoder, kClsidMpegVideoDecoder, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CMpeg2Decoder, kClsidMpeg2VideoDecoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CMpeg4Decoder, kClsidMpeg4VideoDecoder, kOther, kFilter)
KT_VIDEO_DECODER_BODY(CMpeg4DecoderDmo, kClsidMpeg4DecoderDmo, kSystem, kDmo)
KT_VIDEO_DECODER_BODY(CMpeg43DecoderDmo, kClsidMpeg43DecoderDmo, kSystem, kDmo)
KT_VIDEO_DECODER_BODY(CMpeg4sDecoderDmo, kClsidMpeg4sDecoderDmo, kSystem, kDmo)
KT_VIDEO_DECODER_BODY(CWMVideoDecoder, kClsidWmVideoDecoder, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CWMVideoDecoder8, kClsidWmVideoDecoder8, kSystem, kFilter)
KT_VIDEO_DECODER_BODY(CWMVideoDecoderDmo, kClsidWmVideoDecoderDmo, kSystem, kDmo)
KT_VIDEO_DECODER_BODY(CXvidMpeg4Decoder, kClsidXvidMpeg4Decoder, kOther, kFilter)

CInterVideoDecoder::CInterVideoDecoder(CDirectShowGraph* graph, const char* name)
    : CClassVideoDecoder(graph, name, kClsidInterVideoDecoder, kOther, kFilter)
{
    // The pins exist by now, because the CVideoDecoderFilter constructor made them before this
    // body runs. The tags add the pin name to the search, which matters most for the input, as it
    // accepts any major type.
    mInputPin->SearchTag("Video", true);
    mOutputPin->SearchTag("Video", true);
}

CInterVideoDecoder::~CInterVideoDecoder() = default;

#undef KT_VIDEO_DECODER_BODY
