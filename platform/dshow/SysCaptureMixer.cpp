/*
 * Reaches the recording controls of a sound card through ALSA's simple mixer interface. Listing
 * the lines walks the card's elements once and keeps only the card, name and index of each, and
 * later calls find the element again from these. A missing card, element or control therefore
 * shows up at the time of the call, as false, zero or automatic gain being off. The gain switch
 * belongs to the card and not to a line, so setting a level on one line affects what the card's
 * other lines report.
 */
#include "platform/dshow/SysCaptureMixer.h"

#include <alsa/asoundlib.h>

#include <cmath>

namespace {

constexpr const char* kAutoGainControl = "Auto Gain Control";

// One card's mixer, open for the length of one call.
class OpenMixer {
public:
    // On any failure mMixer ends up null, which Get and Find pass on, so callers need to test only
    // what these return.
    explicit OpenMixer(const std::string& card)
    {
        if (snd_mixer_open(&mMixer, 0) < 0) {
            mMixer = nullptr;
            return;
        }
        const std::string device = "hw:CARD=" + card;
        // The steps depend on each other: elements exist only after a card is attached, the simple
        // element class is registered and the mixer is loaded.
        if (snd_mixer_attach(mMixer, device.c_str()) < 0 ||
            snd_mixer_selem_register(mMixer, nullptr, nullptr) < 0 || snd_mixer_load(mMixer) < 0) {
            // The destructor skips a null mixer, so the handle has to be closed here before it is
            // cleared.
            snd_mixer_close(mMixer);
            mMixer = nullptr;
        }
    }
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;
    virtual ~OpenMixer()
    {
        if (mMixer)
            snd_mixer_close(mMixer);
    }
    snd_mixer_t* Get() const { return mMixer; }
    // The element of that name and index; null when the card has none.
    snd_mixer_elem_t* Find(const std::string& name, unsigned index) const
    {
        if (!mMixer)
            return nullptr;
        snd_mixer_selem_id_t* id = nullptr;
        // The id lives on this function's stack and needs no free. The element returned belongs to
        // the mixer and must not be used after the OpenMixer is gone.
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_name(id, name.c_str());
        snd_mixer_selem_id_set_index(id, index);
        return snd_mixer_find_selem(mMixer, id);
    }

private:
    snd_mixer_t* mMixer = nullptr;
};

bool IsRecordingLine(snd_mixer_elem_t* element)
{
    return snd_mixer_selem_has_capture_volume(element) ||
           snd_mixer_selem_has_capture_switch(element);
}

// Sets the card's automatic gain switch; false when it has none.
bool SetAutoGain(const OpenMixer& mixer, bool on)
{
    snd_mixer_elem_t* agc = mixer.Find(kAutoGainControl, 0);
    if (!agc)
        return false;
    // The gain control may appear as a capture or as a playback switch. Capture is tried first,
    // and AutoGainOn uses the same order so that both look at the same switch.
    if (snd_mixer_selem_has_capture_switch(agc))
        return snd_mixer_selem_set_capture_switch_all(agc, on ? 1 : 0) >= 0;
    if (snd_mixer_selem_has_playback_switch(agc))
        return snd_mixer_selem_set_playback_switch_all(agc, on ? 1 : 0) >= 0;
    return false;
}

bool AutoGainOn(const OpenMixer& mixer)
{
    snd_mixer_elem_t* agc = mixer.Find(kAutoGainControl, 0);
    // Stays 0 when there is no switch or the read fails, which counts as off.
    int on = 0;
    if (!agc)
        return false;
    if (snd_mixer_selem_has_capture_switch(agc))
        snd_mixer_selem_get_capture_switch(agc, SND_MIXER_SCHN_FRONT_LEFT, &on);
    else if (snd_mixer_selem_has_playback_switch(agc))
        snd_mixer_selem_get_playback_switch(agc, SND_MIXER_SCHN_FRONT_LEFT, &on);
    return on != 0;
}

class CSysAlsaInputLine final : public CSysInputLine {
public:
    CSysAlsaInputLine(std::string card, std::string element, unsigned index)
        : mCard(std::move(card)), mElement(std::move(element)), mIndex(index)
    {}
    virtual ~CSysAlsaInputLine() = default;

