/*
 * Provides two object types that save and load themselves and two lists that restrict what they
 * hold. Each object lets the base write or read its part first, then handles its own fields in one
 * fixed order, which save and load must share because the storage marks neither names nor types.
 * CTestPoint also counts its living instances, so a test can notice leaked or doubly deleted
 * objects.
 */
#pragma once
// Small persistent classes for the persistence tests, registered with the class list as the
// data model's classes are.
#include <string>

#include "core/CHandle.h"
#include "core/CPersistList.h"
#include "core/CPersistObject.h"

namespace kttest {

constexpr LONG kTypePoint = static_cast<LONG>(BigEndianCode("tpnt"));
constexpr LONG kTypeTag = static_cast<LONG>(BigEndianCode("ttag"));

class CTestPoint : public CPersistObject {
public:
    CTestPoint() { ++sAlive; }
    CTestPoint(const CTestPoint& other) : CPersistObject(other)
    {
        // The default constructor does not run for a copy, so the copy counts itself; otherwise
        // the destructor would bring the count below the true number.
        ++sAlive;
        *this = other;
    }
    CTestPoint& operator=(const CTestPoint& other)
    {
        CPersistObject::operator=(other);
        x = other.x;
        y = other.y;
        name = other.name;
        return *this;
    }
    ~CTestPoint() override { --sAlive; }
    LONG GetObjectType() const override { return kTypePoint; }
    bool IsInstanceOf(LONG type) const override
    {
        // Matches its own type, then asks the base, so a point is also recognised by the types the
        // base answers to.
        return type == kTypePoint || CPersistObject::IsInstanceOf(type);
    }
    CPersistObject* Clone() const override { return new CTestPoint(*this); }
    void SaveSelf(CPersistStorage& s) override
    {
        CPersistObject::SaveSelf(s);
        s.Save(x);
        s.Save(y);
        s.Save(name.c_str());
    }
    void LoadSelf(CPersistStorage& s) override
    {
        CPersistObject::LoadSelf(s);
        // Taken after the base has loaded its part and kept in a field, so a test can look at it
        // later.
        versionSeen = GetVersion();
        s.Load(x);
        s.Load(y);
        // Room for 63 bytes and a terminator. A longer name does not fit, and LoadText then leaves
        // an empty text.
        char buffer[64];
        s.LoadText(buffer, sizeof buffer);
        name = buffer;
    }
    // Compares the saved fields only; versionSeen differs between a fresh and a loaded point and
    // does not count.
    bool operator==(const CTestPoint& o) const { return x == o.x && y == o.y && name == o.name; }

    LONG x = 0;
    double y = 0;
    std::string name;
    ULONG versionSeen = 0;

    static int sAlive;
    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create() { return new CTestPoint; }
};

class CTestTag : public CPersistObject {
public:
    LONG GetObjectType() const override { return kTypeTag; }
    bool IsInstanceOf(LONG type) const override
    {
        return type == kTypeTag || CPersistObject::IsInstanceOf(type);
    }
    CPersistObject* Clone() const override
    {
        auto* copy = new CTestTag;
        copy->code = code;
        copy->flag = flag;
        copy->blob = blob;
        return copy;
    }
    void SaveSelf(CPersistStorage& s) override
    {
        // The base part goes first; a change of order here needs the same change in LoadSelf.
        CPersistObject::SaveSelf(s);
        s.Save(code);
        s.Save(flag);
        s.Save(blob);
    }
    void LoadSelf(CPersistStorage& s) override
    {
        CPersistObject::LoadSelf(s);
        s.Load(code);
        s.Load(flag);
        s.Load(blob);
    }
    USHORT code = 0;
    bool flag = false;
    CHandle blob;

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create() { return new CTestTag; }
};

// A list whose items must be points.
class CPointList : public CPersistList {
public:
    bool AcceptsItem(const CPersistObject* item) const override
    {
        // Needs an existing object, so item must not be null. Types derived from the point pass
        // too if they hand the question on to it.
        return item->IsInstanceOf(kTypePoint);
    }
};

// A list that refuses tags by their stored type id, before any object is made.
class CNoTagList : public CPersistList {
public:
    bool AcceptsItemType(LONG type) const override { return type != kTypeTag; }
};

} // namespace kttest
