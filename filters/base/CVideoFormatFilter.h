#pragma once
// CVideoFormatFilter: the base of the video converter filters. It proposes output types from the
// input type through the colour preference lists, keeps its frame converter in step with the
// connected types and converts every input sample into a fresh output sample whose length is
// the output picture's. When the conversion would change nothing (same colour, size and row
// order, whole picture to whole picture, no effect), the input sample itself is delivered: no
// picture is copied.
// Owns its converter (made by the subclass's CreateConverter). mConverterLock guards the
// converter between the settings calls (user-interface thread) and the streaming thread;
// nothing is called out of the filter while it is held. Pins are CTransformFilter's.
#include "filters/base/OutputColorSettings.h"
#include "filters/base/FilterFactory.h"
#include "frames/CVideoConverter.h"
#include "platform/dshow/CTransformFilter.h"

class CVideoFormatFilter : public CTransformFilter, public IOutputColorSettings {
public:
    CVideoFormatFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid);
    virtual ~CVideoFormatFilter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // Makes the converter; the base makes none.
    virtual void CreateConverter();
    // Whether the output type's picture size suits the settings; the base accepts any.
    virtual bool CheckOutputSize(const CMediaType* input, const CMediaType* output);
    // A last change to a proposed output type; the base makes none.
    virtual void AdjustOutputType(CMediaType* output);
    // Takes what the settings derive from a new input type; the base takes nothing.
    virtual void ApplyInputType(const CMediaType* input);
    // Whether a frame may pass unconverted when the geometry allows it; false while an effect
    // changes the picture.
    virtual bool AllowsPassThrough();

    // IOutputColorSettings
    HRESULT SetOutputColor(EColorFormat color) override;
    HRESULT GetOutputColor(EColorFormat* color) override;

    // CTransformFilter
    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT Transform(IMediaSample* input, IMediaSample* output) override;

    // Borrowed; null before CreateConverter. Use under mConverterLock while streaming.
    CVideoConverter* GetConverter() const { return mConverter; }
    // Whether the current geometry turns the input picture into the same output picture.
    bool IsIdentityConversion();

protected:
    // The input or output half of a type's geometry onto the converter.
    void ApplyInputGeometry(const AM_MEDIA_TYPE* type);
    void ApplyOutputGeometry(const AM_MEDIA_TYPE* type);
    // A type attached to a sample becomes the pin's current type (dynamic format change).
    void TakeSampleTypes(IMediaSample* input, IMediaSample* output);
    // Bytes of one input or output picture as the converter reads or writes it.
    ULONG InputPictureBytes() const;

    CCritSec mConverterLock;
    CVideoConverter* mConverter = nullptr;  // owned; guarded by mConverterLock
    EColorFormat mOutputColor = kColorNone; // guarded by mConverterLock
};
