/*
 * Writes a profile as a small XML-like text and reads it back. SaveProfileText puts out a profile
 * element with one stream element per stream and escapes the values; LoadProfileText walks that
 * form with a Reader, which gathers the attributes of an element into a map, and fields are then
 * filled by name. The order of attributes is therefore free, but a repeated one or a missing
 * required one fails the load. The result must pass IsValidProfile before the caller gets it.
 */
#include "platform/wmf/ProfileText.h"

#include <cctype>
#include <charconv>
#include <map>

#include "platform/wmf/ProfileRules.h"

namespace wmf {

namespace {

// Replaces the characters that could end a value or look like markup: "R&B" becomes "R&amp;B".
// Apostrophes stay, since values stand in double quotes, and other bytes, UTF-8 included, pass
// unchanged.
void AppendEscaped(std::string* out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            *out += "&amp;";
            break;
        case '<':
            *out += "&lt;";
            break;
        case '>':
            *out += "&gt;";
            break;
        case '"':
            *out += "&quot;";
            break;
        default:
            *out += c;
        }
    }
}

void AppendAttribute(std::string* out, const char* name, std::string_view value)
{
    *out += ' ';
    *out += name;
    *out += "=\"";
    AppendEscaped(out, value);
    *out += '"';
}

// long long holds each number type of a profile, the full DWORD range included.
void AppendAttribute(std::string* out, const char* name, long long value)
{
    AppendAttribute(out, name, std::to_string(value));
}

using Attributes = std::map<std::string, std::string, std::less<>>;

// A cursor over the text with the few tokens of the format.
class Reader {
public:
    explicit Reader(std::string_view text) : mText(text) {}

