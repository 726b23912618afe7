#pragma once
// A split tool button: pressing the button itself does its action, its arrow opens its menu.
// Qt's accessible tool button offers such a button only as a menu ("ShowMenu"); ours offers both
// actions, "Press" (the button's click) and "ShowMenu", so a screen reader reaches both halves.

class QMenu;
class QToolButton;

namespace platform {

// Gives b the menu as its arrow's and makes its accessible interface offer both actions.
void boutonScinde(QToolButton* b, QMenu* menu);

}  // namespace platform
