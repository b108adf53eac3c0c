/*
 * Keeps one process-wide table of counted text atoms, while integer atoms are worked out from the
 * name alone and never enter it. Adding and finding both try the integer form first, then search
 * the table under its lock with a lower-cased name. Failures are told through the last error.
 */
#include "platform/win32/Atoms.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/RegistryStore.h"

namespace {

constexpr ATOM kFirstTextAtom = 0xC000;
constexpr size_t kLongestName = 255;

// The name keeps the spelling of the first add; later adds in another case just raise the count.
struct AtomEntry {
    std::string name;
    int count;
};

struct AtomTable {
    std::mutex lock;
    std::map<ATOM, AtomEntry> atoms; // guarded by lock
    ATOM next = kFirstTextAtom;      // guarded by lock: where the search for a free value starts
};

// The table is never deleted, so it stays usable for code that runs while static objects are
// destroyed at exit.
AtomTable& Table()
{
    static AtomTable* table = new AtomTable;
    return *table;
}

// The integer of an integer atom given as MAKEINTATOM or "#id": true and *value, else false.
bool IntegerAtom(LPCSTR name, unsigned long* value)
{
    if (IS_INTRESOURCE(name)) {
        *value = reinterpret_cast<ULONG_PTR>(name);
        return true;
    }
    // "#12" gives 12. "#" alone is ordinary text, and so is "#12x", because the digits must reach
    // the end of the name.
    if (name[0] != '#' || !name[1])
        return false;
    char* end = nullptr;
    *value = std::strtoul(name + 1, &end, 10);
    return *end == '\0';
}

// The caller holds the table's lock and passes the key already in lower case. Returns 0 when
// nothing matches, which no text atom can be.
ATOM FindLocked(AtomTable& table, const std::string& key)
{
    for (const auto& [atom, entry] : table.atoms)
        if (ktwin32::LowerAscii(entry.name) == key)
            return atom;
    return 0;
}

} // namespace

ATOM GlobalAddAtomA(LPCSTR name)
{
    unsigned long value = 0;
    if (name && IntegerAtom(name, &value)) {
        if (value == 0 || value >= kFirstTextAtom) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return static_cast<ATOM>(value);
    }
    if (!name || !*name || std::strlen(name) > kLongestName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (ATOM existing = FindLocked(table, ktwin32::LowerAscii(name))) {
        ++table.atoms[existing].count;
        return existing;
    }
    // The range 0xC000 to 0xFFFF holds 0x4000 (16384) atoms. With all of them taken, the search
    // below would never end.
    if (table.atoms.size() >= 0x10000u - kFirstTextAtom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Starts after the atom given out last and wraps from 0xFFFF to 0xC000, so a value just freed
    // isn't reused at once and a stale atom is less likely to name a new text.
    ATOM atom = table.next;
    while (table.atoms.count(atom))
        atom = atom == 0xFFFF ? kFirstTextAtom : static_cast<ATOM>(atom + 1);
    table.next = atom == 0xFFFF ? kFirstTextAtom : static_cast<ATOM>(atom + 1);
    table.atoms[atom] = AtomEntry{name, 1};
    return atom;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    if (atom > 0 && atom < kFirstTextAtom)
        return 0; // integer atoms are not in the table
    AtomTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.atoms.find(atom);
    if (found == table.atoms.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    // Several adds of one text share an entry, so it goes away with the last matching delete.
    if (--found->second.count == 0)
        table.atoms.erase(found);
    return 0;
}

ATOM GlobalFindAtomA(LPCSTR name)
{
    unsigned long value = 0;
    if (name && IntegerAtom(name, &value))
        return value > 0 && value < kFirstTextAtom ? static_cast<ATOM>(value) : 0;
    if (!name)
        return 0;
    AtomTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const ATOM atom = FindLocked(table, ktwin32::LowerAscii(name));
    if (!atom)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return atom;
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size)
{
    if (!buffer || size <= 0 || atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    if (atom < kFirstTextAtom) {
        name = "#" + std::to_string(atom);
    } else {
        AtomTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.atoms.find(atom);
        if (found == table.atoms.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // Copied under the lock, as another thread may erase the entry once the lock is released.
        name = found->second.name;
    }
    // Leaves room for the terminator: "title" with a size of 4 gives "tit" and returns 3.
    const size_t n =
        name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}
