/*
 * Checks how two pins agree on a media type, how a connection is remade, and which types a
 * transform or in-place filter offers at each stage. Each test builds a Pair, a new filter graph
 * holding one source and one sink with chosen type lists, connects pins through the graph and
 * reads the agreed or offered types back from them. Filters are added to the graph before their
 * pins are connected. Types read from a pin are copies that the test has to free.
 */
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// Three distinct complete video types.
CMediaType TypeA() { return MakeVideoType(MEDIASUBTYPE_RGB32, 32); }
// The three types differ in subtype, so the agreed subtype alone tells which candidate won.
CMediaType TypeB() { return MakeVideoType(MEDIASUBTYPE_RGB24, 24); }
CMediaType TypeC() { return MakeVideoType(MEDIASUBTYPE_RGB565, 16); }

// sinkPrefers is what the receiver proposes and sinkAccepts what it agrees to, so a sink can
// accept a type it never suggests. A type the source should refuse is simply left out of
// sourceOffers.
struct AgreementCase {
    const char* what;
    std::vector<CMediaType> sourceOffers;
    std::vector<CMediaType> sinkPrefers;
    std::vector<CMediaType> sinkAccepts;
    const AM_MEDIA_TYPE* requested; // null: any
    const GUID* agreedSubtype;      // null: the connection fails
};

// Members are destroyed in reverse order, so the pins are let go before their filters and the
// graph goes last.
struct Pair {
    Ref<IGraphBuilder> graph;
    Ref<IBaseFilter> source;
    Ref<IBaseFilter> sink;
    Ref<IPin> out;
    Ref<IPin> in;
    Pair(std::vector<CMediaType> offers, std::vector<CMediaType> prefers,
         std::vector<CMediaType> accepts)
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, graph.outVoid()));
        // Assigning to p directly takes over the reference that Make returns, without adding
        // another.
        source.p = Make(new TestSource(1, std::move(offers)));
        sink.p = Make(new TestSink(std::move(prefers), std::move(accepts)));
        graph->AddFilter(source.get(), u"Source");
        graph->AddFilter(sink.get(), u"Sink");
        out.p = PinOf(source.get(), u"Out");
        in.p = PinOf(sink.get(), u"In");
    }
};

TEST(ConnectionTest, MediaTypesAreAgreedInOrder)
{
    const CMediaType b = TypeB();
    // Has a major type and a subtype but no format, which makes it partial: it can only narrow the
    // candidates and is not a type to connect with.
    CMediaType partialB;
    partialB.SetType(&MEDIATYPE_Video);
    partialB.SetSubtype(&MEDIASUBTYPE_RGB24);
    const CMediaType a = TypeA();
    // In the first case both lists hold RGB32 and RGB24 in opposite order, and the sink's first,
    // RGB24, wins. With no sink preference the source's first, RGB32, does. In the third the
    // sink's RGB565 is not offered by the source, so its next, RGB24, is taken. In the fifth the
    // sink prefers RGB24, yet the complete RGB32 asked for is the one used.
    const AgreementCase cases[] = {
        {"the receiver's preferred types come first",
         {TypeA(), TypeB()},
         {TypeB(), TypeA()},
         {TypeA(), TypeB()},
         nullptr,
         &MEDIASUBTYPE_RGB24},
        {"then the connector's own",
         {TypeA(), TypeB()},
         {},
         {TypeA(), TypeB()},
         nullptr,
         &MEDIASUBTYPE_RGB32},
        {"a receiver's type the connector refuses is passed over",
         {TypeA(), TypeB()},
         {TypeC(), TypeB()},
         {TypeA(), TypeB(), TypeC()},
         nullptr,
         &MEDIASUBTYPE_RGB24},
        {"a partial type filters the candidates",
         {TypeA(), TypeB()},
         {TypeA(), TypeB()},
         {TypeA(), TypeB()},
         &partialB,
         &MEDIASUBTYPE_RGB24},
        {"a complete type is tried alone",
         {TypeA(), TypeB()},
         {TypeB()},
         {TypeA(), TypeB()},
         &a,
         &MEDIASUBTYPE_RGB32},
        {"no common type fails", {TypeA()}, {TypeB()}, {TypeB()}, nullptr, nullptr},
        {"a complete type the receiver refuses fails",
         {TypeA(), TypeB()},
         {},
         {TypeB()},
         &a,
         nullptr},
    };
    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph and new pins for each case, so no connection carries over.
        Pair pair(c.sourceOffers, c.sinkPrefers, c.sinkAccepts);
        HRESULT hr = pair.graph->ConnectDirect(pair.out.get(), pair.in.get(), c.requested);
        Ref<IPin> outPeer, inPeer;
        // Failing is not enough: a type may have been tried on both pins, so each must be back to
        // unconnected and ready for another attempt.
        if (!c.agreedSubtype) {
            EXPECT_TRUE(FAILED(hr));
            EXPECT_EQ(VFW_E_NOT_CONNECTED, pair.out->ConnectedTo(outPeer.out()))
                << "refused: the output stays free";
            EXPECT_EQ(VFW_E_NOT_CONNECTED, pair.in->ConnectedTo(inPeer.out()))
                << "refused: the input stays free";
            continue;
        }
        ASSERT_EQ(S_OK, hr);
        AM_MEDIA_TYPE agreed{};
        // The type is read from both ends, since each pin keeps its own copy and the two must
        // match.
        ASSERT_EQ(S_OK, pair.in->ConnectionMediaType(&agreed));
        EXPECT_EQ(*c.agreedSubtype, agreed.subtype);
        AM_MEDIA_TYPE outType{};
        ASSERT_EQ(S_OK, pair.out->ConnectionMediaType(&outType));
        EXPECT_TRUE(CMediaType(agreed) == CMediaType(outType)) << "both ends hold the same type";
        FreeMediaType(agreed);
        FreeMediaType(outType);
        // Connecting again without disconnecting first is refused, even to the same peer.
        EXPECT_EQ(VFW_E_ALREADY_CONNECTED, pair.out->Connect(pair.in.get(), nullptr));
    }
}

