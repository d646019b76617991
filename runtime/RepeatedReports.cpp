/*
 * Counts how often each place in the code reports, so that the caller logs the first report and a
 * running total stands in for later ones. first() raises the place's entry in one shared map under
 * a lock, and the number it gets decides whether the caller logs, a total is logged here, or
 * nothing is.
 */
#include "runtime/RepeatedReports.h"

#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "runtime/Log.h"

namespace {

using Place = std::tuple<const char*, uint32_t, uint32_t>;

std::mutex g_lock;
// Keyed by where the report is made: a bounded set, one entry per place in
// the code.
std::map<Place, uint64_t> g_counts;

Place keyOf(const std::source_location& place) {
    return {place.file_name(), place.line(), place.column()};
}

// A place's file from the source root: this file's own path names the root.
const char* fromRoot(const char* file) {
    // Compiled as /src/runtime/RepeatedReports.cpp, this file gives the root /src/, and
    // /src/game/A.cpp is logged as game/A.cpp; a path outside the root stays whole.
    static const std::string_view self = std::source_location::current().file_name();
    static const std::string_view ownName = "runtime/RepeatedReports.cpp";
    static const std::string_view root =
        self.ends_with(ownName) ? self.substr(0, self.size() - ownName.size()) : std::string_view();
    const std::string_view path = file;
    return !root.empty() && path.starts_with(root) ? file + root.size() : file;
}

// Strips trailing zeros: 1000 ends at 1 and passes, 300 ends at 3 and fails.
bool powerOfTen(uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

}  // namespace

bool RepeatedReports::first(const std::source_location& place, const char* what) {
    uint64_t n = 0;
    {
        // The lock covers only the count; logging happens after it is released.
        std::lock_guard lock(g_lock);
        n = ++g_counts[keyOf(place)];
    }
    if (n == 1) return true;
    if (powerOfTen(n)) {
        logMessage("%s at %s:%u: %llu times", what, fromRoot(place.file_name()),
                   static_cast<unsigned>(place.line()), static_cast<unsigned long long>(n));
    }
    return false;
}

uint64_t RepeatedReports::count(const std::source_location& place) {
    std::lock_guard lock(g_lock);
    const auto it = g_counts.find(keyOf(place));
    return it != g_counts.end() ? it->second : 0;
}

void RepeatedReports::reset() {
    std::lock_guard lock(g_lock);
    g_counts.clear();
}
