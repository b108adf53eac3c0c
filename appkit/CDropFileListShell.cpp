// The shell half of CDropFileList: the names of a drop, read from its drop handle.
#include <vector>

#include "appkit/CDropFileList.h"
#include "platform/shell/Shell.h"

CDropFileList::CDropFileList(HDROP drop) { Populate(drop); }

void CDropFileList::Populate(HDROP drop)
{
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Sized from the name's own length: a dropped path is never cut short.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::vector<char> name(static_cast<size_t>(length) + 1, 0);
        if (DragQueryFileA(drop, i, name.data(), length + 1) == 0)
            continue;
        AddDroppedName(name.data());
    }
}
