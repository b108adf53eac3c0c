#include "appkit/CRegistryPersistStorage.h"

#include <charconv>
#include <cstring>

#include "appkit/CRegistry.h"

namespace {

// A default that no stored text can equal: the INI form cannot hold a line break.
constexpr const char* kMissing = "\n\x01missing\x01\n";

// atof in the C locale: leading blanks, an optional sign, then as much of a number as there is.
double ParseDouble(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

} // namespace

CRegistryPersistStorage::CRegistryPersistStorage(const char* section, const char* iniPath)
    : mSection(section ? section : "")
{
    if (iniPath && *iniPath) {
        mProfile = new CIniProfile;
        mProfile->SetIniFile(iniPath);
        mBatch = std::make_unique<ktwin32::ProfileWriteBatch>(iniPath);
    }
}

CRegistryPersistStorage::CRegistryPersistStorage(const CRegistryPersistStorage& other)
    : CPersistStorage(other), mProfile(other.mProfile ? new CIniProfile(*other.mProfile) : nullptr),
      mSection(other.mSection), mKeyCounter(other.mKeyCounter),
      mBatch(mProfile ? std::make_unique<ktwin32::ProfileWriteBatch>(mProfile->GetInitFile())
                      : nullptr)
{}

CRegistryPersistStorage& CRegistryPersistStorage::operator=(const CRegistryPersistStorage& other)
{
    if (this == &other)
        return *this;
    CPersistStorage::operator=(other);
    CIniProfile* profile = other.mProfile ? new CIniProfile(*other.mProfile) : nullptr;
    auto batch =
        profile ? std::make_unique<ktwin32::ProfileWriteBatch>(profile->GetInitFile()) : nullptr;
    delete mProfile;
    mProfile = profile;
    mBatch = std::move(batch);
    mSection = other.mSection;
    mKeyCounter = other.mKeyCounter;
    return *this;
}

CRegistryPersistStorage::~CRegistryPersistStorage()
{
    if (mKeyCounter != 0)
        CRegistry(mSection, "Has Data", mProfile).SetValue(1);
    delete mProfile;
}

CString CRegistryPersistStorage::GetKey() const
{
    CString key;
    key.Format("%d", static_cast<int>(mKeyCounter));
    return key;
}

void CRegistryPersistStorage::SaveValue(ULONG value)
{
    CRegistry(mSection, GetKey(), mProfile).SetValue(value);
    ++mKeyCounter;
}

void CRegistryPersistStorage::SaveString(const char* text)
{
    CRegistry(mSection, GetKey(), mProfile).SetTextValue(text ? text : "");
    ++mKeyCounter;
}

bool CRegistryPersistStorage::ReadNumber(ULONG& value)
{
    CRegistry registry(mSection, GetKey(), mProfile);
    value = registry.GetValue(0);
    // Only a 0 can be the default: a second read with another default tells a missing key.
    const bool present = value != 0 || registry.GetValue(1) == 0;
    ++mKeyCounter;
    if (!present)
        MarkReadPastEnd();
    return present;
}

bool CRegistryPersistStorage::ReadText(CString& text)
{
    const bool present = PeekText(text);
    ++mKeyCounter;
    if (!present) {
        text = "";
        MarkReadPastEnd();
    }
    return present;
}

bool CRegistryPersistStorage::PeekText(CString& text)
{
    text = CRegistry(mSection, GetKey(), mProfile).GetTextValue(kMissing);
    return std::strcmp(text, kMissing) != 0;
}

ULONG CRegistryPersistStorage::LoadValue()
{
    ULONG value = 0;
    ReadNumber(value);
    return value;
}

CString CRegistryPersistStorage::LoadStringA()
{
    CString text;
    ReadText(text);
    return text;
}

bool CRegistryPersistStorage::HasData()
{
    return CRegistry(mSection, "Has Data", mProfile).GetValue(0) != 0;
}

void CRegistryPersistStorage::Save(const char* text)
{
    if (!text)
        text = "";
    SaveValue(static_cast<ULONG>(std::strlen(text)));
    SaveString(text);
}

void CRegistryPersistStorage::Save(float value) { Save(static_cast<double>(value)); }

void CRegistryPersistStorage::Save(double value)
{
    CString text;
    text.Format("%f", value);
    SaveString(text);
}

void CRegistryPersistStorage::Save(LONG value) { SaveValue(static_cast<ULONG>(value)); }
void CRegistryPersistStorage::Save(ULONG value) { SaveValue(value); }
void CRegistryPersistStorage::Save(SHORT value)
{
    SaveValue(static_cast<ULONG>(static_cast<LONG>(value)));
}
void CRegistryPersistStorage::Save(USHORT value) { SaveValue(value); }
void CRegistryPersistStorage::Save(bool value) { SaveValue(value ? 1 : 0); }
void CRegistryPersistStorage::Save(char value)
{
    SaveValue(static_cast<ULONG>(static_cast<LONG>(static_cast<signed char>(value))));
}
void CRegistryPersistStorage::Save(unsigned char value) { SaveValue(value); }
void CRegistryPersistStorage::Save(const unsigned char*, ULONG) {}

void CRegistryPersistStorage::ResetLoad(bool force)
{
    if (force)
        mKeyCounter = 0;
    CPersistStorage::ResetLoad(force);
}

bool CRegistryPersistStorage::Load(double& value)
{
    CString text;
    const bool present = ReadText(text);
    value = ParseDouble(text);
    return present;
}

bool CRegistryPersistStorage::Load(float& value)
{
    double wide = 0.0;
    const bool present = Load(wide);
    value = static_cast<float>(wide);
    return present;
}

bool CRegistryPersistStorage::Load(LONG& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = static_cast<LONG>(raw);
    return present;
}

bool CRegistryPersistStorage::Load(ULONG& value) { return ReadNumber(value); }

bool CRegistryPersistStorage::Load(SHORT& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = static_cast<SHORT>(static_cast<USHORT>(raw & 0xFFFF));
    return present;
}

bool CRegistryPersistStorage::Load(USHORT& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = static_cast<USHORT>(raw & 0xFFFF);
    return present;
}

bool CRegistryPersistStorage::Load(bool& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = raw != 0;
    return present;
}

bool CRegistryPersistStorage::Load(char& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = static_cast<char>(static_cast<unsigned char>(raw & 0xFF));
    return present;
}

bool CRegistryPersistStorage::Load(unsigned char& value)
{
    ULONG raw = 0;
    const bool present = ReadNumber(raw);
    value = static_cast<unsigned char>(raw & 0xFF);
    return present;
}

bool CRegistryPersistStorage::Load(unsigned char* data, ULONG n)
{
    CString text;
    const bool present = ReadText(text);
    if (!data)
        return present;
    const ULONG length = static_cast<ULONG>(text.GetLength());
    const ULONG take = length < n ? length : n;
    std::memcpy(data, static_cast<const char*>(text), take);
    if (take < n)
        std::memset(data + take, 0, n - take);
    return present;
}

bool CRegistryPersistStorage::LoadText(char* buffer, ULONG capacity)
{
    if (buffer && capacity)
        buffer[0] = 0;
    ULONG length = 0;
    if (!ReadNumber(length))
        return false;
    CString text;
    if (!ReadText(text))
        return false;
    // The stored length bounds the text, as the byte stream's count does.
    const ULONG stored = static_cast<ULONG>(text.GetLength());
    const ULONG take = length < stored ? length : stored;
    if (!buffer || take >= capacity)
        return false;
    std::memcpy(buffer, static_cast<const char*>(text), take);
    buffer[take] = 0;
    return true;
}

bool CRegistryPersistStorage::CanRead(ULONG n)
{
    CString text;
    if (!PeekText(text))
        return false;
    return n <= static_cast<ULONG>(text.GetLength()) + 1;
}
