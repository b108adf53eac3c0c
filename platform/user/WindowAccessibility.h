#pragma once
// Windows as assistive technology sees them, through Qt's accessibility: each window with a
// widget tells its role (from its class and style), its name (its text without "&", or the
// label before it for a control whose text is its content) and its state (enabled, visible,
// focused, checked, default button). Qt's own widgets (edit, combo box) describe themselves
// and take their label's name. User-interface thread only.

// Installs the description once for the process; later calls do nothing.
void FollowWindowAccessibility();
