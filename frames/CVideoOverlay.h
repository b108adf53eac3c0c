#pragma once
// CVideoOverlay: the description of a picture meant to be laid over the video picture, with a
// transparent colour key. The input side of the CVideoProcessor base describes the video picture
// that the overlay covers. The settings are stored only: nothing here draws an overlay.
// The overlay picture is borrowed (the caller keeps it valid while it is used); copies point to
// the same overlay picture. One thread at a time.
#include "frames/CVideoProcessor.h"

class CVideoOverlay : public CVideoProcessor {
public:
    CVideoOverlay() = default;
    CVideoOverlay(const CVideoOverlay& other) = default;
    CVideoOverlay& operator=(const CVideoOverlay& other) = default;
    ~CVideoOverlay() override = default;

    // Clears the prepared flag.
    void ResetFlags() override;

    // Each stores a value that differs from the stored one and then clears the prepared flag.
    void SetOverlayColor(EColorFormat color);
    void SetOverlayWidth(unsigned short width);
    void SetOverlayHeight(unsigned short height);
    void SetOverlayImageWidth(unsigned short width);
    void SetOverlayImageHeight(unsigned short height);
    // The colour key and the picture are stored without touching the prepared flag.
    void SetTransperantR(unsigned char r) { mTransparentR = r; }
    void SetTransperantG(unsigned char g) { mTransparentG = g; }
    void SetTransperantB(unsigned char b) { mTransparentB = b; }
    // Borrowed; valid while the overlay is used.
    void SetOverlayData(unsigned char* data) { mOverlayData = data; }
    // Set by whoever prepares a drawing from these settings.
    void SetPrepared(bool prepared) { mPrepared = prepared; }

    EColorFormat GetOverlayColor() const { return mOverlayColor; }
    unsigned short GetOverlayWidth() const { return mOverlayWidth; }
    unsigned short GetOverlayHeight() const { return mOverlayHeight; }
    unsigned short GetOverlayImageWidth() const { return mOverlayImageWidth; }
    unsigned short GetOverlayImageHeight() const { return mOverlayImageHeight; }
    unsigned short GetTransperantR() const { return mTransparentR; }
    unsigned short GetTransperantG() const { return mTransparentG; }
    unsigned short GetTransperantB() const { return mTransparentB; }
    unsigned char* GetOverlayData() const { return mOverlayData; }
    bool GetPrepared() const { return mPrepared; }

private:
    EColorFormat mOverlayColor = kColorNone;
    unsigned short mOverlayWidth = 0;
    unsigned short mOverlayHeight = 0;
    unsigned short mOverlayImageWidth = 0;
    unsigned short mOverlayImageHeight = 0;
    unsigned char mTransparentR = 0;
    unsigned char mTransparentG = 0;
    unsigned char mTransparentB = 0;
    unsigned char* mOverlayData = nullptr; // borrowed
    bool mPrepared = false;
};
