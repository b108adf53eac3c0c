/*
 * Supplies the AVI-specific parts of the file input chain: which splitters are used and in what
 * order decoder types are tried. A request for a video or audio pin goes to the base class first;
 * only when that gives nothing is a second splitter made on the first one's stream pin, and both
 * pin getters then share it. The two fill methods append candidate decoder types, the earlier ones
 * to be preferred.
 */
#include "graph/input/CAviInputFilters.h"

#include <cstdint>

#include "graph/wrappers/CSplitterWrappers.h"

void AppendTypes(CPointerList& list, std::initializer_list<int> types)
{
    // The number itself is stored in the pointer's bits, so an entry must be cast back to an
    // integer and never dereferenced or freed.
    for (int type : types)
        list.Add(reinterpret_cast<void*>(static_cast<intptr_t>(type)), -1);
}

CAviInputFilters::CAviInputFilters(CDirectShowGraph* graph) : CFileInputFilters(graph) {}

CAviInputFilters::~CAviInputFilters() = default;

bool CAviInputFilters::AllocateFilters()
{
    CFileInputFilters::AllocateFilters();
    if (mSplitter == nullptr)
        mSplitter = new CAviSplitter(mGraph, "Splitter");
    return true;
}

bool CAviInputFilters::EnsureDvSplitter()
{
    // An existing second splitter is kept, so asking for video and then audio connects it only
    // once.
    if (mSecondSplitter == nullptr && mSplitter != nullptr &&
        mSplitter->GetStreamOutPin()->GetPin() != nullptr) {
        auto* dv = new CDvLiveSplitter(mGraph, "DV Splitter");
        if (dv->Create() && mSplitter->GetStreamOutPin()->Connect(dv->GetInputPin(), nullptr)) {
            mSecondSplitter = dv;
        } else {
            // A splitter that fails to connect is dropped and the member stays null, so the next
            // pin request tries again.
            dv->Release();
            delete dv;
        }
    }
    return mSecondSplitter != nullptr;
}

CFilterPin* CAviInputFilters::GetSplitterVideoPin()
{
    if (CFilterPin* pin = CFileInputFilters::GetSplitterVideoPin())
        return pin;
    if (!EnsureDvSplitter() || mSecondSplitter->GetVideoOutPin()->GetPin() == nullptr)
        return nullptr;
    return mSecondSplitter->GetVideoOutPin();
}

CFilterPin* CAviInputFilters::GetSplitterAudioPin()
{
    if (CFilterPin* pin = CFileInputFilters::GetSplitterAudioPin())
        return pin;
    if (!EnsureDvSplitter() || mSecondSplitter->GetAudioOutPin()->GetPin() == nullptr)
        return nullptr;
    return mSecondSplitter->GetAudioOutPin();
}

void CAviInputFilters::FillVideoDecoders(CPointerList& list, const GUID&, const GUID& subtype,
                                         const GUID&)
{
    struct SOrder {
        const char* fourcc;
        std::initializer_list<int> types;
    };
    // Each row holds the same 13 types as the fallback list at the end; only the order differs.
    static const SOrder kOrders[] = {
        {"DX50", {4, 1022, 1023, 1021, 12, 3, 5, 7, 8, 9, 10, 11, 13}},
        {"DIV3", {4, 1021, 1023, 1022, 12, 3, 5, 7, 8, 9, 10, 11, 13}},
        {"XVID", {1023, 1021, 1022, 12, 4, 9, 3, 7, 8, 5, 10, 11, 13}},
        {"dvsd", {5, 3, 8, 7, 1022, 1021, 1023, 4, 9, 10, 11, 12, 13}},
        {"IV50", {8, 7, 1022, 1021, 1023, 4, 3, 5, 9, 10, 11, 12, 13}},
        {"IV41", {7, 8, 1022, 1021, 1023, 4, 3, 5, 9, 10, 11, 12, 13}},
        {"MJPG", {9, 3, 7, 8, 1022, 1021, 1023, 4, 5, 10, 11, 12, 13}},
    };
    for (const SOrder& order : kOrders) {
        // The whole FOURCC subtype GUID, so the letters' case counts.
        GUID fourccType = MEDIASUBTYPE_YUY2;
        // FOURCC subtypes differ only in Data1, so the YUY2 GUID lends the common tail. For "DX50"
        // Data1 becomes 0x30355844.
        fourccType.Data1 =
            MAKEFOURCC(order.fourcc[0], order.fourcc[1], order.fourcc[2], order.fourcc[3]);
        if (IsEqualGUID(subtype, fourccType)) {
            AppendTypes(list, order.types);
            return;
        }
    }
    // Reached by a subtype that matches no row, such as "xvid" in small letters.
    AppendTypes(list, {3, 5, 7, 8, 9, 10, 11, 12, 13, 1022, 1023, 1021, 4});
}

void CAviInputFilters::FillAudioDecoders(CPointerList& list, const GUID&, const GUID&, const GUID&)
{
    // The stream's type is ignored: the same order serves every audio format.
    AppendTypes(list, {4, 5, 6, 7, 8, 1020, 1001});
}
