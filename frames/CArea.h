#pragma once
// CArea: a small rectangle of unsigned 16-bit left, top, width and height; a plain value.
class CArea {
public:
    CArea() = default;
    CArea(unsigned short left, unsigned short top, unsigned short width, unsigned short height)
        : mLeft(left), mTop(top), mWidth(width), mHeight(height)
    {}
    CArea(const CArea& other) = default;
    CArea& operator=(const CArea& other) = default;
    virtual ~CArea() = default;

    void SetLeft(unsigned short left) { mLeft = left; }
    void SetTop(unsigned short top) { mTop = top; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    unsigned short GetLeft() const { return mLeft; }
    unsigned short GetTop() const { return mTop; }
    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    // left + width / 2 and top + height / 2, integer halves, 16-bit results.
    unsigned short GetXCenter() const { return static_cast<unsigned short>(mLeft + mWidth / 2); }
    unsigned short GetYCenter() const { return static_cast<unsigned short>(mTop + mHeight / 2); }

protected:
    unsigned short mLeft = 0;
    unsigned short mTop = 0;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
};
