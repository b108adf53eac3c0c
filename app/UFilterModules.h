#pragma once
// UFilterModules: makes sure the engine's filter modules beside the program (the ".ax" files of
// its folder) are registered in the user's store, so an installed program runs without a
// separate registration step. A module counts as registered when some class record names its
// path; each one that none names is loaded and asked to register itself (DllRegisterServer), in
// this process, before the graph engine first creates a filter. User-interface thread, at start.
#include <string>
#include <vector>

class UFilterModules {
public:
    virtual ~UFilterModules() = default;

    // The filter modules of the folder, by full path, in name order.
    static std::vector<std::string> FindModules(const std::string& folder);
    // Every module path that a class record of the store names.
    static std::vector<std::string> RegisteredModulePaths();
    // Registers each module of the program's folder that no record names; returns how many it
    // registered. A module that fails to load or register is skipped (its filters then fail
    // where they are used, with the engine's own messages).
    static int RegisterMissing();
    static int RegisterMissing(const std::string& folder);
    static bool Register(const std::string& modulePath);
};
