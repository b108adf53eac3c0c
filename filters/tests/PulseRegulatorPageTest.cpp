// The pulse regulator's page without a window: a typed rate is taken only above 0, and Apply
// hands it to the regulator.
#include <gtest/gtest.h>

#include "filters/tests/FakePageSite.h"

#include "filters/pace/CPulseRegulatorFilter.h"
#include "filters/pace/CPulseRegulatorPropertyPage.h"

namespace {

// Takes one property page through its whole cycle over a real regulator: attach a site and the
// object, refuse bad text, accept a good rate, apply, detach. The page loads the regulator's rate
// when the object is set, and a typed rate reaches the regulator with Apply.
TEST(PulseRegulatorPageTest, TakesOnlyRatesAboveZeroAndAppliesThem)
{
    HRESULT hr = S_OK;
    auto* regulator =
        static_cast<CPulseRegulatorFilter*>(CPulseRegulatorFilter::CreateInstance(nullptr, &hr));
    IUnknown* object = nullptr;
    regulator->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&object));
    // Set before SetObjects, so that the page has a known rate to read.
    regulator->SetFrameRate(25.0);

    auto* page = static_cast<CPulseRegulatorPropertyPage*>(
        CPulseRegulatorPropertyPage::CreateInstance(nullptr, &hr));
    page->NonDelegatingAddRef();
    filtertest::CFakePageSite site;
    ASSERT_EQ(S_OK, page->SetPageSite(&site));
    ASSERT_EQ(S_OK, page->SetObjects(1, &object));
    EXPECT_EQ(25.0, page->GetRate());
    for (const char* wrong : {"0", "-29.97", "fast", "0.00"})
        EXPECT_FALSE(page->TakeTypedRate(wrong)) << wrong;
    // Four refused texts in a row must leave the page unchanged.
    EXPECT_EQ(S_FALSE, page->IsPageDirty());
    EXPECT_TRUE(page->TakeTypedRate("29.97"));
    EXPECT_TRUE(site.mFlags & PROPPAGESTATUS_DIRTY) << "the site heard of the change";
    ASSERT_EQ(S_OK, page->Apply());
    double rate = 0;
    regulator->GetFrameRate(&rate);
    EXPECT_EQ(29.97, rate);
    // Detaching comes first because the site is a local and the object is released below.
    EXPECT_EQ(S_OK, page->SetObjects(0, nullptr));
    page->SetPageSite(nullptr);
    page->NonDelegatingRelease();
    object->Release();
}

} // namespace
