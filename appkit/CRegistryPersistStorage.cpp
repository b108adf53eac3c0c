/*
 * Stores a sequence of values under the keys "0", "1", "2" and so on in one section of the
 * registry or an INI file. Saves and loads share mKeyCounter and move it one key at a time, so
 * loads must follow the order and kinds of the saves. Each access goes through a temporary
 * CRegistry. When a key is missing, HighestKey decides whether the data simply ended or has a gap.
 * The destructor writes a "Has Data" marker that HasData looks for.
 */
#include "appkit/CRegistryPersistStorage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "appkit/CRegistry.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Registry.h"

namespace {

// A default that no stored text is taken to equal.
constexpr const char* kMissing = "\n\x01missing\x01\n";

// atof in the C locale: leading blanks, an optional sign, then as much of a number as there is.
double ParseDouble(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // The sign is taken off here because from_chars does not accept a leading '+'. For "-1.500000"
    // it parses 1.5, which is negated at the end.
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    // Covers text without a number, such as an empty string, and numbers out of a double's range.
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

// The copy clones the profile, because each object deletes its own, and continues from the same
// key counter.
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
    // Cloned rather than shared: both destructors delete their mProfile.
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
    // Runs while mBatch still exists, since members are destroyed after this body. With the
    // counter at 0 no marker is written.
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
    // The new key may be the highest one now, so the cached answer is dropped and the next
    // HighestKey call scans again.
    mHighestKeyKnown = false;
}

void CRegistryPersistStorage::SaveString(const char* text)
{
    CRegistry(mSection, GetKey(), mProfile).SetTextValue(text ? text : "");
    ++mKeyCounter;
    mHighestKeyKnown = false;
}

long long CRegistryPersistStorage::HighestKey()
{
    if (mHighestKeyKnown)
        return mHighestKey;
    std::vector<std::string> names;
    if (mProfile) {
        // The section's key names, each ending in a zero; the list is cut (size - 2) when short.
        std::vector<char> buffer(4096);
        for (;;) {
            const DWORD size = static_cast<DWORD>(buffer.size());
            const DWORD got = GetPrivateProfileStringA(mSection, nullptr, "", buffer.data(), size,
                                                       mProfile->GetInitFile());
            // Keys "0" and "1" come back as 4 characters, two names with their zeros, and 4 + 2 is
            // below 4096. A cut list answers size - 2, which fails the test, and the buffer
            // doubles.
            if (got + 2 < size) {
                // An empty name, the second of two zeros in a row, ends the list.
                for (const char* name = buffer.data(); *name; name += std::strlen(name) + 1)
                    names.emplace_back(name);
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
    } else if (HKEY section = CRegistry(mSection, "", nullptr).GetSectionKey()) {
        for (DWORD index = 0;; ++index) {
            char name[256];
            DWORD size = sizeof name;
            const LSTATUS result =
                RegEnumValueA(section, index, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_MORE_DATA)
                continue; // too long to be a number
            if (result != ERROR_SUCCESS)
                break;
            names.emplace_back(name, size);
        }
        RegCloseKey(section);
    }
    // Without any numbered key the result stays -1, so even key 0 counts as past the end.
    mHighestKey = -1;
    for (const std::string& name : names) {
        // Ten digits are enough for the largest ULONG, 4294967295, and always fit stoll. "Has
        // Data" is dropped here by its letters: from "0", "7" and "Has Data" the result is 7.
        if (name.empty() || name.size() > 10 ||
            name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        mHighestKey = std::max(mHighestKey, std::stoll(name));
    }
    mHighestKeyKnown = true;
    return mHighestKey;
}

void CRegistryPersistStorage::NoteMissingKey(ULONG key)
{
    // With keys 0, 1 and 3 stored, a missing 4 is past the end, while a missing 2 is a gap and
    // means lost data.
    if (static_cast<long long>(key) > HighestKey())
        MarkReadPastEnd();
    else
        MarkDataLost();
}

// A gap is not the end: with keys 0 and 3 stored, this stays false until the counter reaches 4.
bool CRegistryPersistStorage::AtEnd() { return static_cast<long long>(mKeyCounter) > HighestKey(); }

bool CRegistryPersistStorage::ReadNumber(ULONG& value)
{
    CRegistry registry(mSection, GetKey(), mProfile);
    value = registry.GetValue(0);
    // Only a 0 can be the default: a second read with another default tells a missing key.
    const bool present = value != 0 || registry.GetValue(1) == 0;
    if (!present)
        NoteMissingKey(mKeyCounter);
    // Moves on even when the key was missing, so the following reads keep their places in the
    // sequence.
    ++mKeyCounter;
    return present;
}

bool CRegistryPersistStorage::ReadText(CString& text)
{
    const bool present = PeekText(text);
    if (!present) {
        // PeekText leaves the kMissing marker in text when there is no value, and callers must not
        // see it.
        text = "";
        NoteMissingKey(mKeyCounter);
    }
    ++mKeyCounter;
    return present;
}

bool CRegistryPersistStorage::ReadLength(ULONG& length)
{
    length = 0;
    if (!mProfile)
        return ReadNumber(length); // a REG_DWORD is a number or missing
    // In an INI file the key must hold a length, not only start with one.
    CString text;
    if (!ReadText(text))
        return false;
    const std::string digits(text.GetString());
    // The length test comes before stoull, so the conversion cannot overflow. "4294967296" has ten
    // digits and is turned down by the last test; "-1" and "12x" fail on their characters.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(digits) > 0xFFFFFFFFull) {
        MarkDataLost();
        return false;
    }
    length = static_cast<ULONG>(std::stoull(digits));
    return true;
}

bool CRegistryPersistStorage::PeekText(CString& text)
{
    // Does not move the counter, so CanRead can look at a value that a later load will still get.
    text = CRegistry(mSection, GetKey(), mProfile).GetTextValue(kMissing);
    return std::strcmp(text, kMissing) != 0;
}

ULONG CRegistryPersistStorage::LoadValue()
{
    ULONG value = 0;
    ReadNumber(value);
    return value;
}

// Takes one key, the counterpart of SaveString. Text written by Save(const char*) occupies two
// keys and is read by LoadText.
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
    // Length first, then text: "abc" saved at counter 5 makes key "5" hold 3 and key "6" hold
    // "abc". LoadText depends on this order.
    SaveValue(static_cast<ULONG>(std::strlen(text)));
    SaveString(text);
}

void CRegistryPersistStorage::Save(float value) { Save(static_cast<double>(value)); }

void CRegistryPersistStorage::Save(double value)
{
    CString text;
    // Keeps six decimals, so 0.1234567 is stored as "0.123457" and comes back as that.
    text.Format("%f", value);
    SaveString(text);
}

void CRegistryPersistStorage::Save(LONG value) { SaveValue(static_cast<ULONG>(value)); }
void CRegistryPersistStorage::Save(ULONG value) { SaveValue(value); }
void CRegistryPersistStorage::Save(SHORT value)
{
    // Widened through LONG to keep the sign: -2 becomes 0xFFFFFFFE, and Load(SHORT&) recovers it
    // from the low 16 bits, 0xFFFE.
    SaveValue(static_cast<ULONG>(static_cast<LONG>(value)));
}
void CRegistryPersistStorage::Save(USHORT value) { SaveValue(value); }
void CRegistryPersistStorage::Save(bool value) { SaveValue(value ? 1 : 0); }
void CRegistryPersistStorage::Save(char value)
{
    // The step through signed char gives the same stored number whether plain char is signed or
    // not: byte 0xFF is stored as -1.
    SaveValue(static_cast<ULONG>(static_cast<LONG>(static_cast<signed char>(value))));
}
void CRegistryPersistStorage::Save(unsigned char value) { SaveValue(value); }
void CRegistryPersistStorage::Save(const unsigned char*, ULONG) {}

void CRegistryPersistStorage::ResetLoad(bool force)
{
    // Without force the counter keeps its place, and only the base class handles the call.
    if (force)
        mKeyCounter = 0;
    CPersistStorage::ResetLoad(force);
}

bool CRegistryPersistStorage::Load(double& value)
{
    CString text;
    const bool present = ReadText(text);
    // A missing key leaves text empty, which parses as 0.0, so value is set in either case.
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
    // Keeps the low 16 bits and reinterprets them as signed; larger stored numbers are cut, not
    // reported.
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
    // A null destination still uses up the key, because the text has been read by now.
    if (!data)
        return present;
    const ULONG length = static_cast<ULONG>(text.GetLength());
    const ULONG take = length < n ? length : n;
    // Copies at most n characters and fills the rest with zeros: "ab" with n = 4 gives 'a', 'b',
    // 0, 0. No terminator is added when the text fills the buffer.
    std::memcpy(data, static_cast<const char*>(text), take);
    if (take < n)
        std::memset(data + take, 0, n - take);
    return present;
}

bool CRegistryPersistStorage::LoadText(std::string& text)
{
    ULONG length = 0;
    const bool measured = ReadLength(length);
    CString stored;
    // Read even when the length was unusable, so both keys of the pair are used up and the next
    // load starts at the right one.
    const bool present = ReadText(stored);
    text.assign(stored.GetString(), static_cast<size_t>(stored.GetLength()));
    if (!measured)
        return false; // the text as read
    // A stored length of 3 with "hello" gives "hel".
    if (length < text.size())
        text.resize(length); // the stored length bounds the text, as the byte stream's count does
    else if (length > text.size())
        MarkDataLost(); // shorter than it was: kept as read
    return present;
}

bool CRegistryPersistStorage::LoadText(char* buffer, ULONG capacity)
{
    if (buffer && capacity)
        buffer[0] = 0;
    std::string text;
    const bool whole = LoadText(text);
    // The terminator needs room too: capacity 4 holds at most 3 characters. A longer text leaves
    // the buffer as an empty string, with both keys already used up.
    if (!buffer || text.size() >= capacity)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return whole;
}

bool CRegistryPersistStorage::Skip(ULONG)
{
    // Passes over exactly one key whatever the count, so a length and text pair takes two calls.
    CString text;
    return ReadText(text);
}

bool CRegistryPersistStorage::CanRead(ULONG n)
{
    CString text;
    if (!PeekText(text))
        return false;
    // The allowance of one is for a terminator: "abc" can satisfy a request for up to 4 bytes.
    return n <= static_cast<ULONG>(text.GetLength()) + 1;
}
