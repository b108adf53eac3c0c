#pragma once
// The saved form of a profile: a self-contained XML-like text (UTF-8 here; the manager hands it
// out as UTF-16) that reads back into an equal profile. Any thread may call these.
//
//   <profile version="524288" name="..." description="...">
//     <stream kind="audio" number="1" name="Audio1" connection="Audio1" codec="wmav2"
//             bitrate="64000" samplerate="44100" channels="2"/>
//     <stream kind="video" number="2" name="Video2" connection="Video2" codec="wmv2"
//             bitrate="636000" width="640" height="480" framerate="30000/1001"/>
//   </profile>
#include <string>
#include <string_view>

#include "platform/wmf/ProfileData.h"

namespace wmf {

std::string SaveProfileText(const ProfileData& profile);
// False, with *profile untouched and the reason in *why, for a text that is not a whole valid
// profile (see IsValidProfile).
bool LoadProfileText(std::string_view text, ProfileData* profile, std::string* why);

} // namespace wmf
