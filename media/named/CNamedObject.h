#pragma once
// CNamedObject ("name"): a persistent object with a name ("Untitled" by default), alone in the
// library ktnamed, which registers it when it loads. A loaded name is cut to kMaxNameLength
// bytes (at a character boundary) and one holding control characters is not taken, so a damaged
// file cannot hand out a name of any length or one that breaks a line of text. One thread at a
// time; owns nothing.
#include "core/CPersistObject.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdNamedObject = static_cast<LONG>(BigEndianCode("name"));
constexpr LONG msgNamedObjectNameChanged = static_cast<LONG>(BigEndianCode("namf"));

class CNamedObject : public CPersistObject {
public:
    static constexpr int kMaxNameLength = 255;

    CNamedObject();
    CNamedObject(const CNamedObject& other);
    ~CNamedObject() override;
    CNamedObject& operator=(const CNamedObject& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetName(const char* name);
    const CString& GetName() const { return mName; }
    virtual CString ValidateName(const char* name);
    virtual void SideEffectNameChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mName = "Untitled";
};
