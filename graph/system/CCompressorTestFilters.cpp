/*
 * Sets up and tears down the filter chains on which one compressor is tried. The names given to
 * SetCompressor reach the compressor wrapper only in AllocateFilters, so the order is
 * SetCompressor, AllocateFilters, CreateFilters and then any number of ConnectTest calls.
 * Disconnect frees the compressor's pins between attempts, while Release lets go of the filters
 * but keeps the wrappers, which live until the destructor. The video chain can fall back on a
 * converter in front of the compressor; the audio chain connects directly and offers one
 * multiplexer per container.
 */
#include "graph/system/CCompressorTestFilters.h"

#include "graph/base/CFilterPin.h"
#include "platform/win32/UserFolder.h"

// ---- video

CVideoCompressorTestFilters::CVideoCompressorTestFilters(CDirectShowGraph* graph)
    : COutputFilters(graph), mColorConverter(new CColorConverterFilter(graph, "Color Converter")),
      mRgbConverter(new CColorSpaceConverter(graph, "RGB Converter")),
      mCompressor(new CVideoCompressorFilter(graph, "Video Compressor")),
      mMultiplexer(new CAviMultiplexer(graph, "Avi Mux")),
      mWriter(new CFileWriterFilter(graph, "File Writer"))
{}

CVideoCompressorTestFilters::~CVideoCompressorTestFilters()
{
    // The filters are released while their wrappers still exist. The qualified name states which
    // Release runs, as a virtual call in a destructor does not reach a subclass.
    CVideoCompressorTestFilters::Release();
    delete mWriter;
    delete mMultiplexer;
    delete mCompressor;
    delete mRgbConverter;
    delete mColorConverter;
}

void CVideoCompressorTestFilters::SetCompressor(const char* friendlyName, const char* displayName)
{
    // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
    mFriendlyName = friendlyName != nullptr ? friendlyName : "";
    mDisplayName = displayName != nullptr ? displayName : "";
}

bool CVideoCompressorTestFilters::AllocateFilters()
{
    mCompressor->SetFriendlyName(mFriendlyName.c_str());
    mCompressor->SetMonikerName(mDisplayName.c_str());
    return true;
}

bool CVideoCompressorTestFilters::CreateFilters()
{
    if (!mMultiplexer->Create())
        return false;
    // The path has to be known before Create, which makes the writer for that file.
    mWriter->SetFilePath(GetUserFilePath("test.avi").c_str());
    if (!mWriter->Create())
        return false;
    if (!mColorConverter->Create())
        mColorConverter->Release(); // not registered: that route is not tried
    // The compressor is not created when the RGB converter fails. After any false result the
    // filters made so far stay until Release or the destructor.
    return mRgbConverter->Create() && mCompressor->Create();
}

void CVideoCompressorTestFilters::Release()
{
    mWriter->Release();
    mMultiplexer->Release();
    mCompressor->Release();
    mRgbConverter->Release();
    mColorConverter->Release();
}

void CVideoCompressorTestFilters::Disconnect()
{
    // Only the links around the compressor and the converter inputs are undone; the multiplexer
    // and the writer are left alone. A converter's output has no call of its own, since its link
    // ends at the compressor's input.
    mCompressor->GetOutputPin()->Disconnect();
    mCompressor->GetInputPin()->Disconnect();
    mRgbConverter->GetInputPin()->Disconnect();
    mColorConverter->GetInputPin()->Disconnect();
}

bool CVideoCompressorTestFilters::ConnectThrough(CInlineFilter* converter, CFilterPin* pin,
                                                 const AM_MEDIA_TYPE* type)
{
    if (converter->GetFilter() == nullptr)
        return false;
    // The test type is imposed on the converter's input only; the null type leaves the converter
    // and the compressor to agree on a format between them.
    if (converter->GetInputPin()->Connect(pin, type) &&
        mCompressor->GetInputPin()->Connect(converter->GetOutputPin(), nullptr))
        return true;
    // Either half may have failed, so both are undone and the next route starts with free pins.
    mCompressor->GetInputPin()->Disconnect();
    converter->GetInputPin()->Disconnect();
    return false;
}

bool CVideoCompressorTestFilters::ConnectTest(CFilterPin* pin, const AM_MEDIA_TYPE* type)
{
    if (pin == nullptr)
        return false;
    if (mCompressor->GetInputPin()->Connect(pin, type))
        return true;
    // Clears what the direct attempt may have left, because both converter routes need this same
    // input pin.
    mCompressor->GetInputPin()->Disconnect();
    if (ConnectThrough(mColorConverter, pin, type) || ConnectThrough(mRgbConverter, pin, type))
        return true;
    Disconnect();
    return false;
}

// ---- audio

CAudioCompressorTestFilters::CAudioCompressorTestFilters(CDirectShowGraph* graph)
    : COutputFilters(graph), mCompressor(new CAudioCompressorFilter(graph, "Audio Compressor")),
      mWavMultiplexer(new CWavMultiplexer(graph, "Wav Mux")),
      mAviMultiplexer(new CAviMultiplexer(graph, "Avi Mux")),
      mMp3Multiplexer(new CMp3Multiplexer(graph, "Mp3 Mux")),
      mOggMultiplexer(new COggVorbisMultiplexer(graph, "Ogg Mux"))
{}

CAudioCompressorTestFilters::~CAudioCompressorTestFilters()
{
    CAudioCompressorTestFilters::Release();
    delete mOggMultiplexer;
    delete mMp3Multiplexer;
    delete mAviMultiplexer;
    delete mWavMultiplexer;
    delete mCompressor;
}

void CAudioCompressorTestFilters::SetCompressor(const char* friendlyName, const char* displayName)
{
    mFriendlyName = friendlyName != nullptr ? friendlyName : "";
    mDisplayName = displayName != nullptr ? displayName : "";
}

bool CAudioCompressorTestFilters::AllocateFilters()
{
    mCompressor->SetFriendlyName(mFriendlyName.c_str());
    mCompressor->SetMonikerName(mDisplayName.c_str());
    return true;
}

bool CAudioCompressorTestFilters::CreateFilters()
{
    // A missing multiplexer only rules out its own container, so the compressor alone decides the
    // result.
    mWavMultiplexer->Create();
    mAviMultiplexer->Create();
    mMp3Multiplexer->Create();
    mOggMultiplexer->Create();
    return mCompressor->Create();
}

void CAudioCompressorTestFilters::Release()
{
    mOggMultiplexer->Release();
    mMp3Multiplexer->Release();
    mAviMultiplexer->Release();
    mWavMultiplexer->Release();
    mCompressor->Release();
}

void CAudioCompressorTestFilters::Disconnect()
{
    mCompressor->GetOutputPin()->Disconnect();
    mCompressor->GetInputPin()->Disconnect();
}

bool CAudioCompressorTestFilters::ConnectTest(CFilterPin* pin, const AM_MEDIA_TYPE* type)
{
    return pin != nullptr && mCompressor->GetInputPin()->Connect(pin, type);
}

// The wrapper is returned even if its Create failed, so a non-null result does not prove that the
// filter exists.
CMultiplexerFilter* CAudioCompressorTestFilters::GetMultiplexer(ESplitterType type) const
{
    switch (type) {
    case kSplitterAvi:
        return mAviMultiplexer;
    case kSplitterMpeg1:
        return mMp3Multiplexer;
    case kSplitterWav:
        return mWavMultiplexer;
    case kSplitterOgg:
        return mOggMultiplexer;
    default:
        return nullptr;
    }
}
