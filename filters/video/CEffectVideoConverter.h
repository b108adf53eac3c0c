#pragma once
// CEffectVideoConverter: the automatic converter that also applies one picture effect: 0 none,
// 100 grey scale, 101 sepia, 200 line art, 201 sculpture (any other type: none). Active effects
// scale luma only; an RGB input then passes through a UYVY bridge so that the effect works on
// luma. An effect that rewrites pixels works on the bridge, or on a copy of the input of the
// converter's own, never on the caller's input picture, which others may still read.
// Owns its effect object and its copy of the input. One thread at a time (the video effect
// filter's converter lock).
#include <vector>

#include "frames/CAutoVideoConverter.h"

class CVideoEffect;

class CEffectVideoConverter : public CAutoVideoConverter {
public:
    static constexpr int kEffectNone = 0;
    static constexpr int kEffectGreyScale = 100;
    static constexpr int kEffectSepia = 101;
    static constexpr int kEffectLineArt = 200;
    static constexpr int kEffectSculpture = 201;

    CEffectVideoConverter() = default;
    CEffectVideoConverter(const CEffectVideoConverter&) = delete;
    CEffectVideoConverter& operator=(const CEffectVideoConverter&) = delete;
    ~CEffectVideoConverter() override;

    // Nothing for the same type; else stores it and drops the effect object (the next frame
    // makes the new one). The scalers stay as they are.
    void SetEffectType(int type);
    int GetEffectType() const { return mEffectType; }
    // Grey scale, sepia, line art and sculpture.
    bool IsEffectActive() const;
    // The effect object as made for the current type (borrowed; null for none).
    CVideoEffect* GetEffect() const { return mEffect; }

    void Reset() override;
    void Convert(unsigned char* input, unsigned char* output, double time) override;
    void Initialize() override;
    bool NeedBridge(EColorFormat& format, unsigned short& width, unsigned short& height) override;
    void InitializeScalers() override;
    void ScaleWithBridge(unsigned char* input, unsigned char* output) override;
    void ScaleWithoutBridge(unsigned char* input, unsigned char* output) override;

private:
    // The effect's input geometry from a scaler's.
    void DescribeInput(const CVideoScaler& scaler);
    void DropEffect();

    int mEffectType = kEffectNone;
    CVideoEffect* mEffect = nullptr;  // owned
    std::vector<unsigned char> mCopy; // the input picture an effect rewrites
};
