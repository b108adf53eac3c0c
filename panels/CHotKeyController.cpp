/*
 * Keeps three check boxes and a key list in step with one hot key, in both directions. Change
 * messages reach Respond, which redraws just the part concerned. The Enter methods read one
 * control, test the resulting combination with Admits and store it in the hot key; if either step
 * refuses, the stored value is shown again. One key table translates between codes and the names
 * in the list. SetControls only stores pointers, so controls handed over after the hot key stay
 * unfilled until Refresh or Enable runs.
 */
#include "panels/CHotKeyController.h"

#include "core/UStringBuffer.h"
#include "panels/UCheckControls.h"
#include "panels/UControllerUtils.h"
#include "platform/mfc/CWinApp.h"

// The list is filled from these rows and EnterKeyCode finds the code by name, so names must be
// unique. kKeyCodeCount must equal the number of rows: a larger count would add zeroed rows whose
// null name reaches AddString and the name comparison.
const CHotKeyController::SKeyCode CHotKeyController::sKeyCodes[kKeyCodeCount] = {
    {0x08, "BkSp"},     {0x09, "Tab"},        {0x0C, "Clear"},      {0x0D, "Return"},
    {0x1B, "Esc"},      {0x20, "Space"},      {0x21, "PgUp"},       {0x22, "PgDn"},
    {0x23, "End"},      {0x24, "Home"},       {0x25, "Left Arrow"}, {0x27, "Right Arrow"},
    {0x26, "Up Arrow"}, {0x28, "Down Arrow"}, {0x2C, "PrtScn"},     {0x2D, "INS"},
    {0x2E, "DEL"},      {0x30, "0"},          {0x31, "1"},          {0x32, "2"},
    {0x33, "3"},        {0x34, "4"},          {0x35, "5"},          {0x36, "6"},
    {0x37, "7"},        {0x38, "8"},          {0x39, "9"},          {0x41, "A"},
    {0x42, "B"},        {0x43, "C"},          {0x44, "D"},          {0x45, "E"},
    {0x46, "F"},        {0x47, "G"},          {0x48, "H"},          {0x49, "I"},
    {0x4A, "J"},        {0x4B, "K"},          {0x4C, "L"},          {0x4D, "M"},
    {0x4E, "N"},        {0x4F, "O"},          {0x50, "P"},          {0x51, "Q"},
    {0x52, "R"},        {0x53, "S"},          {0x54, "T"},          {0x55, "U"},
    {0x56, "V"},        {0x57, "W"},          {0x58, "X"},          {0x59, "Y"},
    {0x5A, "Z"},        {0x70, "F1"},         {0x71, "F2"},         {0x72, "F3"},
    {0x73, "F4"},       {0x74, "F5"},         {0x75, "F6"},         {0x76, "F7"},
    {0x77, "F8"},       {0x78, "F9"},         {0x79, "F10"},        {0x7A, "F11"},
    {0x7B, "F12"},
};

