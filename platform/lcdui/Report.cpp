/*
 * Logs the text as a %s argument, so percent signs print literally.
 */
#include "platform/lcdui/Report.h"

#include "runtime/Log.h"
#include "runtime/PendingException.h"

namespace Lcdui {

void report(const char* text) {
    logMessage("%s", text);
    ObjectRuntime::printStackTrace();
}

}  // namespace Lcdui
