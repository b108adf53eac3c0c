#pragma once
// ktrc: the resource compiler. RcModel holds what a resource script says, after
// preprocessing and parsing, ready for the emitter: dialogs, menus, accelerators, strings,
// toolbars, version blocks and file-based resources, each keyed by type and id or name.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ktrc {

// A parse or preprocessing error with its place ("file:line: text").
struct RcError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A resource's id: a number, or a name when the script gives one that is not defined.
struct RcId {
    bool numeric = true;
    uint16_t number = 0;
    std::string name;
};

struct RcControl {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    std::string className;
    bool hasText = true;
    std::string text;
    uint16_t textId = 0; // text given as a resource number
};

struct RcDialog {
    RcId id;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool hasCaption = false;
    std::string caption;
    std::string className;
    std::string menu;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    std::string face;
    std::vector<RcControl> controls;
};

struct RcMenuItem {
    uint32_t flags = 0;
    uint32_t id = 0;
    bool hasText = false;
    std::string text;
    std::vector<RcMenuItem> children;
};

struct RcMenu {
    RcId id;
    std::vector<RcMenuItem> items;
};

struct RcAccel {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};

struct RcAccelerators {
    RcId id;
    std::vector<RcAccel> entries;
};

struct RcVersion {
    RcId id;
    uint32_t fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
    uint32_t flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0;
    std::string stringTable;
    std::vector<std::pair<std::string, std::string>> strings;
    uint16_t language = 0, codePage = 0;
};

// A resource whose data is bytes: files (BITMAP, ICON, CURSOR, RCDATA, custom types), inline
// data blocks and toolbars.
struct RcBinary {
    RcId type;
    RcId id;
    std::vector<uint8_t> bytes;
};

struct RcModel {
    std::vector<RcDialog> dialogs;
    std::vector<RcMenu> menus;
    std::vector<RcAccelerators> accelerators;
    std::map<uint16_t, std::string> strings;
    std::vector<RcVersion> versions;
    std::vector<RcBinary> binaries;
    std::vector<std::string> dependencies; // every file read, for the build's depfile
};

// Preprocesses and parses a script. includeDirs are searched after the including file's folder.
RcModel CompileScript(const std::string& path, const std::vector<std::string>& includeDirs);

// Writes the C++ source of the module's table.
std::string EmitTable(const RcModel& model, const std::string& moduleName, bool program,
                      const std::string& script);

} // namespace ktrc
