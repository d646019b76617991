// The headless runner's script: timed input for the program on the manual
// clock, one event a line.
//
//   # a comment
//   screen 240 400            device screen size (before any event)
//   at 2000 tap 240 400       stylus down and up at a screen point
//   at 2100 down 10 10        stylus down / move / up
//   at 2150 move 20 10
//   at 2200 up 20 10
//   at 5000 key 0x62 down     virtual key down, up, or press (down and up)
//   at 6000 focus off         another program takes the screen (on: back)
//   at 7000 power idle        power notification: on, idle, suspend, unattended
//   at 8000 rotate 90         the user turns the device: 0, 90, 180, 270
//   at 9000 png out.png       writes the screen as it is then
//   at 9500 close             closes the window
//   at 9900 end               stops the run here (default: the last event)
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct RunEvent {
    enum class Kind { Tap, Down, Move, Up, Key, Png, Focus, Power, Rotate, Close, End };
    uint32_t at = 0;
    Kind kind = Kind::End;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t value = 0;  // virtual key, power flags, orientation, focus (1 on)
    bool down = false;   // key: down; with press both
    bool press = false;
    std::string path;
};

struct RunScript {
    int screenWidth = 480;
    int screenHeight = 800;
    std::vector<RunEvent> events;  // in time order, equal times as written
    uint32_t endAt = 0;
};

// Null, with "line N: what is wrong" in *error, for a script it cannot read.
std::optional<RunScript> parseRunScript(std::istream& in, std::string* error);
// The script in a file; null, with what is wrong in *error, for a file that
// is missing, a folder or cannot be read, or a script it cannot read.
std::optional<RunScript> readRunScriptFile(const std::string& path, std::string* error);
