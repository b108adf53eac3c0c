/*
 * Compares the installed media runtime versions with fixed minimums and, at the first one too old,
 * shows a message, opens the matching download page and answers false.
 */
#include "graph/system/UDirectShowInterface.h"

#include "appkit/UShellUtils.h"
#include "appkit/UWebAddresses.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/user/DialogFunctions.h"

bool UDirectShowInterface::CheckValidVersion(bool checkWmf)
{
    if (UDirectShowUtils::GetDXVersion() < 0x800) {
        MessageBoxA(nullptr,
                    "This software requires DirectX 8.0 and above to run. Please install the "
                    "latest version of "
                    "DirectX.",
                    nullptr, MB_OK);
        UShellUtils::Open(UWebAddresses::GetDxDownloadAddress().GetString());
        return false;
    }
    // Reached only when DirectX passed, so one call shows at most one message. With checkWmf false
    // the Windows Media version is not even asked for.
    if (checkWmf && UDirectShowUtils::GetWMFVersion() < 0x900) {
        MessageBoxA(nullptr,
                    "This software requires Windows Media Format 9.0 and above to run. Please "
                    "install the latest "
                    "version of WMF.",
                    nullptr, MB_OK);
        UShellUtils::Open(UWebAddresses::GetWmfDownloadAddress().GetString());
        return false;
    }
    return true;
}