// The result points at a string literal, so the caller must not free it. Example: 0x74 gives "F5".
const char* CHotKeyController::KeyName(unsigned char code)
{
    for (const SKeyCode& entry : sKeyCodes)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

void CHotKeyController::SetControls(CButton* ctl, CButton* alt, CButton* shift, CComboBox* keyCode)
{
    mCtl = ctl;
    mAlt = alt;
    mShift = shift;
    mKeyCode = keyCode;
}

void CHotKeyController::SetHotKey(CHotKey* hotKey)
{
    if (UControllerUtils::Swap(this, mHotKey, hotKey))
        Refresh();
}

void CHotKeyController::PopulateKeyCodeCombo()
{
    if (!mHotKey || !mKeyCode || !mKeyCode->m_hWnd)
        return;
    // Emptied first, or every refresh would add the names again. This also drops the selection, so
    // ReflectKeyCode has to run afterwards.
    mKeyCode->ResetContent();
    for (const SKeyCode& entry : sKeyCodes)
        mKeyCode->AddString(entry.name);
}

void CHotKeyController::ReflectCtl()
{
    if (mHotKey)
        UCheckControls::SetChecked(mCtl, mHotKey->GetCtl());
}

void CHotKeyController::ReflectAlt()
{
    if (mHotKey)
        UCheckControls::SetChecked(mAlt, mHotKey->GetAlt());
}

void CHotKeyController::ReflectShift()
{
    if (mHotKey)
        UCheckControls::SetChecked(mShift, mHotKey->GetShift());
}

void CHotKeyController::ReflectKeyCode()
{
    if (!mHotKey || !mKeyCode || !mKeyCode->m_hWnd)
        return;
    // A code outside the table clears the selection, so that the previous key's name does not stay
    // on display.
    const char* name = KeyName(mHotKey->GetKeyCode());
    if (name)
        UControllerUtils::SelectText(mKeyCode, name, false);
    else
        mKeyCode->SetCurSel(-1);
}

// Compares whole combinations: the caller passes one new part and the three stored ones. Example:
// with Ctl-A held and Ctl-Alt-A as a rival, ticking Alt asks for (true, true, false, 0x41) and is
// refused. Since parts change one at a time, a combination passed through on the way to another is
// tested too.
bool CHotKeyController::Admits(bool ctl, bool alt, bool shift, unsigned char code) const
{
    for (const CHotKey* rival : mRivals) {
        // The held key may be in the list itself; without this test, entering its present value
        // again would count as a collision.
        if (!rival || rival == mHotKey)
            continue;
        if (rival->GetCtl() == ctl && rival->GetAlt() == alt && rival->GetShift() == shift &&
            rival->GetKeyCode() == code) {
            AfxMessageBox(kCollisionText, MB_OK);
            return false;
        }
    }
    return true;
}

void CHotKeyController::EnterCtl()
{
    if (!mHotKey || !mCtl || !mCtl->m_hWnd)
        return;
    const bool ctl = UCheckControls::IsChecked(*mCtl);
    // The setter runs only after Admits agrees. Either refusal puts the box back to the stored
    // state, as the click has already changed it.
    if (!Admits(ctl, mHotKey->GetAlt(), mHotKey->GetShift(), mHotKey->GetKeyCode()) ||
        !mHotKey->SetCtl(ctl))
        ReflectCtl();
}

void CHotKeyController::EnterAlt()
{
    if (!mHotKey || !mAlt || !mAlt->m_hWnd)
        return;
    const bool alt = UCheckControls::IsChecked(*mAlt);
    if (!Admits(mHotKey->GetCtl(), alt, mHotKey->GetShift(), mHotKey->GetKeyCode()) ||
        !mHotKey->SetAlt(alt))
        ReflectAlt();
}

void CHotKeyController::EnterShift()
{
    if (!mHotKey || !mShift || !mShift->m_hWnd)
        return;
    const bool shift = UCheckControls::IsChecked(*mShift);
    if (!Admits(mHotKey->GetCtl(), mHotKey->GetAlt(), shift, mHotKey->GetKeyCode()) ||
        !mHotKey->SetShift(shift))
        ReflectShift();
}

// Turns the selected name back into a code. A refused code and a text that matches no row both end
// in ReflectKeyCode, which restores the stored key.
void CHotKeyController::EnterKeyCode()
{
    if (!mHotKey || !mKeyCode || !mKeyCode->m_hWnd)
        return;
    const CString name = UControllerUtils::GetSelectedText(mKeyCode);
    for (const SKeyCode& entry : sKeyCodes) {
        if (name != entry.name)
            continue;
        if (Admits(mHotKey->GetCtl(), mHotKey->GetAlt(), mHotKey->GetShift(), entry.code) &&
            mHotKey->SetKeyCode(entry.code))
            return;
        break;
    }
    ReflectKeyCode();
}

void CHotKeyController::Refresh()
{
    // The list must be filled before ReflectKeyCode can select a name in it.
    PopulateKeyCodeCombo();
    ReflectCtl();
    ReflectAlt();
    ReflectShift();
    ReflectKeyCode();
}

void CHotKeyController::EnableControls(bool enable)
{
    UControllerUtils::Enable(mCtl, enable);
    UControllerUtils::Enable(mAlt, enable);
    UControllerUtils::Enable(mShift, enable);
    UControllerUtils::Enable(mKeyCode, enable);
}

void CHotKeyController::Enable()
{
    EnableControls(true);
    Refresh();
}

void CHotKeyController::Disable() { EnableControls(false); }

// Example: Ctl and Shift with 0x74 give "Ctl-Shift-F5". A code outside the table adds nothing,
// leaving "Ctl-Shift-". Without a hot key the text is empty.
char* CHotKeyController::GetText(bool&)
{
    if (!mHotKey)
        return UStringBuffer::Text("");
    CString text;
    if (mHotKey->GetCtl())
        text += "Ctl-";
    if (mHotKey->GetAlt())
        text += "Alt-";
    if (mHotKey->GetShift())
        text += "Shift-";
    if (const char* name = KeyName(mHotKey->GetKeyCode()))
        text += name;
    return UStringBuffer::Text(text);
}

bool CHotKeyController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    switch (what) {
    case msgHotKeyCtlChanged:
        ReflectCtl();
        return true;
    case msgHotKeyAltChanged:
        ReflectAlt();
        return true;
    case msgHotKeyShiftChanged:
        ReflectShift();
        return true;
    case msgHotKeyCodeChanged:
        ReflectKeyCode();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CHotKeyController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mHotKey);
    return CListener::ListenToMessage(message, data1, data2);
}
