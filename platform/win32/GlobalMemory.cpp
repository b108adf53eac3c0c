/*
 * Hands out heap blocks under Win32 memory handles. Each block is entered in one process-wide
 * table under its handle value, and the other calls find it there while holding the table's mutex.
 * A value that is not in the table is answered with ERROR_INVALID_HANDLE and is not dereferenced.
 */
#include "platform/win32/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data;
    SIZE_T size;
    LONG locks;
    bool moveable;
    char* token; // the handle of a moveable block (a live allocation, so no two handles meet)
};

struct BlockTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks; // guarded by lock: handle value -> block
};

BlockTable& Table()
{
    // Allocated once and not destroyed, so calls made while static objects are torn down still
    // find a valid table.
    static BlockTable* table = new BlockTable;
    return *table;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // malloc(0) may give null; a block always has an address.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1)
                                         : std::malloc(bytes ? bytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    char* token = moveable ? new char : nullptr;
    const uintptr_t handle =
        moveable ? reinterpret_cast<uintptr_t>(token) : reinterpret_cast<uintptr_t>(data);
    BlockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.blocks[handle] = Block{data, bytes, 0, moveable, token};
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Fixed blocks are not counted, so GlobalUnlock answers FALSE for them at once.
    if (found->second.moveable)
        ++found->second.locks;
    return found->second.data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // After two locks the first unlock leaves 1 and answers TRUE, the second leaves 0 and answers
    // FALSE. Further unlocks stay at 0.
    if (found->second.locks > 0)
        --found->second.locks;
    SetLastError(ERROR_SUCCESS);
    return found->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    Block block{};
    {
        BlockTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.blocks.find(reinterpret_cast<uintptr_t>(memory));
        if (found == table.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        // The entry must go before the memory does: once freed, the same address could be given to
        // another thread's new block, and a later erase would remove that block's entry.
        block = found->second;
        table.blocks.erase(found);
    }
    // The lock count is not consulted, so a locked block is freed too. A fixed block has a null
    // token, which delete ignores.
    std::free(block.data);
    delete block.token;
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A block requested with 0 bytes also answers 0, although one byte was allocated; only an
    // unknown handle sets the last error.
    return found->second.size;
}
