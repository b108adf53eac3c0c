#pragma once
// The two folders of the program. The user's folder holds what the program writes (Lumetra.ini,
// codecs.ini, the registry store, scratch files): $LUMETRA_HOME when set and not empty, else
// $XDG_CONFIG_HOME/lumetra, else ~/.config/lumetra; it is created (with its parents) on first use
// and looked up again at every call, so a test may point LUMETRA_HOME elsewhere at any time.
// The program's folder holds what the program only reads (modules, settings.ini, skins): the
// folder of the running executable. Any thread may call these.
#include <string>

// The user's folder, without a trailing '/'; empty only when it cannot be made.
std::string GetUserFolder();
// GetUserFolder() + "/" + name.
std::string GetUserFilePath(const char* name);
// The folder of the executable, without a trailing '/'.
std::string GetProgramFolder();
// GetProgramFolder() + "/" + name.
std::string GetProgramFilePath(const char* name);
