// Writes a module's resource table as C++: constant data only, registered by one static
// object when the module loads.
#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/user/ResourceTable.h"
#include "tools/RcModel.h"

namespace ktrc {
namespace {

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\%03o", c);
            out += buffer;
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08Xu", v);
    return buffer;
}

std::string NameOrNull(const RcId& id) { return id.numeric ? "nullptr" : Quote(id.name); }

void EmitMenuItems(std::ostringstream& out, const std::vector<RcMenuItem>& items,
                   const std::string& name, int* counter)
{
    std::vector<std::string> childNames;
    for (const RcMenuItem& item : items) {
        if (item.children.empty()) {
            childNames.push_back("nullptr");
            continue;
        }
        const std::string child = name + "_" + std::to_string((*counter)++);
        EmitMenuItems(out, item.children, child, counter);
        childNames.push_back(child);
    }
    out << "const KtMenuItem " << name << "[] = {\n";
    for (size_t i = 0; i < items.size(); ++i) {
        const RcMenuItem& item = items[i];
        out << "    {" << Hex(item.flags) << ", " << item.id << ", "
            << (item.hasText ? Quote(item.text) : "nullptr") << ", " << item.children.size() << ", "
            << childNames[i] << "},\n";
    }
    out << "};\n";
}

} // namespace

std::string EmitTable(const RcModel& model, const std::string& moduleName, bool program,
                      const std::string& script)
{
    std::ostringstream out;
    out << "// Resource table of " << moduleName << ", compiled by ktrc from " << script
        << ". Generated; do not edit.\n";
    out << "#include \"platform/user/ResourceTable.h\"\n\nnamespace {\n\n";
    std::vector<std::string> entries;
    auto entry = [&](const std::string& type, const std::string& typeName, const RcId& id,
                     const std::string& data, const std::string& size) {
        entries.push_back("{" + type + ", " + typeName + ", " +
                          std::to_string(id.numeric ? id.number : 0) + ", " + NameOrNull(id) +
                          ", " + data + ", static_cast<DWORD>(" + size + ")}");
    };
    int n = 0;
    for (const RcDialog& d : model.dialogs) {
        const std::string name = "kDialog" + std::to_string(n++);
        out << "const KtDialogItem " << name << "Items[] = {\n";
        for (const RcControl& c : d.controls)
            out << "    {" << Hex(c.style) << ", " << Hex(c.exStyle) << ", " << c.x << ", " << c.y
                << ", " << c.cx << ", " << c.cy << ", " << c.id << "u, " << Quote(c.className)
                << ", " << (c.hasText ? Quote(c.text) : "nullptr") << ", " << c.textId << "},\n";
        if (d.controls.empty())
            out << "    {0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0},\n";
        out << "};\n";
        out << "const KtDialogTemplate " << name << " = {" << Hex(d.style) << ", " << Hex(d.exStyle)
            << ", " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy << ", "
            << (d.hasCaption ? Quote(d.caption) : "nullptr") << ", "
            << (d.className.empty() ? "nullptr" : Quote(d.className)) << ", "
            << (d.menu.empty() ? "nullptr" : Quote(d.menu)) << ", " << d.pointSize << ", "
            << d.weight << ", " << static_cast<int>(d.italic) << ", "
            << (d.face.empty() ? "nullptr" : Quote(d.face)) << ", " << d.controls.size() << ", "
            << name << "Items};\n\n";
        entry("kRtDialog", "nullptr", d.id, "&" + name, "sizeof(" + name + ")");
    }
    n = 0;
    for (const RcMenu& m : model.menus) {
        const std::string name = "kMenu" + std::to_string(n++);
        int counter = 0;
        EmitMenuItems(out, m.items, name + "Items", &counter);
        out << "const KtMenuTemplate " << name << " = {" << m.items.size() << ", " << name
            << "Items};\n\n";
        entry("kRtMenu", "nullptr", m.id, "&" + name, "sizeof(" + name + ")");
    }
    n = 0;
    for (const RcAccelerators& a : model.accelerators) {
        const std::string name = "kAccel" + std::to_string(n++);
        out << "const ACCEL " << name << "[] = {\n";
        for (const RcAccel& e : a.entries)
            out << "    {" << static_cast<int>(e.flags) << ", " << e.key << ", " << e.command
                << "},\n";
        out << "};\n\n";
        entry("kRtAccelerator", "nullptr", a.id, name, "sizeof(" + name + ")");
    }
    n = 0;
    for (const auto& [id, text] : model.strings) {
        const std::string name = "kString" + std::to_string(n++);
        out << "const char " << name << "[] = " << Quote(text) << ";\n";
        RcId rid;
        rid.number = id;
        entry("kRtString", "nullptr", rid, name, std::to_string(text.size()));
    }
    if (!model.strings.empty())
        out << "\n";
    n = 0;
    for (const RcVersion& v : model.versions) {
        const std::string name = "kVersion" + std::to_string(n++);
        out << "const KtVersionString " << name << "Strings[] = {\n";
        for (const auto& [key, value] : v.strings)
            out << "    {" << Quote(key) << ", " << Quote(value) << "},\n";
        if (v.strings.empty())
            out << "    {nullptr, nullptr},\n";
        out << "};\n";
        out << "const KtVersionInfo " << name << " = {" << Hex(v.fileMS) << ", " << Hex(v.fileLS)
            << ", " << Hex(v.productMS) << ", " << Hex(v.productLS) << ", " << Hex(v.flagsMask)
            << ", " << Hex(v.flags) << ", " << Hex(v.os) << ", " << Hex(v.type) << ", "
            << Hex(v.subtype) << ", " << Quote(v.stringTable) << ", " << v.strings.size() << ", "
            << name << "Strings, " << v.language << ", " << v.codePage << "};\n\n";
        entry("kRtVersion", "nullptr", v.id, "&" + name, "sizeof(" + name + ")");
    }
    n = 0;
    for (const RcBinary& b : model.binaries) {
        const std::string name = "kData" + std::to_string(n++);
        out << "const unsigned char " << name << "[] = {";
        for (size_t i = 0; i < b.bytes.size(); ++i) {
            if (i % 20 == 0)
                out << "\n   ";
            out << " " << static_cast<int>(b.bytes[i]) << ",";
        }
        if (b.bytes.empty())
            out << "0";
        out << "\n};\n\n";
        entry(b.type.numeric ? std::to_string(b.type.number) : "0", NameOrNull(b.type), b.id, name,
              std::to_string(b.bytes.size()));
    }
    out << "const KtResourceEntry kEntries[] = {\n";
    for (const std::string& e : entries)
        out << "    " << e << ",\n";
    if (entries.empty())
        out << "    {0, nullptr, 0, nullptr, nullptr, 0},\n";
    out << "};\n\n";
    out << "const KtResourceModule kModule = {" << Quote(moduleName) << ", "
        << (program ? "true" : "false") << ", " << entries.size() << ", kEntries};\n\n";
    out << "// Joins the resource chain when the module loads and leaves it when it unloads.\n";
    out << "struct Registration {\n"
           "    Registration() { instance = RegisterResourceModule(&kModule); }\n"
           "    ~Registration() { UnregisterResourceModule(&kModule); }\n"
           "    HINSTANCE instance = nullptr;\n"
           "};\n"
           "Registration gRegistration;\n\n";
    out << "}  // namespace\n\n";
    std::string symbol;
    for (char c : moduleName)
        symbol += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    out << "// The instance handle of this module's resources (look-ups restricted to it).\n";
    out << "HINSTANCE KtResourceInstance_" << symbol << "() { return gRegistration.instance; }\n";
    return out.str();
}

} // namespace ktrc
