#pragma once
// CSlideShowHandler: the slides of a slide show waiting to be handed to the still-pictures
// filter: path, aspect ratio (0: the picture's own) and duration in seconds of each, and the
// size at which they are rendered. Owns its slide records. Never copied; one thread at a time.
#include <string>

#include "core/CPointerList.h"

class CSlideShowHandler {
public:
    struct SSlide {
        std::string path;
        double aspectRatio = 0.0;
        double duration = 0.0;
    };

    CSlideShowHandler() = default;
    CSlideShowHandler(const CSlideShowHandler&) = delete;
    CSlideShowHandler& operator=(const CSlideShowHandler&) = delete;
    virtual ~CSlideShowHandler();

    // Deletes every slide and empties the list.
    void ResetSlides();
    void SetSlideWidth(unsigned short width) { mSlideWidth = width; }
    void SetSlideHeight(unsigned short height) { mSlideHeight = height; }
    unsigned short GetSlideWidth() const { return mSlideWidth; }
    unsigned short GetSlideHeight() const { return mSlideHeight; }
    // Appends a slide as given; path null counts as empty.
    void AddSlide(const char* path, double aspectRatio, double duration);
    int GetSlideCount() const { return mSlides.GetItemCount(); }
    // Borrowed; valid until the list changes. Null outside 0 to count-1.
    const SSlide* GetSlide(int index) const
    {
        return static_cast<const SSlide*>(mSlides.GetAt(index));
    }
    // Gives target (borrowed, may be null) this size and a copy of every slide, then empties
    // this list in any case.
    void CopySlideShowInfoTo(CSlideShowHandler* target);

protected:
    CPointerList mSlides; // SSlide*, owned, in show order
    unsigned short mSlideWidth = 320;
    unsigned short mSlideHeight = 240;
};
