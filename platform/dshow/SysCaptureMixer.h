#pragma once
// The input lines of an ALSA sound card: the simple mixer elements that record (a capture
// volume or a capture switch), each one a CSysInputLine whose calls open the card's mixer, set
// or read the element and close it again, so a line holds nothing of the device between calls.
// Automatic gain is the card's "Auto Gain Control" switch where it has one. Any one thread per
// line at a time.
#include <string>

#include "platform/dshow/SysCapture.h"

// The recording lines of card (an ALSA card id, e.g. "PCH"), in the mixer's order; none when
// the card has no mixer or cannot be opened.
SysInputLines SysAlsaInputLines(const std::string& card);
