#include "platform/user/ResourceModuleNames.h"

#include <string>
#include <strings.h>

#include "platform/user/Resources.h"

namespace {

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() > n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// The target name a module file stands for: no folder, no ".dll"/".exe"/".ax", and for a shared
// object neither "lib" nor ".so".
std::string TableNameOf(std::string name)
{
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (const char* extension : {".dll", ".exe", ".ax"})
        if (EndsWithNoCase(name, extension))
            return name.substr(0, name.size() - std::char_traits<char>::length(extension));
    if (EndsWithNoCase(name, ".so")) {
        name.resize(name.size() - 3);
        if (name.size() > 3 && strncasecmp(name.c_str(), "lib", 3) == 0)
            name.erase(0, 3);
    }
    return name;
}

} // namespace

HINSTANCE FindResourceModuleByName(const char* moduleName)
{
    if (moduleName == nullptr || *moduleName == '\0') {
        // The program's table comes first on the chain; a chain without one has no program.
        for (HINSTANCE instance : ResourceChain())
            if (reinterpret_cast<const KtResourceModule*>(instance)->program)
                return instance;
        return nullptr;
    }
    if (HINSTANCE exact = GetResourceModule(moduleName))
        return exact;
    const std::string table = TableNameOf(moduleName);
    return table.empty() ? nullptr : GetResourceModule(table.c_str());
}
