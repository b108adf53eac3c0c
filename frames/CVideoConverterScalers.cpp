// The converter's choice of scaler class by the families of the two formats: 16-bit RGB (101,
// 102), RGB (103 to 107) and YUV (every other code).
#include <new>

#include "frames/CRgb16VideoScaler.h"
#include "frames/CRgb16toRgbVideoScaler.h"
#include "frames/CRgb16toYuvVideoScaler.h"
#include "frames/CRgbVideoScaler.h"
#include "frames/CRgbtoRgb16VideoScaler.h"
#include "frames/CRgbtoYuvVideoScaler.h"
#include "frames/CVideoConverter.h"
#include "frames/CYuvVideoScaler.h"
#include "frames/CYuvtoRgb16VideoScaler.h"
#include "frames/CYuvtoRgbVideoScaler.h"

namespace {

enum class EFamily { kRgb16, kRgb, kYuv };

EFamily FamilyOf(EColorFormat format)
{
    // The 16-bit test comes first, so those formats land in their own family whatever IsRgbColor
    // answers for them.
    if (IsRgb16Color(format))
        return EFamily::kRgb16;
    if (IsRgbColor(format))
        return EFamily::kRgb;
    // Codes without a layout also end up here; Initialize turns them away before it asks for a
    // scaler.
    return EFamily::kYuv;
}

} // namespace

// Picks one of nine classes from the pair of families and returns it without any settings. For
// example, 24-bit RGB to YUY2 gives CRgbtoYuvVideoScaler, while the second half of a bridge to
// YUY2 goes from YUY2 to YUY2 and gives CYuvVideoScaler.
CVideoScaler* CVideoConverter::BuildScaler(EColorFormat from, EColorFormat to)
{
    const EFamily in = FamilyOf(from);
    const EFamily out = FamilyOf(to);
    switch (in) {
    case EFamily::kRgb16:
        if (out == EFamily::kRgb16)
            return new (std::nothrow) CRgb16VideoScaler;
        if (out == EFamily::kRgb)
            return new (std::nothrow) CRgb16toRgbVideoScaler;
        return new (std::nothrow) CRgb16toYuvVideoScaler;
    case EFamily::kRgb:
        if (out == EFamily::kRgb16)
            return new (std::nothrow) CRgbtoRgb16VideoScaler;
        if (out == EFamily::kRgb)
            return new (std::nothrow) CRgbVideoScaler;
        return new (std::nothrow) CRgbtoYuvVideoScaler;
    case EFamily::kYuv:
        if (out == EFamily::kRgb16)
            return new (std::nothrow) CYuvtoRgb16VideoScaler;
        if (out == EFamily::kRgb)
            return new (std::nothrow) CYuvtoRgbVideoScaler;
        return new (std::nothrow) CYuvVideoScaler;
    }
    // Each family's case returns by itself, so this line only covers a value outside the
    // enumeration.
    return nullptr;
}
