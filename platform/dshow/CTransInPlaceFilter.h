#pragma once
// CTransInPlaceFilter: a transform that changes samples where they lie. Its pins ("Input",
// "Output"; ids "In", "Out") offer and check the other side's types: the input accepts what the
// downstream pin accepts, the output what the upstream pin accepts. Both sides share one
// allocator when the downstream pin takes the upstream one; otherwise each sample is copied
// into an output buffer first. Required: Transform(sample) and CheckInputType. Threads and
// locks as for CTransformFilter.
#include "platform/dshow/CTransformFilter.h"

class CTransInPlaceFilter;

class CTransInPlaceInputPin : public CTransformInputPin {
public:
    CTransInPlaceInputPin(LPCTSTR objectName, CTransInPlaceFilter* filter, HRESULT* result,
                          LPCWSTR name);
    virtual ~CTransInPlaceInputPin();
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    // Borrowed; the allocator the upstream pin delivers with.
    IMemAllocator* PeekAllocator() const { return m_pAllocator; }

protected:
    CTransInPlaceFilter* m_pTIPFilter; // borrowed: the owner
};

class CTransInPlaceOutputPin : public CTransformOutputPin {
public:
    CTransInPlaceOutputPin(LPCTSTR objectName, CTransInPlaceFilter* filter, HRESULT* result,
                           LPCWSTR name);
    virtual ~CTransInPlaceOutputPin();
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;

protected:
    CTransInPlaceFilter* m_pTIPFilter; // borrowed: the owner
};

class CTransInPlaceFilter : public CTransformFilter {
public:
    // modifiesData: the transform writes into the samples (a read-only upstream buffer is copied).
    CTransInPlaceFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid, HRESULT* result,
                        bool modifiesData = true);
    virtual ~CTransInPlaceFilter();

    CBasePin* GetPin(int index) override;
    // Required: changes the sample in place; S_FALSE drops it.
    virtual HRESULT Transform(IMediaSample* sample) = 0;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* receivePin) override;
    HRESULT Receive(IMediaSample* sample) override;

    // True when the two pins deliver with different allocators (each sample is then copied).
    bool UsingDifferentAllocators() const;
    bool ModifiesData() const { return m_bModifiesData; }

protected:
    // An output buffer holding a copy of the sample's data and properties; null on failure.
    IMediaSample* Copy(IMediaSample* source);

    friend class CTransInPlaceInputPin;
    friend class CTransInPlaceOutputPin;
    bool m_bModifiesData;
};
