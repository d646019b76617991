// Where the operations the level scripts call tell a watcher (the script
// bench) what they were asked: outside tests the sink is null and each
// operation pays one pointer test. Only the outermost operation of a script
// dispatch reports; what it calls itself stays quiet.
#pragma once

#include <concepts>
#include <cstdint>

class String;
class cGame_Unit;

namespace ScriptTrace {

// One argument as the script passed it.
struct Arg {
    enum Kind : uint8_t { Int, Unit, Text };
    Kind kind = Int;
    int32_t value = 0;
    const void* ref = nullptr;
};

class Sink {
public:
    virtual ~Sink() = default;
    // The outermost operation of a dispatch starts, and ends.
    virtual void enter(const char* name, const Arg* args, int32_t count) = 0;
    virtual void leave() = 0;
    // A text looked up by a script, so a text argument can be named by id.
    virtual void text(int32_t id, const String* text) = 0;
    // The script's next random byte, when the watcher chooses it.
    virtual bool random(int32_t& value) = 0;

    // Set while a script dispatch runs; operations nest below depth 0.
    bool inDispatch = false;
    int32_t depth = 0;
};

// Null outside tests.
extern Sink* sink;

template <std::integral T>
Arg arg(T v) { return {Arg::Int, static_cast<int32_t>(v), nullptr}; }
inline Arg arg(cGame_Unit* u) { return {Arg::Unit, 0, u}; }
inline Arg arg(String* s) { return {Arg::Text, 0, s}; }

// Placed first in an operation of the scripts' vocabulary.
class Call {
public:
    template <class... A>
    explicit Call(const char* name, A... args) {
        if (sink == nullptr) [[likely]] return;
        const Arg list[sizeof...(A) + 1] = {arg(args)...};
        open(name, list, static_cast<int32_t>(sizeof...(A)));
    }
    ~Call() {
        if (m_sink != nullptr) close();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // True when this call is the one reported (the outermost of a dispatch).
    bool reported() const { return m_reported; }

private:
    void open(const char* name, const Arg* args, int32_t count);
    void close();

    Sink* m_sink = nullptr;
    bool m_reported = false;
};

// The length of one script dispatch.
class Dispatch {
public:
    Dispatch() {
        if (sink == nullptr) [[likely]] return;
        open();
    }
    ~Dispatch() {
        if (m_sink != nullptr) m_sink->inDispatch = m_was;
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    void open();

    Sink* m_sink = nullptr;
    bool m_was = false;
};

// getText's report.
inline void textLooked(int32_t id, String* text) {
    if (sink == nullptr) [[likely]] return;
    if (sink->inDispatch && sink->depth == 0) sink->text(id, text);
}

}  // namespace ScriptTrace
