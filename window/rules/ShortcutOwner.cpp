/*
 * Turns the menu bar's presence into exactly one owner.
 */
#include "window/rules/ShortcutOwner.h"

namespace quillmote {

ShortcutOwner shortcutOwner(bool globalMenuInUse) {
    return globalMenuInUse ? ShortcutOwner::GlobalMenu : ShortcutOwner::Window;
}

}  // namespace quillmote
