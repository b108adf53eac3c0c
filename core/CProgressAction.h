#pragma once
// CProgressAction: what a long-running unit of work tells a progress display: the text of the
// running step, the fraction done and an optional child action for a detail line. Carries no
// data; its operations are called on the polling thread, so an implementation whose work runs
// elsewhere hands its text and fraction over safely itself.
class CProgressAction {
public:
    CProgressAction() = default;
    CProgressAction(const CProgressAction&) {}
    CProgressAction& operator=(const CProgressAction&) { return *this; }
    virtual ~CProgressAction() = default;

    // The running step's text (a ring text of the calling thread); base: an empty text.
    virtual char* GetText();
    // The fraction done, 0.0 to 1.0; base 0.0.
    virtual double GetProgress();
    // The sub-action of the detail line (borrowed; the action owns it); base null.
    virtual CProgressAction* GetChildAction();

    bool HasDetail() { return GetChildAction() != nullptr; }
    // The child's text; null without a child.
    char* GetDetailText();
    // The child's fraction; 0.0 without a child.
    double GetDetailProgress();
    // Sets progress to GetDetailProgress and returns GetDetailText.
    char* GetDetail(double& progress);
};
