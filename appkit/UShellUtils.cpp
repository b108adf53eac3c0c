/*
 * Passes the text to the shell's "open" verb and ignores the result.
 */
#include "appkit/UShellUtils.h"

#include "platform/shell/Shell.h"
#include "platform/user/Styles.h"

void UShellUtils::Open(const char* fileOrAddress)
{
    ShellExecuteA(nullptr, "open", fileOrAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
