// The sample set's level 3: the hall of the arrival and the ending, on the
// demo level's object kinds and level sprite.
#pragma once

#include "tools/make_sample_levels.h"

namespace sample {

// Level 3 of 72 x 50 cells: the hall (zone 0) round the lift's arrival cells
// (5, 8) and (5, 9), where the arrival starts; a side room (zone 1) whose
// entry brings the notice; the objects the level's scripts and the world
// switch (0 to 24), the three gates 20 to 22 north of the charger's cell.
Bytes levelThreeFile();
PackageBuilder levelThreePackage();

}  // namespace sample
