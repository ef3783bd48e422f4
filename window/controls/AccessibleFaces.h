#pragma once

// What Qt 6.4 does not tell assistive technology about two kinds of Qt Quick controls, and
// the window's views need told: the value of a progress bar (Qt offers values only for
// sliders, spin boxes, dials and scroll bars, so a screen reader hears the bar's name but not
// how far it is), and that a menu item is disabled (Qt reports every item enabled, greyed or
// not). Both get an accessible face of their own: role, name, place and state as Qt gives
// every item, with the value out of the bar's range (an indeterminate bar has none), and a
// menu item's enabled state and its press action.

namespace quillmote {

// Installs the faces for every progress bar and menu item of Qt Quick's controls; once is enough.
void installAccessibleFaces();

}  // namespace quillmote
