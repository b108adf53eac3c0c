#pragma once
// The keyboard of dialogs and panels that the application's key events need beyond what the
// windows themselves do: Alt with a letter that "&" marks in a control's text presses that
// control (a button), hands the focus on (a label or group box), or focuses it (any other), as a
// dialog does. Tab order lives with the window widgets (CWindowWidget::focusNextPrevChild).
// User-interface thread only.

// Starts watching the application's key presses for mnemonics; once per application, later
// calls do nothing.
void FollowDialogMnemonics();
