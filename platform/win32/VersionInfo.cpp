/*
 * Reads the version record of an ELF file straight from disk and serves it through three calls. A
 * caller asks for the size, passes a buffer of at least that many bytes to be filled, then queries
 * the buffer for a pointer to the fixed part. The size and fill calls each open the file and walk
 * its section table anew, with nothing cached between them. The query looks only at the buffer,
 * which must outlive the pointer it hands out.
 */
#include "platform/win32/VersionInfo.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/ModuleVersion.h"
#include "platform/win32/SystemError.h"

namespace {

// The block handed to callers: a length, the record's magic and its fixed part.
struct VersionBlock {
    DWORD length;
    char magic[16];
    VS_FIXEDFILEINFO fixed;
};

bool ReadAt(int fd, uint64_t offset, void* data, size_t size)
{
    // pread may give fewer bytes than asked, so the loop goes on from done. End of file or an
    // error before size bytes returns false and can leave data partly filled.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, static_cast<char*>(data) + done, size - done,
                                static_cast<off_t>(offset + done));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether size bytes at offset lie inside a file of fileSize bytes (no overflow on odd headers).
bool Fits(uint64_t offset, uint64_t size, off_t fileSize)
{
    const uint64_t total = fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0;
    // Subtracting avoids the wrap that offset + size could have: with total 100, offset 90 and
    // size 20, the test is 20 <= 10 and fails.
    return offset <= total && size <= total - offset;
}

// Finds the record in the file's ELF section table; false with the last error set when it has none.
bool ReadRecord(LPCSTR path, KtModuleVersionRecord& record)
{
    if (!path || !*path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrnoForPath(path);
        return false;
    }
    bool found = false;
    Elf64_Ehdr header{};
    const off_t fileSize = lseek(fd, 0, SEEK_END);
    // The table is read as an array of Elf64_Shdr, so the entry size must match exactly. The name
    // table's index is checked here because it is used below without another test.
    if (ReadAt(fd, 0, &header, sizeof(header)) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shentsize == sizeof(Elf64_Shdr) &&
        header.e_shnum > 0 && header.e_shstrndx < header.e_shnum &&
        Fits(header.e_shoff, static_cast<uint64_t>(header.e_shnum) * sizeof(Elf64_Shdr),
             fileSize)) {
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        if (ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
            const Elf64_Shdr& names = sections[header.e_shstrndx];
            std::vector<char> text;
            if (names.sh_size < (1u << 24) && Fits(names.sh_offset, names.sh_size, fileSize)) {
                // The extra zero byte ends the last name, so strcmp stays inside text for every
                // sh_name below sh_size.
                text.resize(names.sh_size + 1, '\0');
                if (!ReadAt(fd, names.sh_offset, text.data(), names.sh_size))
                    text.clear();
            }
            for (const Elf64_Shdr& section : sections) {
                if (text.empty() || section.sh_name >= names.sh_size)
                    continue;
                if (std::strcmp(text.data() + section.sh_name, KT_VERSION_SECTION) != 0)
                    continue;
                // A NOBITS section takes no space in the file, so its offset leads to no record.
                if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof(record))
                    continue;
                if (!Fits(section.sh_offset, sizeof(record), fileSize))
                    continue;
                // A section with the right name but a wrong magic or signature does not end the
                // search; later sections are still tried.
                found = ReadAt(fd, section.sh_offset, &record, sizeof(record)) &&
                        std::memcmp(record.magic, kKtVersionMagic, sizeof(record.magic)) == 0 &&
                        record.fixed.dwSignature == VS_FFI_SIGNATURE;
                if (found)
                    break;
            }
        }
    }
    close(fd);
    // Every failure after a successful open ends here with the same error, a short read or a file
    // that is not ELF included.
    if (!found)
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return found;
}

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    KtModuleVersionRecord record{};
    return ReadRecord(path, record) ? static_cast<DWORD>(sizeof(VersionBlock)) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data)
{
    if (!data || size < sizeof(VersionBlock)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    KtModuleVersionRecord record{};
    if (!ReadRecord(path, record))
        return FALSE;
    VersionBlock block{};
    block.length = sizeof(VersionBlock);
    std::memcpy(block.magic, record.magic, sizeof(block.magic));
    block.fixed = record.fixed;
    std::memcpy(data, &block, sizeof(block));
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, PUINT length)
{
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    if (!block || !subBlock || !value)
        return FALSE;
    const auto* version = static_cast<const VersionBlock*>(block);
    // Length and magic together recognise a block filled by GetFileVersionInfoA. The outputs were
    // cleared above, so a refusal leaves null and 0.
    if (version->length != sizeof(VersionBlock) ||
        std::memcmp(version->magic, kKtVersionMagic, sizeof(version->magic)) != 0)
        return FALSE;
    if (std::strcmp(subBlock, "\\") != 0)
        return FALSE;
    *value = const_cast<VS_FIXEDFILEINFO*>(&version->fixed);
    if (length)
        *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
