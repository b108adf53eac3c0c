#pragma once
// What the capture tests share: libavdevice "lavfi" inputs that stand in for a live camera and
// sound card (a short test picture and a short tone of known sizes and rates), and the narrow
// form of the ASCII names the categories hold.
#include <string>

namespace capturetest {

constexpr int kRate = 25;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kSampleRate = 8000;
constexpr double kSeconds = 0.2;

// The test picture at kWidth x kHeight and kRate, kSeconds long unless endless.
inline std::string PictureSource(bool endless = false)
{
    std::string url = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                      ":rate=" + std::to_string(kRate);
    return endless ? url : url + ":duration=" + std::to_string(kSeconds);
}

// A 440 Hz tone at kSampleRate, kSeconds long.
inline std::string SoundSource()
{
    return "sine=frequency=440:sample_rate=" + std::to_string(kSampleRate) +
           ":duration=" + std::to_string(kSeconds);
}

inline std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

} // namespace capturetest
