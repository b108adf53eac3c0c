/*
 * Turns a catalogue's text into checked profiles and keeps the built-in list for the life of the
 * process. ParseCatalogue reads line by line: a profile line opens a profile, the stream lines
 * after it add to it, and the next profile line or the end of the text closes it. Totals and
 * validity are judged on closing, because they depend on all of its streams. The helpers split and
 * convert one line's fields as views into the text, and what a profile keeps is copied into its
 * own strings.
 */
#include "platform/wmf/SystemCatalogue.h"

#include <charconv>

#include "platform/win32/DebugOutput.h"
#include "platform/wmf/ProfileRules.h"

namespace wmf {

namespace {

// Carriage returns count as blanks, so a text with CRLF line ends parses like one with LF. A text
// of blanks alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Returns at least one field, even for an empty line, so callers may read fields[0] unchecked.
// Empty fields are kept in place: "a | | b" gives "a", "" and "b", which keeps later fields at
// their positions.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(
            Trim(line.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

// The number must fill the whole text: "12x", "" and a value too large for Number all fail.
// from_chars takes no leading blanks or plus sign, so fields have to be trimmed first.
template <class Number>
bool ReadNumber(std::string_view text, Number* value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// "320x240"
bool ReadSize(std::string_view text, int* width, int* height)
{
    const size_t x = text.find('x');
    return x != std::string_view::npos && ReadNumber(text.substr(0, x), width) &&
           ReadNumber(text.substr(x + 1), height);
}

// "25" or "30000/1001"
bool ReadRate(std::string_view text, int* numerator, int* denominator)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        *denominator = 1;
        return ReadNumber(text, numerator);
    }
    return ReadNumber(text.substr(0, slash), numerator) &&
           ReadNumber(text.substr(slash + 1), denominator);
}

// One stream line's fields after the kind: codec, bitrate, then size and rate or rate and channels.
bool ReadStream(StreamKind kind, const std::vector<std::string_view>& fields, StreamData* stream)
{
    // Five counts the kind itself in fields[0]. On failure the stream may be half filled, so the
    // caller must discard it.
    if (fields.size() != 5)
        return false;
    stream->kind = kind;
    stream->codec = std::string(fields[1]);
    if (!ReadNumber(fields[2], &stream->bitrate))
        return false;
    if (kind == StreamKind::Video)
        return ReadSize(fields[3], &stream->width, &stream->height) &&
               ReadRate(fields[4], &stream->rateNumerator, &stream->rateDenominator);
    return ReadNumber(fields[3], &stream->sampleRate) && ReadNumber(fields[4], &stream->channels);
}

} // namespace

bool ParseCatalogue(std::string_view text, std::vector<ProfileData>* profiles, std::string* error)
{
    bool clean = true;
    // Keeps the message of the first fault alone; later ones just leave the result false. The
    // error pointer may be null.
    auto fault = [&](int line, const std::string& why) {
        if (clean && error)
            *error = "line " + std::to_string(line) + ": " + why;
        clean = false;
    };

    ProfileData current;
    DWORD total = 0;
    bool open = false, broken = false;
    int profileLine = 0;
    // Closes the profile being read: kept when every line of it was sound and its total adds up.
    auto finish = [&]() {
        if (!open)
            return;
        std::string why;
        // A broken profile has already reported its fault, and its total may be left over from the
        // profile before, so each check here first asks for an unbroken one. These faults carry
        // the profile line's number, not the number of the line that triggered the closing.
        if (!broken && current.TotalBitrate() != total)
            fault(profileLine, "total bitrate " + std::to_string(total) +
                                   " is not the streams' sum " +
                                   std::to_string(current.TotalBitrate()));
        else if (!broken && !IsValidProfile(current, &why))
            fault(profileLine, why);
        else if (!broken && current.streams.empty())
            fault(profileLine, "profile without streams");
        else if (!broken)
            profiles->push_back(current);
        open = broken = false;
    };

    int lineNumber = 0;
    size_t start = 0;
    // The bound includes text.size(), so a text ending in a newline gives one last empty line,
    // which is skipped. Setting start to size + 1 after the last line ends the loop.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = Trim(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;

        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields[0] == "profile") {
            finish();
            current = ProfileData();
            // Opened before the line is checked, so that streams under a faulty profile line are
            // not reported as having no profile.
            open = true;
            profileLine = lineNumber;
            int number = 0;
            if (fields.size() != 5 || !ReadNumber(fields[1], &number) ||
                !VersionFromNumber(number) || fields[2].empty() || !ReadNumber(fields[4], &total)) {
                fault(lineNumber,
                      "a profile line needs a version, a name, a description and a total");
                broken = true;
                continue;
            }
            current.version = VersionFromNumber(number);
            current.name = std::string(fields[2]);
            current.description = std::string(fields[3]);
        } else if (fields[0] == "audio" || fields[0] == "video") {
            if (!open) {
                fault(lineNumber, "a stream before any profile");
                continue;
            }
            StreamData stream;
            const StreamKind kind = fields[0] == "video" ? StreamKind::Video : StreamKind::Audio;
            if (!ReadStream(kind, fields, &stream)) {
                fault(lineNumber,
                      "a stream line needs a codec, a bitrate and two numbers of its kind");
                broken = true;
                continue;
            }
            // Streams are numbered from 1 across both kinds: an audio stream followed by a video
            // stream become "Audio1" and "Video2".
            stream.number = static_cast<WORD>(current.streams.size() + 1);
            const std::string label =
                (kind == StreamKind::Video ? "Video" : "Audio") + std::to_string(stream.number);
            stream.name = stream.connection = label;
            current.streams.push_back(stream);
        } else {
            fault(lineNumber, "unknown record \"" + std::string(fields[0]) + "\"");
        }
    }
    // No further profile line follows the last profile, so it is closed here.
    finish();
    return clean;
}

const std::vector<ProfileData>& SystemCatalogue()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together. A fault goes to the debug output, and the profiles that did parse are still
    // served.
    static const std::vector<ProfileData> catalogue = [] {
        std::vector<ProfileData> profiles;
        std::string error;
        if (!ParseCatalogue(SystemProfilesText(), &profiles, &error))
            OutputDebugStringA(("wmf: system profile catalogue: " + error + "\n").c_str());
        return profiles;
    }();
    return catalogue;
}

} // namespace wmf
