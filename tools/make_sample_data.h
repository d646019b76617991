// The sample device folder: a resource archive of our own (literal pool,
// app.jad, texts, fonts, pictures, interface sprites, sound bank) that boots
// the game to its main menu. Built with the data builders.
#pragma once

#include <string>
#include <vector>

#include "tools/builders/ArchiveBuilder.h"

struct SampleDataOptions {
    // Length of each of the 41 tones; 0 writes WAVE files without samples.
    int toneMilliseconds = 120;
};

// The records of package 99 (unit animations by type and action, effect
// animations) and the frame counts of the sprites they are drawn from.
struct SampleAnimations {
    std::vector<std::vector<std::vector<int>>> units;
    std::vector<std::vector<int>> effects;
    std::vector<int> unitSpriteFrames;    // bank A, by sprite
    int overlaySpriteFrames = 0;          // every sprite of bank B
    std::vector<int> effectSpriteFrames;  // bank E, by sprite
};
SampleAnimations sampleAnimations();
// Empty when every record names a frame list of IDefines that its sprite
// has frames for; else the first record that does not, and why.
std::string animationMismatch(const SampleAnimations& animations);

// Text id of the sample set's text package.
std::string sampleText(int id);

// The archive of the sample set.
ArchiveBuilder buildSampleArchive(const SampleDataOptions& options = {});

// Where the game looks for its archive below a device root.
std::string sampleArchivePath(const std::string& deviceRoot);

// Writes the archive below deviceRoot; never over an archive that is there.
// False (with a message on standard error) when it was not written.
bool writeSampleDeviceFolder(const std::string& deviceRoot, const SampleDataOptions& options = {});
