// Small checks shared by the runtime tests: what a piece of code logs, and
// whether a heap is still sound.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class MemoryManager;

// What body logs, with the thread id shown as 1.
std::string logOf(const std::function<void()>& body);

// How many times what stands in text (overlapping ones counted).
size_t occurrences(const std::string& text, const std::string& what);

// The whole log of a null report made with an empty call trace.
inline constexpr const char* kNullReport = "<1> NullPointer\n<1> stacktrace:\n\n";

// A gtest failure, saying what is wrong, unless the heap's blocks, free list
// and recorded owners are consistent.
void expectHeapSound(const MemoryManager* heap);
