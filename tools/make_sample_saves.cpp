#include "tools/make_sample_saves.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/builders/SaveRecord.h"
#include "tools/make_sample_data.h"
#include "tools/make_sample_levels.h"

namespace {

// A store of one record, as the record store keeps it: the index file and
// the record's own file.
bool writeStore(const std::filesystem::path& folder, const std::string& name,
                const SaveRecord::Bytes& record) {
    const std::filesystem::path index = folder / ("rms_" + name + ".dat");
    // Last record id, record count, the ids: big-endian 32-bit numbers.
    const std::vector<uint8_t> ids = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::ofstream i(index, std::ios::binary | std::ios::trunc);
    i.write(reinterpret_cast<const char*>(ids.data()), static_cast<std::streamsize>(ids.size()));
    std::ofstream r(index.string() + "_1.dat", std::ios::binary | std::ios::trunc);
    r.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (!i || !r) {
        fprintf(stderr, "sample save: cannot write the store %s in %s\n", name.c_str(),
                folder.c_str());
        return false;
    }
    return true;
}

// Both characters with bare hands only, on level 0, character 1 active.
SaveRecord::Progress freshProgress() {
    SaveRecord::Progress p;
    p.level = 0;
    p.storyFlags = {-1, -1, -1};
    p.storyState[6] = -1;
    p.activeCharacter = 1;
    for (int c = 0; c < 2; ++c) {
        SaveRecord::Character& ch = p.characters[c];
        ch.type = static_cast<int8_t>(c);
        ch.queuedAction = -1;
        ch.hp = 16;
        ch.owned.assign(sample::kItemCount, false);
        ch.owned[sample::kBareHands] = true;
        ch.ownedItemCount = 1;
        ch.weapon = 0;
    }
    return p;
}

// The knife and the weapons whose ammunition the character carries.
void armed(SaveRecord::Character& ch) {
    for (int item = 1; item <= 5; ++item) ch.owned[static_cast<size_t>(item)] = true;
    ch.ownedItemCount = 6;
}

bool writeSave(const std::string& deviceRoot, const SaveRecord::Progress& p) {
    const std::filesystem::path folder = std::filesystem::path(sampleArchivePath(deviceRoot)).parent_path();
    SaveRecord::Options options;
    options.option0 = true;  // automatic aiming
    options.savedGameExists = true;
    return writeStore(folder, "opt", SaveRecord::buildOptions(options)) &&
           writeStore(folder, "prog", SaveRecord::buildProgress(p));
}

}  // namespace

bool writeHallSave(const std::string& deviceRoot, const HallSave& save) {
    SaveRecord::Progress p = freshProgress();
    // The partner waits on level 1, out of the fight.
    SaveRecord::Character& partner = p.characters[1];
    partner.level = 1;
    partner.cellX = 14;
    partner.cellY = 5;
    partner.direction = 3;
    SaveRecord::Character& hero = p.characters[0];
    hero.cellX = save.cellX;
    hero.cellY = save.cellY;
    hero.direction = save.direction;
    hero.weapon = save.weapon;
    hero.ammo = save.ammo;
    armed(hero);
    return writeSave(deviceRoot, p);
}

bool writeLevelThreeSave(const std::string& deviceRoot) {
    SaveRecord::Progress p = freshProgress();
    p.level = 3;
    p.storyState[4] = 1;   // the way down is open
    p.storyState[14] = 3;  // both halves of the puzzle placed
    const int8_t cells[2][2] = {{5, 8}, {5, 9}};
    for (int c = 0; c < 2; ++c) {
        SaveRecord::Character& ch = p.characters[c];
        ch.level = 3;
        ch.cellX = cells[c][0];
        ch.cellY = cells[c][1];
        ch.direction = 1;
    }
    SaveRecord::Character& hero = p.characters[0];
    armed(hero);
    hero.weapon = 2;
    hero.ammo = {0, 0, 40, 0, 0, 0};
    return writeSave(deviceRoot, p);
}
