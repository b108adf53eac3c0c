#pragma once
// CPulseRegulatorPropertyPage: the pulse regulator's "Frame Rate" page: the rate in one edit
// box, shown with two decimals. A typed rate is taken only when it is a number above 0; Apply
// hands it to the regulator. Holds one reference to the regulator's settings while connected.
// User-interface thread only.
#include "filters/base/CSettingsPropertyPage.h"
#include "filters/pace/PaceFilterInterfaces.h"

class CPulseRegulatorPropertyPage : public CSettingsPropertyPage<IPulseRegulatorSettings2> {
public:
    explicit CPulseRegulatorPropertyPage(LPUNKNOWN outer);
    virtual ~CPulseRegulatorPropertyPage();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    double GetRate() const { return mRate; }
    // What typing text into the box does: true when it became the page's (changed) rate.
    bool TakeTypedRate(const char* text);

protected:
    void ReadValues() override;
    void WriteValues() override;
    void ShowValues(HWND dialog) override;
    bool OnControl(HWND dialog, int id, WORD code) override;

private:
    double mRate = 0.0;
};
