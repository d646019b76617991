// The sample device folder: a resource archive of our own (literal pool,
// app.jad, texts, fonts, pictures, interface sprites, sound bank) that boots
// the game to its main menu. Built with the data builders.
#pragma once

#include <string>

#include "tools/builders/ArchiveBuilder.h"

struct SampleDataOptions {
    // Length of each of the 41 tones; 0 writes WAVE files without samples.
    int toneMilliseconds = 120;
};

// The archive of the sample set.
ArchiveBuilder buildSampleArchive(const SampleDataOptions& options = {});

// Where the game looks for its archive below a device root.
std::string sampleArchivePath(const std::string& deviceRoot);

// Writes the archive below deviceRoot; never over an archive that is there.
// False (with a message on standard error) when it was not written.
bool writeSampleDeviceFolder(const std::string& deviceRoot, const SampleDataOptions& options = {});
