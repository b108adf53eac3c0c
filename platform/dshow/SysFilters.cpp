#include "platform/dshow/SysFilters.h"

#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysSplitter.h"

namespace {

template <size_t... Index>
const CFactoryTemplate* SplitterTemplates(std::index_sequence<Index...>)
{
    static const CFactoryTemplate templates[] = {
        {SysSplitterKinds()[Index].name, SysSplitterKinds()[Index].clsid, &CSysSplitter::CreateInstance<Index>,
         nullptr, nullptr}...};
    return templates;
}

constexpr size_t kSplitterCount = 9;

void RegisterSystemFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const CFactoryTemplate sourceTemplates[] = {
            {u"File Source (Async.)", &CLSID_AsyncReader, CSysFileSource::CreateInstance, nullptr, nullptr},
        };
        TemplatesRegisterInProcess(sourceTemplates, 1);
        TemplatesRegisterInProcess(SplitterTemplates(std::make_index_sequence<kSplitterCount>()),
                                   static_cast<int>(std::min(kSplitterCount, SysSplitterKinds().size())));
    });
}

// Queues the registration for the first class look-up (no static-order dependence).
struct SystemFilterRegistrar {
    SystemFilterRegistrar() { ComAddBuiltinRegistrar(RegisterSystemFilters); }
};
const SystemFilterRegistrar kRegistrar;

}  // namespace

void SysFiltersInitialize() { RegisterSystemFilters(); }
