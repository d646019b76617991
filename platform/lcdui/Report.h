// Bad arguments to the lcdui natives are reported, not thrown: the text goes
// to the debug log, then the call trace, and the operation does nothing.
#pragma once

namespace Lcdui {

void report(const char* text);

}  // namespace Lcdui
