// The stopped-world checker: with every other thread parked, looks at every
// registered object and reports what a collection would get wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Application;

// Every registered object has a class id of the table; every aligned word of
// one (within the size it was made with) that equals a registered object's
// address is a listed reference field; no listed field nor element leads into
// the object heap outside the registry; both heaps are consistent. Returns
// what is wrong, at most 20 lines. Call with the world stopped (or with no
// other thread running).
std::vector<std::string> checkStoppedWorld(Application* app);

// The problems one per line, for a test's expectation.
std::string joinedProblems(const std::vector<std::string>& problems);

// Stops the world around checkStoppedWorld.
std::vector<std::string> checkWorldNow();

// For each listed reference field of the class in turn, cut from its table:
// the checker must then report the class holding a reference at that offset,
// which it does when the live objects of the class fill every listed field
// with a registered object. Returns one line per field it did not report,
// and a line when the class lists no field at all.
std::string fieldsTheCheckerMisses(Application* app, uint16_t classId);
