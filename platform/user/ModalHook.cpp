/*
 * Keeps one process-wide answerer behind a mutex: setting it swaps the old one out, and asking
 * copies it under the lock, then runs the copy once the lock is released.
 */
#include "platform/user/ModalHook.h"

#include <mutex>

namespace {
std::mutex& HookMutex()
{
    // Never deleted, so it still works while static destructors run.
    static auto* mutex = new std::mutex;
    return *mutex;
}
ModalAnswerer& Current()
{
    static auto* answerer = new ModalAnswerer; // with HookMutex()
    return *answerer;
}
} // namespace

ModalAnswerer SetModalAnswerer(ModalAnswerer answerer)
{
    std::lock_guard lock(HookMutex());
    ModalAnswerer previous = std::move(Current());
    Current() = std::move(answerer);
    return previous;
}

bool AnswerModal(CModalRequest& request, INT_PTR* result)
{
    ModalAnswerer answerer;
    {
        std::lock_guard lock(HookMutex());
        answerer = Current();
    }
    INT_PTR ignored = 0;
    // Called without the lock: the answerer may open another modal.
    return answerer && answerer(request, result != nullptr ? result : &ignored);
}
