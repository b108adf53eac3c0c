#include "platform/dshow/DShowRuntime.h"

#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SystemDeviceEnum.h"

namespace {

const CFactoryTemplate kRuntimeTemplates[] = {
    {u"Filter Graph", &CLSID_FilterGraph, CFilterGraph::CreateInstance, nullptr, nullptr},
};

void RegisterRuntimeClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TemplatesRegisterInProcess(kRuntimeTemplates, 1);
        ComRegisterClass(CLSID_SystemDeviceEnum, CreateSystemDeviceEnum);
    });
}

// Queues the registration for the first class look-up; it touches only the class table's
// own function-local state, so the order of static construction does not matter.
struct RuntimeRegistrar {
    RuntimeRegistrar() { ComAddBuiltinRegistrar(RegisterRuntimeClasses); }
};
const RuntimeRegistrar kRegistrar;

} // namespace

void DShowRuntimeInitialize() { RegisterRuntimeClasses(); }
