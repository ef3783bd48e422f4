#pragma once

namespace quillmote {

// Who answers the key sequences of the File menu's commands (Ctrl+O, Ctrl+,). Qt treats a
// sequence that two places in one window register as ambiguous and fires neither, so exactly
// one of them owns it: the global menu bar, which shows the sequences beside its items, where
// the desktop draws one, and otherwise the window's own shortcuts.
enum class ShortcutOwner { Window, GlobalMenu };

ShortcutOwner shortcutOwner(bool globalMenuInUse);

}  // namespace quillmote
