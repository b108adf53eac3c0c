/*
 * Runs each load in two steps, the base class's load and then the copy into the 32-bit section.
 * Format and pixels are answered from the copy's bits. When either step fails, both pictures are
 * let go.
 */
#include "sysutil/CDcBitmapLoader.h"

CDcBitmapLoader::~CDcBitmapLoader() { CDcBitmapLoader::Detach(); }

bool CDcBitmapLoader::CopyLoaded(bool loaded)
{
    // The qualified call fetches the loaded bitmap; the override would give the copy's section,
    // still null here.
    if (loaded && mCopy.CopyBitmap(CBitmapLoader::GetBitmap(), GetWidth(), GetHeight()))
        return true;
    Detach();
    return false;
}

bool CDcBitmapLoader::Load(const char* moduleName, unsigned short resourceId)
{
    Detach();
    return CopyLoaded(CBitmapLoader::Load(moduleName, resourceId));
}

bool CDcBitmapLoader::Load(const char* path)
{
    Detach();
    return CopyLoaded(CBitmapLoader::Load(path));
}

void CDcBitmapLoader::Detach()
{
    mCopy.ResetBuffer();
    CBitmapLoader::Detach();
}

EColorFormat CDcBitmapLoader::GetColor() const
{
    return mCopy.GetBuffer() != nullptr ? kColorRgb32 : kColorNone;
}

std::vector<unsigned char> CDcBitmapLoader::GetData() const
{
    const unsigned char* bits = mCopy.GetBuffer();
    if (bits == nullptr)
        return {};
    return std::vector<unsigned char>(bits,
                                      bits + static_cast<size_t>(GetWidth()) * GetHeight() * 4);
}
