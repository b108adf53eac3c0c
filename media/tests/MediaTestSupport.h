#pragma once
// Test helpers for the data model: a listener that records every notice it hears, and a byte
// stream storage that also records each typed value as the numbered-key settings form would
// hold it (one key per value, two per text: its length, then the text).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/CListener.h"
#include "core/CPersistObject.h"
#include "core/CPersistStorage.h"

namespace mediatest {

inline LONG Code(const char (&text)[5]) { return static_cast<LONG>(BigEndianCode(text)); }

struct SNotice {
    LONG what;
    CBroadcaster* sender;
    LONG_PTR value1;
    LONG_PTR value2;
};

class CNoticeRecorder : public CListener {
public:
    void Listen(CBroadcaster& broadcaster) { broadcaster.AddListener(this); }
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override
    {
        mNotices.push_back({what, sender, value1, value2});
        return true;
    }
    std::vector<LONG> Codes() const
    {
        std::vector<LONG> codes;
        for (const SNotice& n : mNotices)
            codes.push_back(n.what);
        return codes;
    }
    const std::vector<SNotice>& Notices() const { return mNotices; }
    void Clear() { mNotices.clear(); }

private:
    std::vector<SNotice> mNotices;
};

// One numbered key: the kind of value ('L' long, 'U' unsigned long, 'S' unsigned short,
// 'C' unsigned char, 'B' bool, 'D' double, 'N' text length, 'T' text) and its text.
struct SKey {
    char kind;
    std::string text;
    bool operator==(const SKey& other) const { return kind == other.kind && text == other.text; }
};

inline std::string Dec(long long v) { return std::to_string(v); }
inline std::string Dbl(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

class CRecordingStorage : public CPersistStorage {
public:
    using CPersistStorage::Load;
    using CPersistStorage::Save;

    void Save(const char* text) override
    {
        const std::string s = text ? text : "";
        mKeys.push_back({'N', Dec(static_cast<long long>(s.size()))});
        mKeys.push_back({'T', s});
        // The byte stream writes a text's count through the typed saves: not a key of its own.
        mInText = true;
        CPersistStorage::Save(text);
        mInText = false;
    }
    void Save(double value) override
    {
        Record('D', Dbl(value));
        CPersistStorage::Save(value);
    }
    void Save(LONG value) override
    {
        Record('L', Dec(value));
        CPersistStorage::Save(value);
    }
    void Save(ULONG value) override
    {
        Record('U', Dec(value));
        CPersistStorage::Save(value);
    }
    void Save(USHORT value) override
    {
        Record('S', Dec(value));
        CPersistStorage::Save(value);
    }
    void Save(bool value) override
    {
        Record('B', Dec(value ? 1 : 0));
        CPersistStorage::Save(value);
    }
    void Save(unsigned char value) override
    {
        Record('C', Dec(value));
        CPersistStorage::Save(value);
    }
    // Kinds the data model never saves: recorded so that a test sees them.
    void Save(float value) override
    {
        Record('?', "float");
        CPersistStorage::Save(value);
    }
    void Save(SHORT value) override
    {
        Record('?', "short");
        CPersistStorage::Save(value);
    }
    void Save(char value) override
    {
        Record('?', "char");
        CPersistStorage::Save(value);
    }

    const std::vector<SKey>& Keys() const { return mKeys; }

private:
    void Record(char kind, std::string text)
    {
        if (!mInText)
            mKeys.push_back({kind, std::move(text)});
    }

    std::vector<SKey> mKeys;
    bool mInText = false;
};

// A storage in the numbered-key settings form: one text key per value, two per text (its length
// in bytes, then the text); integers in decimal (unsigned long stored signed, the small types
// zero- or sign-extended), floating-point values as "%f" text; byte blocks take no key. Loading
// reads the keys back in the same order, narrowing numbers to the loaded type; a missing key
// reads as 0. The text half of a text load copies at most the asked bytes and ends them with a
// zero byte.
class CTextKeyStorage : public CPersistStorage {
public:
    using CPersistStorage::Load;
    using CPersistStorage::Save;

    void Save(const char* text) override
    {
        const std::string s = text ? text : "";
        Put(std::to_string(s.size()));
        Put(s);
    }
    void Save(float value) override { Save(static_cast<double>(value)); }
    void Save(double value) override
    {
        char text[512];
        std::snprintf(text, sizeof text, "%f", value);
        Put(text);
    }
    void Save(LONG value) override { Put(std::to_string(value)); }
    void Save(ULONG value) override { Put(std::to_string(static_cast<LONG>(value))); }
    void Save(SHORT value) override { Put(std::to_string(value)); }
    void Save(USHORT value) override { Put(std::to_string(value)); }
    void Save(bool value) override { Put(value ? "1" : "0"); }
    void Save(char value) override { Put(std::to_string(static_cast<int>(value))); }
    void Save(unsigned char value) override { Put(std::to_string(value)); }
    void Save(const unsigned char*, ULONG) override {}

    void ResetLoad(bool force) override
    {
        if (force)
            mNext = 0;
    }
    bool Load(double& value) override
    {
        value = std::strtod(Next().c_str(), nullptr);
        return true;
    }
    bool Load(float& value) override
    {
        value = static_cast<float>(std::strtod(Next().c_str(), nullptr));
        return true;
    }
    bool Load(LONG& value) override
    {
        value = static_cast<LONG>(Number());
        return true;
    }
    bool Load(ULONG& value) override
    {
        value = static_cast<ULONG>(Number());
        return true;
    }
    bool Load(SHORT& value) override
    {
        value = static_cast<SHORT>(Number() & 0xFFFF);
        return true;
    }
    bool Load(USHORT& value) override
    {
        value = static_cast<USHORT>(Number() & 0xFFFF);
        return true;
    }
    bool Load(bool& value) override
    {
        value = Number() != 0;
        return true;
    }
    bool Load(char& value) override
    {
        value = static_cast<char>(Number() & 0xFF);
        return true;
    }
    bool Load(unsigned char& value) override
    {
        value = static_cast<unsigned char>(Number() & 0xFF);
        return true;
    }
    bool Load(unsigned char* data, ULONG n) override
    {
        const std::string text = Next();
        const size_t count = text.size() < n ? text.size() : n;
        std::copy(text.begin(), text.begin() + static_cast<long>(count), data);
        data[count] = 0;
        return true;
    }
    bool CanRead(ULONG) override { return true; }

    const std::vector<std::string>& Keys() const { return mKeys; }
    std::vector<std::string>& Keys() { return mKeys; }
    // The number of keys read so far.
    size_t GetKeysRead() const { return mNext; }

private:
    void Put(std::string text) { mKeys.push_back(std::move(text)); }
    std::string Next() { return mNext < mKeys.size() ? mKeys[mNext++] : (++mNext, std::string()); }
    long long Number() { return std::strtoll(Next().c_str(), nullptr, 10); }

    std::vector<std::string> mKeys;
    size_t mNext = 0;
};

// Builds an expected key sequence from the save order of a class.
class CKeys {
public:
    CKeys& Header(const CPersistObject& object)
    {
        return U(object.GetSerial()).U(object.GetObjectId()).U(2000);
    }
    CKeys& L(long long v) { return Add('L', Dec(v)); }
    CKeys& U(unsigned long long v) { return Add('U', Dec(static_cast<long long>(v))); }
    CKeys& S(unsigned v) { return Add('S', Dec(v)); }
    CKeys& C(unsigned v) { return Add('C', Dec(v)); }
    CKeys& B(bool v) { return Add('B', Dec(v ? 1 : 0)); }
    CKeys& D(double v) { return Add('D', Dbl(v)); }
    CKeys& T(const std::string& s)
    {
        return Add('N', Dec(static_cast<long long>(s.size()))).Add('T', s);
    }
    const std::vector<SKey>& Keys() const { return mKeys; }

private:
    CKeys& Add(char kind, std::string text)
    {
        mKeys.push_back({kind, std::move(text)});
        return *this;
    }
    std::vector<SKey> mKeys;
};

inline std::ostream& operator<<(std::ostream& out, const SKey& key)
{
    return out << key.kind << ':' << key.text;
}

} // namespace mediatest