TEST(ConnectionTest, ReconnectWithAGivenType)
{
    // The sink states no preference, so the first connection settles on the source's first type,
    // RGB32. The later RGB24 can then only come from the reconnection.
    Pair pair({TypeA(), TypeB()}, {}, {TypeA(), TypeB()});
    ASSERT_EQ(S_OK, pair.graph->ConnectDirect(pair.out.get(), pair.in.get(), nullptr));
    Ref<IFilterGraph2> graph2;
    ASSERT_EQ(S_OK, pair.graph->QueryInterface(IID_IFilterGraph2, graph2.outVoid()));
    const CMediaType b = TypeB();
    // Given the input pin here and the output pin further down: either end names the connection.
    ASSERT_EQ(S_OK, graph2->ReconnectEx(pair.in.get(), &b));
    AM_MEDIA_TYPE agreed{};
    ASSERT_EQ(S_OK, pair.out->ConnectionMediaType(&agreed));
    EXPECT_EQ(MEDIASUBTYPE_RGB24, agreed.subtype);
    FreeMediaType(agreed);
    // Negotiating from the start would choose RGB32 again, so finding RGB24 shows that the old
    // type was put forward.
    ASSERT_EQ(S_OK, pair.graph->Reconnect(pair.out.get()));
    ASSERT_EQ(S_OK, pair.in->ConnectionMediaType(&agreed));
    EXPECT_EQ(MEDIASUBTYPE_RGB24, agreed.subtype) << "a plain reconnection keeps the type it had";
    // Each ConnectionMediaType call fills in a new format block, so agreed is freed after each use
    // and not just once at the end.
    FreeMediaType(agreed);
}

TEST(ConnectionTest, TransformOffersOutputTypesOnlyAfterItsInputConnects)
{
    Ref<IBaseFilter> transform(Make(new TestTransform));
    Ref<IPin> out(PinOf(transform.get(), u"XForm Out"));
    ASSERT_NE(nullptr, out.get());
    // The enumerator is made while the input is still unconnected and is kept, so that the same
    // one can be asked again later.
    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, out->EnumMediaTypes(types.out()));
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    EXPECT_NE(S_OK, types->Next(1, &type, &fetched));
    EXPECT_EQ(0u, fetched);

    // The sink gets two empty lists: it proposes nothing, and must still take what the transform
    // offers in the last step.
    Pair pair({TypeA()}, {}, {});
    pair.graph->AddFilter(transform.get(), u"Invert");
    Ref<IPin> in(PinOf(transform.get(), u"XForm In"));
    ASSERT_EQ(S_OK, pair.graph->ConnectDirect(pair.out.get(), in.get(), nullptr));
    // Goes back to the start and picks up the list the pin has now that its input type is known.
    types->Reset();
    ASSERT_EQ(S_OK, types->Next(1, &type, &fetched));
    EXPECT_EQ(MEDIASUBTYPE_RGB32, type->subtype);
    DeleteMediaType(type);
    ASSERT_EQ(S_OK, pair.graph->ConnectDirect(out.get(), pair.in.get(), nullptr));
}

TEST(ConnectionTest, InPlacePinsOfferTheOtherSidesTypes)
{
    Ref<IBaseFilter> inPlace(Make(new TestInPlace));
    Ref<IPin> in(PinOf(inPlace.get(), u"In"));
    Ref<IPin> out(PinOf(inPlace.get(), u"Out"));
    PIN_INFO info{};
    ASSERT_EQ(S_OK, in->QueryPinInfo(&info));
    // The name shown differs from the id: the pin is found by "In" but reports "Input".
    EXPECT_EQ(std::u16string(u"Input"), std::u16string(info.achName));
    // QueryPinInfo hands out a counted reference to the filter, which the caller releases.
    info.pFilter->Release();
    Ref<IEnumMediaTypes> none;
    // The input has no types of its own and would pass on those of the pin connected to the
    // output, so without one there is nothing to enumerate.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, in->EnumMediaTypes(none.out())) << "nothing downstream yet";

    Pair pair({TypeA()}, {TypeA()}, {TypeA()});
    pair.graph->AddFilter(inPlace.get(), u"Add One");
    ASSERT_EQ(S_OK, pair.graph->ConnectDirect(pair.out.get(), in.get(), nullptr));
    Ref<IEnumMediaTypes> upstreamTypes;
    // The output is itself unconnected, but the input now has a peer, and the enumeration is
    // passed on to that source pin.
    ASSERT_EQ(S_OK, out->EnumMediaTypes(upstreamTypes.out()));
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, upstreamTypes->Next(1, &type, &fetched));
    EXPECT_TRUE(CMediaType(*type) == TypeA()) << "the output offers what the upstream pin offers";
    DeleteMediaType(type);
    const CMediaType b = TypeB();
    // The source offers only RGB32, so RGB24 is turned down; S_FALSE is the refusal and would pass
    // a SUCCEEDED test.
    EXPECT_EQ(S_FALSE, out->QueryAccept(&b)) << "the output accepts only what upstream accepts";
    ASSERT_EQ(S_OK, pair.graph->ConnectDirect(out.get(), pair.in.get(), nullptr));
}

} // namespace
