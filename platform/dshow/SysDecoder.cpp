/*
 * Passes the transform filter's calls on to a decoding object chosen by kind, and adds the locking
 * and stream order around it. While that object is missing, types are refused and streaming cannot
 * start. Starting opens it, samples go through it until the stop closes it, and a flush reopens it
 * in between.
 */
#include "platform/dshow/SysDecoder.h"

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysAudioDecoder.h"
#include "platform/dshow/SysVideoDecoder.h"

// For Kind::None no decoding is made here, which leaves the wrapper waiting for Init.
CSysDecoder::CSysDecoder(REFCLSID clsid, Kind kind, LPUNKNOWN outer, HRESULT* result)
    : CTransformFilter("Decoder", outer, clsid), mWrapper(clsid == CLSID_DMOWrapperFilter)
{
    MakeDecoding(kind, clsid);
    if (result)
        *result = S_OK;
}

CSysDecoder::~CSysDecoder() = default;

void CSysDecoder::MakeDecoding(Kind kind, REFCLSID codecClass)
{
    if (kind == Kind::Video)
        mDecoding = std::make_unique<CSysVideoDecoding>(this, codecClass);
    else if (kind == Kind::Audio)
        mDecoding = std::make_unique<CSysAudioDecoding>(this, codecClass);
}

HRESULT CSysDecoder::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // Only the wrapper answers for this interface; for other decoders the query goes on to the
    // base class.
    if (riid == IID_IDMOWrapperFilter && mWrapper)
        return GetInterface(static_cast<IDMOWrapperFilter*>(this), ppv);
    return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysDecoder::Init(REFCLSID dmo, REFCLSID category)
{
    CAutoLock lock(&m_csFilter);
    // The kind can be set once: a second Init fails because the decoding exists. One refused for
    // its category leaves it null, so Init may be tried again.
    if (!mWrapper || mDecoding)
        return E_UNEXPECTED;
    if (category == DMOCATEGORY_VIDEO_DECODER)
        MakeDecoding(Kind::Video, dmo);
    else if (category == DMOCATEGORY_AUDIO_DECODER)
        MakeDecoding(Kind::Audio, dmo);
    else
        return E_INVALIDARG; // no encoders or effects as DMOs here
    return S_OK;
}

HRESULT CSysDecoder::CheckInputType(const CMediaType* input)
{
    return mDecoding ? mDecoding->CheckInputType(input) : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysDecoder::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    return mDecoding ? mDecoding->CheckTransform(input, output) : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysDecoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    return mDecoding ? mDecoding->DecideBufferSize(allocator, request) : E_UNEXPECTED;
}

HRESULT CSysDecoder::GetMediaType(int position, CMediaType* type)
{
    return mDecoding ? mDecoding->GetMediaType(position, type) : E_UNEXPECTED;
}

HRESULT CSysDecoder::StartStreaming()
{
    CAutoLock lock(&m_csReceive);
    return mDecoding ? mDecoding->Open() : E_UNEXPECTED;
}

HRESULT CSysDecoder::StopStreaming()
{
    CAutoLock lock(&m_csReceive);
    if (mDecoding)
        mDecoding->Close();
    return S_OK;
}

HRESULT CSysDecoder::Receive(IMediaSample* sample)
{
    if (!mDecoding || !mDecoding->IsOpen())
        return VFW_E_WRONG_STATE;
    // Samples of other streams, such as control data, are dropped with success so that the
    // upstream filter carries on.
    if (m_pInput->SampleProps()->dwStreamId != AM_STREAM_MEDIA)
        return S_OK;
    return mDecoding->Receive(sample);
}

HRESULT CSysDecoder::EndOfStream()
{
    // Draining comes first so that output still held in the decoder is delivered ahead of the end
    // of the stream.
    if (mDecoding)
        mDecoding->Drain();
    return CTransformFilter::EndOfStream();
}

HRESULT CSysDecoder::EndFlush()
{
    {
        // The inner scope releases the receive lock before the base class ends the flush. A
        // decoding that is not open stays closed.
        CAutoLock lock(&m_csReceive);
        if (mDecoding && mDecoding->IsOpen())
            mDecoding->Open(); // a fresh decoder: nothing from before the flush comes out
    }
    return CTransformFilter::EndFlush();
}
