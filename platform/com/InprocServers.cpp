/*
 * Stores, finds and removes the registry records that tie a CLSID to a server module. All three
 * operations build their path with ClassKey, so they agree on where a record lives. Values are
 * written with their terminating zero and stripped of it when read.
 */
#include "platform/com/InprocServers.h"

#include "platform/win32/Registry.h"

namespace {

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// A REG_SZ value read whole, however long; false when missing or of another type.
bool ReadText(HKEY key, const char* valueName, std::string* text)
{
    // The size is asked for first and the text read second, so another writer can lengthen the
    // value in between. Four tries keep a constantly changing value from looping forever.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        std::string buffer(size + 1, '\0');
        DWORD got = size + 1;
        LSTATUS status = RegQueryValueExA(key, valueName, nullptr, &type,
                                          reinterpret_cast<LPBYTE>(buffer.data()), &got);
        if (status == ERROR_MORE_DATA)
            continue; // the value grew in between: ask again
        if (status != ERROR_SUCCESS)
            return false;
        // A path of 9 characters is stored as 10 bytes; the loop removes the zero and also copes
        // with values stored with none or several.
        buffer.resize(got);
        while (!buffer.empty() && buffer.back() == '\0')
            buffer.pop_back();
        *text = buffer;
        return true;
    }
    return false;
}

bool WriteText(HKEY key, const char* valueName, const std::string& text)
{
    return RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

} // namespace

bool ComFindInprocServer(REFCLSID clsid, std::string* modulePath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (ClassKey(clsid) + "\\InprocServer32").c_str(), 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::string path;
    // A null value name means the key's default value. An empty path counts as no registration.
    const bool found = ReadText(key, nullptr, &path) && !path.empty();
    RegCloseKey(key);
    if (found && modulePath)
        *modulePath = path;
    return found;
}

bool ComRegisterInprocServer(REFCLSID clsid, const std::string& className,
                             const std::string& modulePath)
{
    HKEY classKey = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &classKey,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool written = WriteText(classKey, nullptr, className);
    HKEY serverKey = nullptr;
    if (RegCreateKeyExA(classKey, "InprocServer32", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &serverKey, nullptr) == ERROR_SUCCESS) {
        // The earlier result stands last in the chain, so a failed class name does not keep the
        // server values from being written, yet still makes the whole call return false.
        written = WriteText(serverKey, nullptr, modulePath) &&
                  WriteText(serverKey, "ThreadingModel", "Both") && written;
        RegCloseKey(serverKey);
    } else {
        written = false;
    }
    RegCloseKey(classKey);
    return written;
}

bool ComUnregisterInprocServer(REFCLSID clsid)
{
    // Deletes the class key together with its InprocServer32 subkey.
    LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
