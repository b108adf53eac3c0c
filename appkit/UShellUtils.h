#pragma once
// UShellUtils: opens a document, folder or web address with the desktop's program (the shell's
// "open", which accepts only http/https addresses and existing files and folders, and never
// runs a program). Failures are not reported. User-interface thread.
class UShellUtils {
public:
    virtual ~UShellUtils() = default;
    static void Open(const char* fileOrAddress);
};
