// The stopped-world checker: with every other thread parked, looks at every
// registered object and reports what a collection would get wrong.
#pragma once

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

// Stops the world around checkStoppedWorld.
std::vector<std::string> checkWorldNow();
