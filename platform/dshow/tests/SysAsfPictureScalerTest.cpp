// The ASF writer's picture scaler: planes scaled bilinearly between pixel centres.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/dshow/SysAsfPictureScaler.h"

namespace {

TEST(SysAsfPictureScaler, ScalesPlanesBilinearlyBetweenPixelCentres)
{
    // A horizontal ramp halved: each target sample lies midway between two source samples, so it
    // is their mean (rounded); a constant plane stays constant at any size.
    constexpr int kWidth = 16, kHeight = 4;
    std::vector<uint8_t> ramp(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ramp[y * kWidth + x] = static_cast<uint8_t>(x * 15 + y);
    std::vector<uint8_t> half(kWidth / 2 * kHeight);
    CSysAsfPictureScaler::ScalePlane(ramp.data(), kWidth, kHeight, kWidth, 1, half.data(),
                                     kWidth / 2, kHeight, kWidth / 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const int mean = (ramp[y * kWidth + 2 * x] + ramp[y * kWidth + 2 * x + 1] + 1) / 2;
            EXPECT_NEAR(mean, half[y * (kWidth / 2) + x], 1) << x << "," << y;
        }
    std::vector<uint8_t> flat(5 * 3 * 4, 77), grown(13 * 11 * 4, 0);
    CSysAsfPictureScaler::ScalePlane(flat.data(), 5, 3, 5 * 4, 4, grown.data(), 13, 11, 13 * 4);
    for (uint8_t value : grown)
        ASSERT_EQ(77, value);
    // The same size copies.
    std::vector<uint8_t> copy(ramp.size());
    CSysAsfPictureScaler::ScalePlane(ramp.data(), kWidth, kHeight, kWidth, 1, copy.data(), kWidth,
                                     kHeight, kWidth);
    EXPECT_EQ(ramp, copy);
}

} // namespace
