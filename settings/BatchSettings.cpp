#include "settings/BatchSettings.h"

#include "settings/Preferences.h"

namespace quillmote {

BatchSettings BatchSettings::of(Quality quality, bool keepText, bool mixedPages) {
    return {quality, quality.settings(), keepText, mixedPages};
}

BatchSettings BatchSettings::stored() {
    BatchSettings settings = of(Quality::current(), Preferences::keepText(), Preferences::mixedPages());
    // "Fit under" without a size stored is the preset's, as the settings window says.
    if (Preferences::fitUnder())
        settings.targetSize = Preferences::targetSize();
    return settings;
}

}  // namespace quillmote
