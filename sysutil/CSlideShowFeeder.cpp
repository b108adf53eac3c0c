/*
 * Each Render call is self-contained: it finds the slide, sums the earlier durations for its span,
 * loads the file again and sets the converter's input and output geometry before converting into
 * the feeder's buffer. Slides can therefore be rendered in any order, and only the letterbox mode
 * set at construction carries over.
 */
#include "sysutil/CSlideShowFeeder.h"

#include "sysutil/CBitmapLoader.h"

CSlideShowFeeder::CSlideShowFeeder() { mConverter.SetVideoScaling(kLetterBox); }

CSlideShowFeeder::~CSlideShowFeeder() = default;

void CSlideShowFeeder::AddFile(const char* path, double duration, double aspectRatio)
{
    // A null path is stored as empty text, since building a std::string from null is undefined.
    mSlides.push_back({path != nullptr ? path : "", duration, aspectRatio});
}

const SSlideFile* CSlideShowFeeder::GetFile(int index) const
{
    return index >= 0 && index < GetFileCount() ? &mSlides[static_cast<size_t>(index)] : nullptr;
}

double CSlideShowFeeder::GetStartTime(int index) const
{
    double start = 0;
    // Durations 5, 3 and 4 give 8 for index 2. An index past the end gives the total, a negative
    // one 0.
    for (int i = 0; i < index && i < GetFileCount(); ++i)
        start += mSlides[static_cast<size_t>(i)].duration;
    return start;
}

bool CSlideShowFeeder::Render(int index, double& start, double& stop)
{
    if (GetBitmapWidth() == 0 || GetBitmapHeight() == 0)
        return false;
    unsigned char* output = GetBuffer();
    const SSlideFile* slide = GetFile(index);
    if (slide == nullptr || output == nullptr)
        return false;
    start = GetStartTime(index);
    stop = start + slide->duration;
    CBitmapLoader loader;
    if (!loader.Load(slide->path.c_str()) || loader.GetWidth() == 0 || loader.GetHeight() == 0)
        return false;
    std::vector<unsigned char> pixels = loader.GetData();
    if (pixels.empty())
        return false;
    const int width = loader.GetWidth();
    const int height = -loader.GetHeight(); // the rows run top to bottom
    // The cast keeps the fraction: 640 over 480 gives about 1.33, where integer division would
    // give 1.
    mConverter.SetInputAspectRatio(slide->aspectRatio != 0 ? slide->aspectRatio
                                                           : static_cast<double>(width) / height);
    mConverter.SetOutputAspectRatio(mAspectRatio);
    mConverter.SetOriginalWidth(static_cast<unsigned short>(width));
    mConverter.SetOriginalHeight(static_cast<unsigned short>(height));
    mConverter.SetInputTopDown(true);
    mConverter.SetInputColor(loader.GetColor());
    mConverter.SetTargetWidth(GetBitmapWidth());
    mConverter.SetTargetHeight(GetBitmapHeight());
    mConverter.SetOutputColor(GetColor());
    mConverter.SetOutputTopDown(GetNegativeHeight());
    mConverter.Convert(pixels.data(), output, start);
    return true;
}
