/*
 * Counts how deeply traced operations nest and reports the outermost; each Call keeps the sink it
 * opened with, so its close lowers that same sink's depth.
 */
#include "game/scripts/ScriptTrace.h"

namespace ScriptTrace {

Sink* sink = nullptr;

void Call::open(const char* name, const Arg* args, int32_t count) {
    m_sink = sink;
    if (m_sink->inDispatch && m_sink->depth == 0) {
        m_reported = true;
        m_sink->enter(name, args, count);
    }
    ++m_sink->depth;
}

void Call::close() {
    --m_sink->depth;
    if (m_reported) m_sink->leave();
}

void Dispatch::open() {
    m_sink = sink;
    m_was = m_sink->inDispatch;
    m_sink->inDispatch = true;
}

}  // namespace ScriptTrace
