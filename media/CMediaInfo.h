#pragma once
// CMediaInfo ("mdif"): the container type of a media file or of an output. Announces its one
// property change itself. One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "graph/base/EMediaTypes.h"

constexpr LONG kTypeIdMediaInfo = static_cast<LONG>(BigEndianCode("mdif"));
constexpr LONG msgMediaInfoSplitterTypeChanged = static_cast<LONG>(BigEndianCode("mdig"));

class CMediaInfo : public CPersistObject {
public:
    CMediaInfo();
    CMediaInfo(const CMediaInfo& other);
    ~CMediaInfo() override;
    CMediaInfo& operator=(const CMediaInfo& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetSplitterType(ESplitterType type);
    ESplitterType GetSplitterType() const { return mSplitterType; }
    virtual ESplitterType ValidateSplitterType(ESplitterType type);
    virtual void SideEffectSplitterTypeChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    ESplitterType mSplitterType = kSplitterAvi;
};
