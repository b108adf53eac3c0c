#pragma once
// UFileUtils: path-text operations and two file operations. The text results are ring texts
// of UStringBuffer (the calling thread's ring): valid until that ring wraps, so callers copy
// them before asking for many more ring texts. Paths follow the Linux rules: '/' separates
// folders, case is kept and no result is ever cut short. Any thread.
class UFileUtils {
public:
    virtual ~UFileUtils() = default;

    // The text after the last dot when that dot comes after the last '/', else empty; the dot
    // is not included (a name that ends in a dot gives an empty text).
    static char* GetFileExtension(const char* path);
    // The text after the last '/'; the whole text when there is none.
    static char* GetFileNameOnly(const char* path);
    // The text before the last '/' (the '/' removed); the whole text when there is none.
    static char* GetPathOnly(const char* path);
    // The path with its extension (from the last dot of the name) replaced: an extension that
    // begins with a dot is appended as it stands, an empty one leaves the bare name, any other
    // is appended after a dot. An empty path gives an empty text; null when memory for the
    // whole result cannot be had.
    static char* ReplaceExtension(const char* path, const char* extension);
    // Deletes the file; a failure is ignored.
    static void DeleteFileA(const char* path);
    // False for a null path or when the file or a folder above it is not found; true when it
    // exists, and also when the probe fails for another reason (no access), since something
    // is there.
    static bool FileExist(const char* path);
};
