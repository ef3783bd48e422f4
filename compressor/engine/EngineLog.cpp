/*
 * Defines the engine's log category, which Qt's filter rules match by name.
 */
#include "compressor/engine/EngineLog.h"

Q_LOGGING_CATEGORY(engineLog, "quillmote.engine")