    void SkipSpace()
    {
        while (mAt < mText.size() && (mText[mAt] == ' ' || mText[mAt] == '\t' ||
                                      mText[mAt] == '\r' || mText[mAt] == '\n'))
            ++mAt;
    }
    bool AtEnd()
    {
        SkipSpace();
        return mAt == mText.size();
    }
    // Skips white space, then moves past the token if it comes next. On a mismatch just the white
    // space is consumed, so the caller can try another token from there.
    bool Take(std::string_view token)
    {
        SkipSpace();
        if (mText.substr(mAt, token.size()) != token)
            return false;
        mAt += token.size();
        return true;
    }
    // Attributes up to "/>" (closed: true) or ">" (closed: false).
    bool ReadAttributes(Attributes* attributes, bool* closed)
    {
        // Each pass either ends the element or reads one name and its quoted value.
        for (;;) {
            if (Take("/>")) {
                *closed = true;
                return true;
            }
            if (Take(">")) {
                *closed = false;
                return true;
            }
            SkipSpace();
            const size_t start = mAt;
            // The cast matters: isalnum is undefined for the negative values that a plain char may
            // have in UTF-8 text.
            while (mAt < mText.size() && (isalnum(static_cast<unsigned char>(mText[mAt]))))
                ++mAt;
            const std::string name(mText.substr(start, mAt - start));
            std::string value;
            // An empty name also covers the end of the text, so the loop cannot run on there.
            // ReadValue starts directly after the quote, which keeps spaces at the start of a
            // value.
            if (name.empty() || !Take("=") || !Take("\"") || !ReadValue(&value))
                return false;
            if (!attributes->emplace(name, std::move(value)).second)
                return false; // an attribute given twice
        }
    }

private:
    // The escaped text up to the closing quote.
    bool ReadValue(std::string* value)
    {
        while (mAt < mText.size()) {
            // Steps past the character first, so after an ampersand mAt stands on the entity's
            // name.
            const char c = mText[mAt++];
            if (c == '"')
                return true;
            // A bare "<" is refused because SaveProfileText writes it escaped; one here suggests a
            // missing closing quote.
            if (c == '<')
                return false;
            if (c != '&') {
                *value += c;
                continue;
            }
            // Decoded text is not scanned again: "&amp;lt;" gives "&" for its first five
            // characters, then "lt;" as it stands.
            static constexpr std::pair<std::string_view, char> kEntities[] = {
                {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}};
            bool known = false;
            for (const auto& [entity, character] : kEntities) {
                if (mText.substr(mAt, entity.size()) == entity) {
                    *value += character;
                    mAt += entity.size();
                    known = true;
                    break;
                }
            }
            // Any other entity, such as "&apos;", fails the whole text.
            if (!known)
                return false;
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view mText;
    size_t mAt = 0;
};

bool Fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

template <class Number>
bool ParseNumber(std::string_view text, Number* value)
{
    // from_chars skips no spaces and stops at the first character that does not fit, so the test
    // of end refuses "12x". A value too big for the type is an error as well: 70000 does not fit
    // the WORD of a stream number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

template <class Number>
bool ReadNumber(const Attributes& attributes, const char* name, Number* value)
{
    // The map's transparent comparison lets the name be looked up without building a std::string.
    const auto found = attributes.find(name);
    return found != attributes.end() && ParseNumber(found->second, value);
}

bool ReadText(const Attributes& attributes, const char* name, std::string* value)
{
    const auto found = attributes.find(name);
    // Only a missing attribute fails; an empty one is a valid text.
    if (found == attributes.end())
        return false;
    *value = found->second;
    return true;
}

bool ReadStream(const Attributes& a, StreamData* stream)
{
    std::string kind, rate;
    // The kind is read first because it decides which of the other attributes are required.
    if (!ReadText(a, "kind", &kind) || (kind != "audio" && kind != "video"))
        return false;
    stream->kind = kind == "video" ? StreamKind::Video : StreamKind::Audio;
    if (!ReadNumber(a, "number", &stream->number) || !ReadText(a, "name", &stream->name) ||
        !ReadText(a, "connection", &stream->connection) || !ReadText(a, "codec", &stream->codec) ||
        !ReadNumber(a, "bitrate", &stream->bitrate))
        return false;
    // Attributes of the other kind, or with unknown names, are ignored.
    if (stream->kind == StreamKind::Audio)
        return ReadNumber(a, "samplerate", &stream->sampleRate) &&
               ReadNumber(a, "channels", &stream->channels);
    if (!ReadNumber(a, "width", &stream->width) || !ReadNumber(a, "height", &stream->height) ||
        !ReadText(a, "framerate", &rate))
        return false;
    // "30000/1001" splits at position 5 into 30000 and 1001. A rate without a slash, such as "25",
    // is refused, and a second slash fails when the denominator is parsed.
    const size_t slash = rate.find('/');
    const std::string_view whole(rate);
    return slash != std::string::npos &&
           ParseNumber(whole.substr(0, slash), &stream->rateNumerator) &&
           ParseNumber(whole.substr(slash + 1), &stream->rateDenominator);
}

} // namespace

std::string SaveProfileText(const ProfileData& profile)
{
    std::string text = "<profile";
    AppendAttribute(&text, "version", profile.version);
    AppendAttribute(&text, "name", profile.name);
    AppendAttribute(&text, "description", profile.description);
    text += ">\n";
    for (const StreamData& stream : profile.streams) {
        text += "  <stream";
        AppendAttribute(&text, "kind", stream.kind == StreamKind::Video ? "video" : "audio");
        AppendAttribute(&text, "number", stream.number);
        AppendAttribute(&text, "name", stream.name);
        AppendAttribute(&text, "connection", stream.connection);
        AppendAttribute(&text, "codec", stream.codec);
        AppendAttribute(&text, "bitrate", stream.bitrate);
        // The attributes written here must match those that ReadStream requires for each kind, or
        // saved texts no longer load.
        if (stream.kind == StreamKind::Video) {
            AppendAttribute(&text, "width", stream.width);
            AppendAttribute(&text, "height", stream.height);
            AppendAttribute(&text, "framerate",
                            std::to_string(stream.rateNumerator) + "/" +
                                std::to_string(stream.rateDenominator));
        } else {
            AppendAttribute(&text, "samplerate", stream.sampleRate);
            AppendAttribute(&text, "channels", stream.channels);
        }
        text += "/>\n";
    }
    text += "</profile>\n";
    return text;
}

bool LoadProfileText(std::string_view text, ProfileData* profile, std::string* why)
{
    Reader reader(text);
    Attributes attributes;
    bool closed = false;
    // Filled apart from *profile, so a failed load leaves the caller's data as it was.
    ProfileData loaded;
    if (!reader.Take("<profile") || !reader.ReadAttributes(&attributes, &closed) ||
        !ReadNumber(attributes, "version", &loaded.version) ||
        !ReadText(attributes, "name", &loaded.name) ||
        !ReadText(attributes, "description", &loaded.description))
        return Fail(why, "no profile element with a version, a name and a description");
    // A profile element closed by "/>" has no streams and no end tag to look for.
    if (!closed) {
        // Each pass takes the end tag or one whole stream element and otherwise returns, so a text
        // that breaks off cannot keep the loop going.
        while (!reader.Take("</profile>")) {
            Attributes streamAttributes;
            bool streamClosed = false;
            StreamData stream;
            // A stream must end in "/>"; one with an open tag and content is refused.
            if (!reader.Take("<stream") ||
                !reader.ReadAttributes(&streamAttributes, &streamClosed) || !streamClosed ||
                !ReadStream(streamAttributes, &stream))
                return Fail(why, "a stream element is missing or incomplete");
            loaded.streams.push_back(std::move(stream));
        }
    }
    // AtEnd skips white space, which lets the newline that SaveProfileText writes last go through.
    if (!reader.AtEnd())
        return Fail(why, "text after the profile");
    std::string rule;
    // The parsing above checks form, not ranges: stream number 200 fits a WORD and gets this far,
    // and is refused here.
    if (!IsValidProfile(loaded, &rule)) {
        if (why)
            *why = rule;
        return false;
    }
    *profile = std::move(loaded);
    return true;
}

} // namespace wmf
