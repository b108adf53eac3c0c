#pragma once
// CHotKeyController: mirrors one CHotKey (the Ctl, Alt and Shift modifiers and the key) into
// three check boxes and a key list, and writes the user's choices back. A choice that would
// make the key equal to one of its rivals (the other hot keys of the same setting, which would
// collide with it when registered) is refused with a message and the stored key shown again.
// The hot key, its rivals and the controls are borrowed (the panel owns the controls, the owner
// the hot keys, which must outlive their hand-over). User-interface thread.
#include <vector>

#include "core/CObjectController.h"
#include "media/CHotKey.h"
#include "platform/mfc/CControls.h"

class CHotKeyController : public CObjectController {
public:
    struct SKeyCode {
        unsigned char code; // a virtual-key code
        const char* name;
    };
    static constexpr int kKeyCodeCount = 65;
    static const SKeyCode sKeyCodes[kKeyCodeCount];
    static constexpr const char* kCollisionText =
        "This key combination is already used by another hot key. Choose a different one.";

    CHotKeyController() = default;
    ~CHotKeyController() override = default;

    void SetControls(CButton* ctl, CButton* alt, CButton* shift, CComboBox* keyCode);
    void SetHotKey(CHotKey* hotKey);
    CHotKey* GetHotKey() const { return mHotKey; }
    // The hot keys this one must differ from (the held key itself is skipped); borrowed.
    void SetRivals(std::vector<const CHotKey*> rivals) { mRivals = std::move(rivals); }

    // The table's name for code; null for a code outside the table.
    static const char* KeyName(unsigned char code);

    void PopulateKeyCodeCombo();
    void ReflectCtl();
    void ReflectAlt();
    void ReflectShift();
    void ReflectKeyCode();
    void EnterCtl();
    void EnterAlt();
    void EnterShift();
    void EnterKeyCode();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    // "Ctl-", "Alt-", "Shift-" for the modifiers set, then the key's name; ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    // False, after telling the user, when the key with these parts equals a rival.
    bool Admits(bool ctl, bool alt, bool shift, unsigned char code) const;
    void EnableControls(bool enable);

    CHotKey* mHotKey = nullptr;
    std::vector<const CHotKey*> mRivals;
    CButton* mCtl = nullptr;
    CButton* mAlt = nullptr;
    CButton* mShift = nullptr;
    CComboBox* mKeyCode = nullptr;
};
