// The video module's property pages without a window: what they take from typed text, the list
// entries they show for a value, and connecting, applying and disconnecting over a filter.
#include <gtest/gtest.h>

#include "filters/tests/FakePageSite.h"

#include <string>

#include "filters/base/UPageValues.h"
#include "filters/video/CColorConverterFilter.h"
#include "filters/video/VideoPropertyPages.h"

namespace {

// Exercises the pages' logic at two levels: the parsing and list lookups as plain static calls,
// and whole page objects attached to a real color converter. A page goes through a fixed cycle: it
// gets a site, then an object, takes typed text, applies it, and is detached from both before it
// is released. Typed values stay in the page until Apply hands them to the filter. The fake site
// records the status flags the page reports.
TEST(PageValuesTest, TypedSizesArePositiveWholeNumbersThatFitSixteenBits)
{
    struct SCase {
        const char* text;
        bool size;       // taken as a size
        bool coordinate; // taken as a position
    };
    // Zero is a position but not a size. 65535 is the largest value an unsigned short holds, and
    // 65536 must be refused rather than wrap to 0. Spaces around a number are accepted, while
    // trailing letters and exponents are not.
    const SCase cases[] = {{"640", true, true},   {"0", false, true},      {"-1", false, false},
                           {"65535", true, true}, {"65536", false, false}, {"12px", false, false},
                           {"", false, false},    {" 7 ", true, true},     {"1e3", false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        // 99 is a marker that none of the texts produces, so a write by a refused parse is
        // noticed. It is set again before the second parse because a successful first one
        // overwrites it.
        unsigned short value = 99;
        EXPECT_EQ(c.size, UPageValues::ParseSize(c.text, value));
        value = 99;
        EXPECT_EQ(c.coordinate, UPageValues::ParseCoordinate(c.text, value));
        if (!c.coordinate) {
            EXPECT_EQ(99, value) << "a refused text leaves the value alone";
        }
    }
}

TEST(PageValuesTest, RatesAndRatiosArePositiveFiniteNumbers)
{
    // The texts nan and inf are on the list because common number parsers accept them as valid
    // doubles.
    for (const char* wrong : {"0", "-25", "abc", "nan", "inf", ""}) {
        double value = 7;
        EXPECT_FALSE(UPageValues::ParsePositive(wrong, value)) << wrong;
        EXPECT_EQ(7, value);
    }
    double value = 0;
    EXPECT_TRUE(UPageValues::ParsePositive("29.97", value));
    EXPECT_EQ(29.97, value);
}

TEST(VideoPropertyPagesTest, ListsShowTheirValuesByName)
{
    EXPECT_STREQ("RGB32",
                 CColorPropertyPage::NameAt(CColorPropertyPage::IndexOfColor(kColorRgb32)));
    EXPECT_STREQ("RGBA32",
                 CColorPropertyPage::NameAt(CColorPropertyPage::IndexOfColor(kColorArgb32)));
    EXPECT_STREQ("Automatic",
                 CColorPropertyPage::NameAt(CColorPropertyPage::IndexOfColor(kColorNone)));
    // 1.85 matches no listed ratio and falls to the entry for a custom value, whereas 16.0 / 9.0
    // finds its own entry.
    EXPECT_EQ(5, CScalingPropertyPage::IndexOfAspect(1.85)) << "Other...";
    EXPECT_EQ(2, CScalingPropertyPage::IndexOfAspect(16.0 / 9.0));
    EXPECT_STREQ("Sculpture", CVideoEffectPropertyPage::EffectNameAt(
                                  CVideoEffectPropertyPage::IndexOfEffect(201)));
    // The three values fit rounding to whole numbers with halves going up, the first entry
    // standing for 1: 1.4 gives 1 and index 0, 2.4 gives 2 and index 1, 2.5 gives 3 and index 2.
    EXPECT_EQ(0, CMotionDetectionPropertyPage::IndexOfDuration(1.4));
    EXPECT_EQ(1, CMotionDetectionPropertyPage::IndexOfDuration(2.4));
    EXPECT_EQ(2, CMotionDetectionPropertyPage::IndexOfDuration(2.5));
}

TEST(VideoPropertyPagesTest, TheSizePageAppliesOnlySizesItTook)
{
    HRESULT hr = S_OK;
    auto* converter =
        static_cast<CColorConverterFilter*>(CColorConverterFilter::CreateInstance(nullptr, &hr));
    IUnknown* object = nullptr;
    converter->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&object));
    converter->SetUseInputSize(false);

    auto* page =
        static_cast<CVideoSizePropertyPage*>(CVideoSizePropertyPage::CreateInstance(nullptr, &hr));
    // The test takes its own reference on the new page and gives it back with NonDelegatingRelease
    // at the end.
    page->NonDelegatingAddRef();
    filtertest::CFakePageSite site;
    ASSERT_EQ(S_OK, page->SetPageSite(&site));
    ASSERT_EQ(S_OK, page->SetObjects(1, &object));
    EXPECT_EQ(S_FALSE, page->IsPageDirty());
    EXPECT_FALSE(page->TakeTypedSize(true, "-1"));
    EXPECT_FALSE(page->TakeTypedSize(true, "0"));
    // Refused text must not mark the page as changed, or Apply would have something to do without
    // a valid entry.
    EXPECT_EQ(S_FALSE, page->IsPageDirty());
    EXPECT_TRUE(page->TakeTypedSize(true, "640"));
    EXPECT_TRUE(page->TakeTypedSize(false, "480"));
    EXPECT_EQ(S_OK, page->IsPageDirty());
    EXPECT_TRUE(site.mFlags & PROPPAGESTATUS_DIRTY) << "the site heard of the change";
    ASSERT_EQ(S_OK, page->Apply());
    EXPECT_EQ(S_FALSE, page->IsPageDirty());
    unsigned short width = 0;
    unsigned short height = 0;
    converter->GetWidth(&width);
    converter->GetHeight(&height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);
    // The page lets go of the converter and of the site, which is a local on this stack, before
    // either goes away.
    EXPECT_EQ(S_OK, page->SetObjects(0, nullptr));
    page->SetPageSite(nullptr);
    page->NonDelegatingRelease();
    object->Release();
}

TEST(VideoPropertyPagesTest, APageRefusesAnObjectWithoutItsInterface)
{
    HRESULT hr = S_OK;
    auto* converter =
        static_cast<CColorConverterFilter*>(CColorConverterFilter::CreateInstance(nullptr, &hr));
    IUnknown* object = nullptr;
    converter->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&object));
    auto* page = static_cast<CVideoSpecifyPropertyPage*>(
        CVideoSpecifyPropertyPage::CreateInstance(nullptr, &hr));
    page->NonDelegatingAddRef();
    EXPECT_EQ(E_NOINTERFACE, page->SetObjects(1, &object));
    EXPECT_FALSE(page->TakeTyped(1032, "-5"));
    // TakeTyped answers false in two cases: the text is refused, as with -5 above, or it equals
    // the value already held, as with 0 here.
    EXPECT_TRUE(page->TakeTyped(1030, "0") == false) << "unchanged";
    EXPECT_TRUE(page->TakeTyped(1038, "640"));
    // The page keeps typed values even though SetObjects failed and no filter is attached.
    EXPECT_EQ(640, page->ValueOf(1038));
    page->NonDelegatingRelease();
    object->Release();
}

} // namespace
