/*
 * Reads a runner script line by line into a RunScript. parseRunScript strips comments, handles
 * screen lines itself and passes the words after a time to readEvent, which picks the small
 * readers for each kind. These consume words from one shared stream, so the order of the calls is
 * the order of the words on the line. The first error ends the parse with its line number;
 * readRunScriptFile adds the path.
 */
#include "tools/RunScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "wince/WinCE.h"

namespace {

// Base 0 lets strtoull take decimal, 0x hexadecimal and leading-zero octal: 0x62 is 98 and 010 is
// 8. Minus is refused by hand, since strtoull would wrap -1 to a huge value. On failure *value is
// untouched.
bool readNumber(std::istringstream& words, uint32_t* value) {
    std::string word;
    if (!(words >> word)) return false;
    char* end = nullptr;
    const unsigned long long v = strtoull(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != 0 || v > 0xFFFFFFFFull || word[0] == '-') return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

bool readPoint(std::istringstream& words, RunEvent* event) {
    uint32_t x = 0, y = 0;
    // 32767 is the largest signed 16-bit value. The event gets its point only when both numbers
    // are good.
    if (!readNumber(words, &x) || !readNumber(words, &y) || x > 32767 || y > 32767) return false;
    event->x = static_cast<int32_t>(x);
    event->y = static_cast<int32_t>(y);
    return true;
}

// Looks the next word up in choices, case-sensitively; *value changes only on a match.
bool readChoice(std::istringstream& words, const std::map<std::string, uint32_t>& choices,
                uint32_t* value) {
    std::string word;
    if (!(words >> word)) return false;
    auto found = choices.find(word);
    if (found == choices.end()) return false;
    *value = found->second;
    return true;
}

// The event after "at T"; false when the rest of the line is not one.
bool readEvent(std::istringstream& words, RunEvent* event) {
    std::string kind;
    if (!(words >> kind)) return false;
    using Kind = RunEvent::Kind;
    if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
        event->kind = kind == "tap" ? Kind::Tap : kind == "down" ? Kind::Down
                                                : kind == "move" ? Kind::Move : Kind::Up;
        return readPoint(words, event);
    }
    if (kind == "key") {
        event->kind = Kind::Key;
        uint32_t how = 0;
        // The code comes before the action, as in key 0x62 down.
        if (!readNumber(words, &event->value) || event->value > 0xFF ||
            !readChoice(words, {{"down", 0}, {"up", 1}, {"press", 2}}, &how))
            return false;
        // For a press, down stays false; playRunScript tests both flags.
        event->down = how == 0;
        event->press = how == 2;
        return true;
    }
    if (kind == "png") {
        event->kind = Kind::Png;
        // Takes one word, so a path cannot contain spaces.
        return static_cast<bool>(words >> event->path);
    }
    if (kind == "focus") {
        event->kind = Kind::Focus;
        return readChoice(words, {{"on", 1}, {"off", 0}}, &event->value);
    }
    if (kind == "power") {
        event->kind = Kind::Power;
        return readChoice(words,
                          {{"on", POWER_STATE_ON},
                           {"idle", POWER_STATE_IDLE},
                           {"suspend", POWER_STATE_SUSPEND},
                           {"unattended", POWER_STATE_UNATTENDED}},
                          &event->value);
    }
    if (kind == "rotate") {
        event->kind = Kind::Rotate;
        return readChoice(words, {{"0", DMDO_0}, {"90", DMDO_90}, {"180", DMDO_180}, {"270", DMDO_270}},
                          &event->value);
    }
    if (kind == "close" || kind == "end") {
        event->kind = kind == "close" ? Kind::Close : Kind::End;
        return true;
    }
    return false;
}

}  // namespace

std::optional<RunScript> parseRunScript(std::istream& in, std::string* error) {
    RunScript script;
    std::string line;
    int number = 0;
    bool sawEnd = false;
    // Returns nullopt, so callers can report and leave in one statement. The number counts blank
    // and comment lines too, and so matches an editor's.
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        // Cuts from the first # wherever it stands, so a path cannot contain one either.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "screen") {
            uint32_t w = 0, h = 0;
            if (!script.events.empty()) return fail("screen must come before the events");
            if (!readNumber(words, &w) || !readNumber(words, &h) || w == 0 || h == 0 || w > 4096 ||
                h > 4096)
                return fail("screen needs a width and a height from 1 to 4096");
            script.screenWidth = static_cast<int>(w);
            script.screenHeight = static_cast<int>(h);
        } else if (first == "at") {
            RunEvent event;
            if (!readNumber(words, &event.at)) return fail("at needs a time in milliseconds");
            if (!readEvent(words, &event)) return fail("not an event: " + line);
            std::string extra;
            // Catches leftovers such as a third number after a tap.
            if (words >> extra) return fail("unexpected \"" + extra + "\"");
            if (event.kind == RunEvent::Kind::End) {
                // With several end lines the last one read counts, whatever its time.
                script.endAt = event.at;
                sawEnd = true;
            } else {
                script.events.push_back(event);
            }
        } else {
            return fail("unknown command \"" + first + "\"");
        }
    }
    // Lines may be written out of order. The sort is stable so that a tap and a png both at 2000
    // keep their written order, and the picture comes after the tap.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const RunEvent& a, const RunEvent& b) { return a.at < b.at; });
    // Has to follow the sort, since back() is the latest event only then.
    if (!sawEnd) script.endAt = script.events.empty() ? 0 : script.events.back().at;
    return script;
}

std::optional<RunScript> readRunScriptFile(const std::string& path, std::string* error) {
    // A folder opens as a stream that holds nothing, which would read as an
    // empty script.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (error) *error = path + " is a folder, not a script";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string problem;
    std::optional<RunScript> script = parseRunScript(in, &problem);
    // getline stops on a read error just as at the end of the file, so a script cut short could
    // otherwise pass as complete.
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    if (!script && error) *error = path + ": " + problem;
    return script;
}
