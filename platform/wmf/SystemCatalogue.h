#pragma once
// The system profiles of versions 4, 7, 8 and 9, read from SystemProfiles.txt (compiled into the
// library at build time; its header describes the format). Built on first use and never changed
// after, so any thread may read it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/wmf/ProfileData.h"

namespace wmf {

// Every system profile of every version, in catalogue order.
const std::vector<ProfileData>& SystemCatalogue();

// Reads a catalogue text. Valid profiles are appended to *profiles; a profile with a faulty line
// is left out, and the result is then false with the first fault (and its line number) in *error.
bool ParseCatalogue(std::string_view text, std::vector<ProfileData>* profiles, std::string* error);

// The catalogue's text as compiled in.
std::string_view SystemProfilesText();

} // namespace wmf
