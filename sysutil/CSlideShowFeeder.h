#pragma once
// CSlideShowFeeder: a list of still pictures, each shown for its own duration, rendered one by
// one into the feeder's picture: the picture file is loaded, letterboxed (its aspect ratio, or
// its own width over height, into the feeder's output aspect ratio) and converted into the
// feeder's size and pixel format; each slide's span is the sum of the durations before it to
// that sum plus its own. Paths are kept whole.
// Owns its slide records. One thread at a time (the still-pictures pin's streaming thread while
// it runs; the settings calls before).
#include <string>
#include <vector>

#include "frames/CAutoVideoConverter.h"
#include "sysutil/CBitmapFeeder.h"

struct SSlideFile {
    std::string path;
    double duration = 0;    // seconds
    double aspectRatio = 0; // width / height shown; 0: the picture's own
};

class CSlideShowFeeder : public CBitmapFeeder {
public:
    CSlideShowFeeder();
    virtual ~CSlideShowFeeder();

    void Reset() { mSlides.clear(); }
    void AddFile(const char* path, double duration, double aspectRatio);
    int GetFileCount() const { return static_cast<int>(mSlides.size()); }
    // Null for an index outside the list; owned by the feeder until the list changes.
    const SSlideFile* GetFile(int index) const;
    void SetAspectRatio(double ratio) { mAspectRatio = ratio; }
    double GetAspectRatio() const { return mAspectRatio; }

    // The second at which slide index starts: the durations of the slides before it.
    double GetStartTime(int index) const;
    // Renders slide index into the buffer and gives its span; false when the picture has no
    // size, there is no such slide or its picture cannot be loaded (start and stop are set once
    // the slide exists).
    bool Render(int index, double& start, double& stop);

private:
    std::vector<SSlideFile> mSlides;
    double mAspectRatio = 4.0 / 3.0;
    CAutoVideoConverter mConverter;
};
