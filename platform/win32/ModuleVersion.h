#pragma once
// The version record that each of our modules carries, and the macro that puts one into a module.
//
// A record is a KtModuleVersionRecord placed in the ELF section ".ktversion" (kept by the linker
// because it is marked used). GetFileVersionInfoA (VersionInfo.h) reads it from the file's section
// table without loading the module. The build fills it in: in CMake,
//     kt_embed_version(<target> [VERSION <major.minor.patch.build>])
// adds a generated source with KT_MODULE_VERSION(...) to the target, by default with the project's
// version (project(Lumetra VERSION ...) in the top-level CMakeLists.txt). Write one record per
// module; a module with none has no version (0.0.0.0).
#include "platform/win32/VersionInfo.h"

struct KtModuleVersionRecord {
    char magic[16]; // kKtVersionMagic, zero-padded
    VS_FIXEDFILEINFO fixed;
};
static_assert(sizeof(KtModuleVersionRecord) == 68);

#define KT_VERSION_SECTION ".ktversion"
inline constexpr char kKtVersionMagic[16] = "KtVersionRec\x01";

#define KT_MODULE_VERSION(major, minor, patch, build, fileType)                                    \
    [[gnu::used,                                                                                   \
      gnu::section(                                                                                \
          KT_VERSION_SECTION)]] static const KtModuleVersionRecord ktModuleVersionRecord = {       \
        {'K', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n', 'R', 'e', 'c', '\x01', 0, 0, 0},             \
        {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, ((major) << 16) | (minor),                         \
         ((patch) << 16) | (build), ((major) << 16) | (minor), ((patch) << 16) | (build), 0x3F, 0, \
         VOS__WINDOWS32, (fileType), 0, 0, 0}}
