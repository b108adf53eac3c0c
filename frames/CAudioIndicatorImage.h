#pragma once
// CAudioIndicatorImage: turns each measured audio buffer into a level-bar picture 256 rows high
// and GetWidth() pixels wide, rows without padding. The lit part runs through a red-to-green
// gradient and grows with the level; shown in the row order the top-down flag names, the bar
// rises from the bottom, green below and red above.
// Owns its level records and the gradient picture. Holds no lock: an owner that adds levels and
// takes pictures on two threads serialises AddSamples, GetNextImage and the setters itself.
#include "core/CPointerList.h"
#include "frames/CAudioIndicator.h"
#include "frames/EColorFormat.h"

class CAudioIndicatorImage : public CAudioIndicator {
public:
    CAudioIndicatorImage();
    CAudioIndicatorImage(const CAudioIndicatorImage& other);
    CAudioIndicatorImage& operator=(const CAudioIndicatorImage& other);
    ~CAudioIndicatorImage() override;

    // Each stores a changed value and rebuilds the gradient picture.
    void SetColor(EColorFormat color);
    void SetWidth(unsigned short width);
    void SetTopDown(bool topDown);
    EColorFormat GetColor() const { return mColor; }
    unsigned short GetWidth() const { return mWidth; }
    bool GetTopDown() const { return mTopDown; }
    unsigned short GetHeight() const { return kHeight; }
    // Bytes of one picture: pixel size x width x 256.
    ULONG GetImageSize() const { return mImageSize; }

    // A flag for the owner's delivery loop; not read here.
    void SetStopped(bool stopped) { mStopped = stopped; }
    bool IsStopped() const { return mStopped; }

    // Measures the buffer (borrowed for the call) and queues its level, 0..255, with the times.
    void AddSamples(const unsigned char* data, ULONG length, LONGLONG start, LONGLONG stop);
    // Draws the oldest queued level into output (at least GetImageSize() bytes, caller owns) and
    // hands back its times; false with output untouched when nothing is queued.
    bool GetNextImage(unsigned char* output, LONGLONG& start, LONGLONG& stop);
    // Levels waiting for a picture.
    int GetQueuedCount() const { return mLevels.GetItemCount(); }

private:
    static constexpr unsigned short kHeight = 256;

    struct SLevelRecord {
        LONGLONG start;
        LONGLONG stop;
        unsigned char level;
    };

    void MakeImage();
    void MakePixel(unsigned char* pixel, unsigned char red, unsigned char green,
                   unsigned char blue) const;
    void FillRow(unsigned char* row, unsigned char red, unsigned char green,
                 unsigned char blue) const;
    void DeleteLevels();
    // Appends copies of the other's queued levels.
    void CopyLevels(const CAudioIndicatorImage& other);

    CPointerList mLevels; // owned SLevelRecord*, oldest first
    EColorFormat mColor = kColorRgb32;
    unsigned short mWidth = 4;
    bool mTopDown = true;
    unsigned char* mImage = nullptr; // owned gradient, mImageSize bytes
    ULONG mImageSize = 0;
    bool mStopped = false;
};
