/*
 * Builds the packages that entering the game reads, using small builders. The literal pool and the
 * archive are filled by separate calls but take the package names from the same constants, so a
 * test needs both. addPackages already includes the table package; addTables alone is for archives
 * without levels.
 */
#include "tests/support/WorldData.h"

#include "game/shell/LiteralIds.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/ItemBuilder.h"
#include "tools/builders/LevelBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/SpriteBuilder.h"

namespace WorldData {

namespace {

constexpr const char16_t* kTables = u"tables";
constexpr const char16_t* kLevels[4] = {u"level0", u"level1", u"level2", u"level3"};

std::vector<uint8_t> levelSprite() {
    SpriteBuilder s;
    s.flags = 0x10 | 0x400;
    // The module just added is the frame's only one, so the sprite is a single 4 x 4 frame.
    s.addFrame({{s.addModule({2, 0xFF808080, 4, 4, {}, {}}), 0, 0}}, 0, 0, 4, 4);
    return s.build();
}

}  // namespace

void addLiterals(LiteralPoolBuilder& pool) {
    pool.set(LiteralId::kTablesPackage, kTables);
    for (int i = 0; i < 4; ++i) pool.set(LiteralId::kLevelPackages[i], kLevels[i]);
}

void addTables(ArchiveBuilder& archive, int count) {
    ItemBuilder items;
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        items.add({"item", "about", 1, i, 0});
        shown.push_back(i);
    }
    PackageBuilder tables;
    // Position in the package counts: the items come second and their order fourth, each behind an
    // empty entry. The order is the identity: 0, 1, 2 for three items.
    tables.addEmpty().add(0, items.build()).addEmpty().add(0, ItemBuilder::orderOf(shown));
    tables.addTo(archive, kTables, u"_");
}

void addPackages(ArchiveBuilder& archive, int count, const LevelShape& shape) {
    addTables(archive, count);
    LevelBuilder level(shape.width, shape.height);
    // Doodads {0, 3} give two objects, the first bare and the second with three.
    for (int doodads : shape.doodads) {
        level.addObject({0,
                         0,
                         0,
                         false,
                         false,
                         false,
                         false,
                         std::vector<LevelBuilder::Doodad>(static_cast<size_t>(doodads),
                                                           {0, 0, 0, false, false}),
                         {}});
    }
    for (int e = 0; e < shape.events; ++e) level.addEvent({});
    const std::vector<uint8_t> kinds = ObjectKindWriter().add({}).build();
    // The four levels have equal content and differ only in name.
    for (const char16_t* name : kLevels) {
        LevelBuilder::package(level.build(), kinds, levelSprite()).addTo(archive, name, u"_");
    }
}

}  // namespace WorldData
