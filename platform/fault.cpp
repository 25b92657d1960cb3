/*
 * Reports a programming error through qFatal, which stops the program at once.
 */
#include "platform/fault.h"
#include <QtGlobal>

namespace platform {

void programmingError(const QString &what) { qFatal("Programming error: %s", qPrintable(what)); }

}  // namespace platform
