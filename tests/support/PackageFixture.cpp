/*
 * Starts a game world over an archive made for the test. startWith() adds the packages, then
 * start() adds the literal pool that names them and brings the storage world up. The remaining
 * helpers move strings and bytes between managed and standard types.
 */
#include "tests/support/PackageFixture.h"

#include <cstring>

#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"

LiteralPoolBuilder PackageFixture::packagePool() {
    LiteralPoolBuilder pool = storePool();
    pool.set(LiteralId::kTextEncoding, u"UTF-8");
    for (int n = LiteralId::kSplashPackage; n <= LiteralId::kTitlePackage; n++) pool.set(n, packageName(n));
    pool.set(LiteralId::kPartSeparator, u"_");
    return pool;
}

std::u16string PackageFixture::packageName(int literal) {
    std::u16string name = u"pk";
    // The digits are widened one by one, so literal 97 becomes "pk97".
    for (char c : std::to_string(literal)) name += static_cast<char16_t>(c);
    return name;
}

void PackageFixture::start(ArchiveBuilder archive) {
    // The reader needs only the game's statics.
    registerPlatformLayer();
    StaticClass::registerGroup(cGame::kStaticGroup);
    StorageFixture::start(archive.add(u"constants.bin", packagePool().build()));
}

void PackageFixture::startWith(const std::vector<std::pair<int, PackageBuilder>>& packages,
                               ArchiveBuilder archive) {
    // The separator must equal the pool's kPartSeparator literal, or the part names would not
    // match.
    for (const auto& [literal, package] : packages) package.addTo(archive, packageName(literal), u"_");
    start(archive);
}

void PackageFixture::stop() {
    // The flag makes a second stop() harmless, as when TearDown() follows a test's own stop().
    if (m_started) RuntimeFixture::TearDown();
    m_started = false;
}

String* PackageFixture::literal(int n) {
    return ObjectRuntime::stringLiteral(n);
}

ByteArray* PackageFixture::bytes(const std::vector<uint8_t>& data) {
    ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(data.size()));
    if (a != nullptr && !data.empty()) std::memcpy(a->data(), data.data(), data.size());
    return a;
}

std::vector<uint8_t> PackageFixture::bytesOf(ByteArray* array) {
    // A null array and an empty one both come back as an empty vector.
    if (array == nullptr || array->m_length == 0) return {};
    const uint8_t* d = reinterpret_cast<const uint8_t*>(array->data());
    return std::vector<uint8_t>(d, d + array->m_length);
}
