#include "settings/BatchSettings.h"

#include "settings/Preferences.h"

namespace quillmote {

BatchSettings BatchSettings::of(Quality quality, bool keepText, bool mixedPages) {
    return {quality, quality.settings(), keepText, mixedPages};
}

BatchSettings BatchSettings::stored() {
    return of(Quality::current(), Preferences::keepText(), Preferences::mixedPages());
}

}  // namespace quillmote