    std::string Name() const override
    {
        // Elements may share a name and differ in index: "Mic" with index 0 stays "Mic", with
        // index 1 it becomes "Mic 1".
        return mIndex == 0 ? mElement : mElement + " " + std::to_string(mIndex);
    }

    bool SetEnabled(bool enabled) override
    {
        OpenMixer mixer(mCard);
        snd_mixer_elem_t* element = mixer.Find(mElement, mIndex);
        if (!element || !snd_mixer_selem_has_capture_switch(element))
            return false;
        // Writing sets all channels alike, so reading front left alone, as IsEnabled does, is
        // enough to get the setting back.
        return snd_mixer_selem_set_capture_switch_all(element, enabled ? 1 : 0) >= 0;
    }
    bool IsEnabled() const override
    {
        OpenMixer mixer(mCard);
        snd_mixer_elem_t* element = mixer.Find(mElement, mIndex);
        int on = 0;
        if (element && snd_mixer_selem_has_capture_switch(element))
            snd_mixer_selem_get_capture_switch(element, SND_MIXER_SCHN_FRONT_LEFT, &on);
        return on != 0;
    }
    bool SetLevel(double level) override
    {
        OpenMixer mixer(mCard);
        // Handled before any scaling, as the value is a marker and not a level. It works even for
        // a line that has no volume of its own.
        if (level == AMF_AUTOMATICGAIN)
            return SetAutoGain(mixer, true);
        snd_mixer_elem_t* element = mixer.Find(mElement, mIndex);
        if (!element || !snd_mixer_selem_has_capture_volume(element))
            return false;
        // Automatic gain is turned off before the volume is set, since Level reports automatic
        // gain for as long as the switch is on.
        SetAutoGain(mixer, false); // a card without the switch has nothing to turn off
        long low = 0, high = 0;
        snd_mixer_selem_get_capture_volume_range(element, &low, &high);
        // Maps 0..1 onto the element's own range and rounds to the nearest step. With a range of 0
        // to 63, a level of 0.5 gives 31.5 and is set as 32, which Level reads back as about
        // 0.508.
        const long value = low + std::lround(static_cast<double>(high - low) * level);
        return snd_mixer_selem_set_capture_volume_all(element, value) >= 0;
    }
    double Level() const override
    {
        OpenMixer mixer(mCard);
        if (AutoGainOn(mixer))
            return AMF_AUTOMATICGAIN;
        snd_mixer_elem_t* element = mixer.Find(mElement, mIndex);
        long low = 0, high = 0, value = 0;
        if (!element || !snd_mixer_selem_has_capture_volume(element))
            return 0.0;
        snd_mixer_selem_get_capture_volume_range(element, &low, &high);
        snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value);
        // A range without width would divide by zero, so it reports 0.
        return high > low ? static_cast<double>(value - low) / static_cast<double>(high - low)
                          : 0.0;
    }

private:
    std::string mCard;
    std::string mElement;
    unsigned mIndex;
};

} // namespace

SysInputLines SysAlsaInputLines(const std::string& card)
{
    SysInputLines lines;
    // This mixer serves only the listing and is closed on return; the lines open their own.
    OpenMixer mixer(card);
    if (!mixer.Get())
        return lines;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer.Get()); element;
         element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element) || !IsRecordingLine(element))
            continue;
        const std::string name = snd_mixer_selem_get_name(element);
        // The gain switch can pass the recording test too, but it is reached through SetLevel and
        // is not a line.
        if (name == kAutoGainControl)
            continue;
        lines.push_back(
            std::make_unique<CSysAlsaInputLine>(card, name, snd_mixer_selem_get_index(element)));
    }
    return lines;
}
