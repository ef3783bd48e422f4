#include "settings/BatchSettings.h"

#include "settings/Preferences.h"

namespace quillmote {

BatchSettings BatchSettings::of(Quality quality, bool keepText) {
    return {quality, quality.settings(), keepText};
}

BatchSettings BatchSettings::stored() {
    return of(Quality::current(), Preferences::keepText());
}

}  // namespace quillmote
