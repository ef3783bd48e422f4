#pragma once

#include <QLoggingCategory>

// What the engine leaves out of a copy, and why: a part of a document it gave up on (an
// outline too large to read, a page's text too large to keep) does not fail the file.
Q_DECLARE_LOGGING_CATEGORY(engineLog)
