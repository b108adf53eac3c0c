#pragma once
// CVersion: the four-part file version read from a program file's version record; 0.0.0.0 when
// the file has none or is missing. A plain value; any thread.
class CVersion {
public:
    explicit CVersion(const char* file);
    CVersion(const CVersion&) = default;
    CVersion& operator=(const CVersion&) = default;
    virtual ~CVersion() = default;

    // "%d.%d.%d.%d" of the four parts, a ring text.
    char* GetVersionText() const;
    // "%d.%d.%d" of the first three parts, a ring text.
    char* GetSimpleVersionText() const;

    unsigned short GetMajor() const { return mMajor; }
    unsigned short GetMinor() const { return mMinor; }
    unsigned short GetThird() const { return mThird; }
    unsigned short GetFourth() const { return mFourth; }

private:
    unsigned short mMajor = 0;
    unsigned short mMinor = 0;
    unsigned short mThird = 0;
    unsigned short mFourth = 0;
};
