// A running game world (the game's statics registered) over an archive that
// holds the literal pool the package reader needs plus the test's packages.
// Literal 9 is "", 56 "UTF-8", 146 the part separator "_" and every literal
// 97..121 a package name "pk<n>".
#pragma once

#include <string>
#include <vector>

#include "tests/support/StorageFixture.h"
#include "tools/builders/PackageBuilder.h"

class ByteArray;
class String;

class PackageFixture : public StorageFixture {
public:
    static LiteralPoolBuilder packagePool();
    // The archive name of package literal n.
    static std::u16string packageName(int literal);

protected:
    // An archive with the pool and the given packages by literal.
    void startWith(const std::vector<std::pair<int, PackageBuilder>>& packages,
                   ArchiveBuilder archive = ArchiveBuilder());
    void start(ArchiveBuilder archive);
    // Ends the running world, so that a test can start another.
    void stop();
    void TearDown() override { stop(); }

    static String* literal(int n);
    static ByteArray* bytes(const std::vector<uint8_t>& data);
    static std::vector<uint8_t> bytesOf(ByteArray* array);
};
