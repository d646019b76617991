// Reports that one place makes again and again (a null drawn every frame, a
// missing text looked up every frame) would flood the log at frame rate: the
// first from a place is logged whole, the later ones are counted, and the
// count is logged when it reaches 10, 100, 1000 and so on. The counts start
// again with each run of the runtime.
#pragma once

#include <cstdint>
#include <source_location>

class RepeatedReports {
public:
    // True for the first report from place: the caller logs it. Later ones
    // give false and are counted; at each power of ten "what at file:line:
    // N times" is logged.
    static bool first(const std::source_location& place, const char* what);
    // How many reports place has made since the last reset.
    static uint64_t count(const std::source_location& place);
    static void reset();
};
