#pragma once

#include <QLoggingCategory>

namespace quillmote {

// Why files failed, with the reasons the user-facing texts leave out.
Q_DECLARE_LOGGING_CATEGORY(batchLog)

}  // namespace quillmote
