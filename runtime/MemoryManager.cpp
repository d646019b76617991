#include "runtime/MemoryManager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/Log.h"
#include "runtime/WordSize.h"

namespace {

constexpr intptr_t kWord = static_cast<intptr_t>(ObjectRuntime::kWordSize);
// Size word plus the two free-list links.
constexpr intptr_t kSmallestBlock = 3 * kWord;
// A block is split only when the rest exceeds the header by more than this
// (32 bytes on the device's 4-byte words).
constexpr intptr_t kSplitSlack = 8 * kWord;
constexpr int kMaxMoves = 20;
constexpr int kMaxPasses = 20;
// Flags passed to the collector for an allocation failure: collect now and
// keep the newest object.
constexpr int kCollectForAllocation = 9;

// The hook runs without the heap lock, so that the sweep can free into this
// heap; the lock is taken again however the hook returns.
class Unlocked {
public:
    explicit Unlocked(CRITICAL_SECTION& section) : m_section(section) {
        LeaveCriticalSection(&m_section);
    }
    ~Unlocked() { EnterCriticalSection(&m_section); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

void** readOwner(const void* block) {
    void** owner;
    std::memcpy(&owner, static_cast<const unsigned char*>(block) + kWord, sizeof owner);
    return owner;
}

void writeOwner(void* block, void** owner) {
    std::memcpy(static_cast<unsigned char*>(block) + kWord, &owner, sizeof owner);
}

int forLog(intptr_t value) {
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The allocation on this thread that is waiting for a collection, so that the
// collector can make room for it while the world is stopped.
struct PendingAllocation {
    MemoryManager* heap;
    intptr_t needed;
};
thread_local PendingAllocation t_pendingAllocation{nullptr, 0};

class PendingScope {
public:
    PendingScope(MemoryManager* heap, intptr_t needed) : m_saved(t_pendingAllocation) {
        t_pendingAllocation = {heap, needed};
    }
    ~PendingScope() { t_pendingAllocation = m_saved; }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

private:
    PendingAllocation m_saved;
};

}  // namespace

std::atomic<MemoryManager::CollectHook> MemoryManager::s_collectHook{nullptr};
std::atomic<bool> MemoryManager::s_worldStopped{false};

MemoryManager::MemoryManager(size_t size, bool movable)
    : m_region(nullptr),
      m_firstFree(nullptr),
      m_lastFree(nullptr),
      m_heapSize(0),
      m_blockCount(1),
      m_freeCount(1),
      m_heapUsed(0),
      m_highWater(0),
      m_movable(movable),
      m_headerSize(movable ? 2 * kWord : kWord) {
    const size_t limit = static_cast<size_t>(INT_MAX) & ~static_cast<size_t>(kWord - 1);
    const size_t regionSize = (size < limit ? size : limit) & ~static_cast<size_t>(kWord - 1);
    if (regionSize < static_cast<size_t>(kSmallestBlock)) throw std::bad_alloc();
    m_region = static_cast<unsigned char*>(std::malloc(regionSize));
    if (!m_region) throw std::bad_alloc();
    m_heapSize = static_cast<intptr_t>(regionSize);
    Block* whole = reinterpret_cast<Block*>(m_region);
    whole->m_size = m_heapSize;
    whole->m_prev = nullptr;
    whole->m_next = nullptr;
    m_firstFree = m_lastFree = whole;
    InitializeCriticalSection(&m_heapLock);
}

MemoryManager::~MemoryManager() {
    std::free(m_region);
    DeleteCriticalSection(&m_heapLock);
}

void MemoryManager::setCollectHook(CollectHook hook) {
    s_collectHook.store(hook);
}
void MemoryManager::setWorldStopped(bool stopped) {
    s_worldStopped.store(stopped);
}
bool MemoryManager::isWorldStopped() {
    return s_worldStopped.load();
}

void MemoryManager::compactForPendingAllocation() {
    MemoryManager* heap = t_pendingAllocation.heap;
    if (!heap || !heap->m_movable || !isWorldStopped()) return;
    const intptr_t needed = t_pendingAllocation.needed;
    CriticalSectionLock lock(heap->m_heapLock);
    // The block found stays free; the allocation takes it on its retry.
    if (!heap->findBestFit(needed)) heap->compactFor(needed);
}

bool MemoryManager::contains(const void* pointer) const {
    const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_region);
    return p >= start && p - start < static_cast<uintptr_t>(m_heapSize);
}

intptr_t MemoryManager::heapUsed() const {
    CriticalSectionLock lock(m_heapLock);
    return m_heapUsed;
}

intptr_t MemoryManager::highWaterMark() const {
    CriticalSectionLock lock(m_heapLock);
    return m_highWater;
}

int32_t MemoryManager::blockCount() const {
    CriticalSectionLock lock(m_heapLock);
    return m_blockCount;
}

int32_t MemoryManager::freeBlockCount() const {
    CriticalSectionLock lock(m_heapLock);
    return m_freeCount;
}

intptr_t MemoryManager::neededFor(size_t n) const {
    // Anything larger than the region cannot fit; capping keeps the rounding
    // below from overflowing.
    const size_t capped = n < static_cast<size_t>(m_heapSize) ? n : static_cast<size_t>(m_heapSize);
    const intptr_t rounded =
        static_cast<intptr_t>((capped + kWord - 1) & ~static_cast<size_t>(kWord - 1));
    const intptr_t needed = m_headerSize + rounded;
    return needed < kSmallestBlock ? kSmallestBlock : needed;
}

void* MemoryManager::alloc(size_t n) {
    const intptr_t needed = neededFor(n);
    CriticalSectionLock lock(m_heapLock);
    Block* block = findBestFit(needed);
    if (!block) {
        if (CollectHook hook = s_collectHook.load()) {
            {
                Unlocked unlocked(m_heapLock);
                PendingScope pending(this, needed);
                hook(kCollectForAllocation);
            }
            block = findBestFit(needed);
        }
    }
    if (!block && m_movable) block = compactFor(needed);
    if (!block) {
        logFailure(needed);
        return nullptr;
    }
    takeBlock(block, needed);
    return reinterpret_cast<unsigned char*>(block) + m_headerSize;
}

MemoryManager::Block* MemoryManager::compactFor(intptr_t needed) {
    // A need that would take every free byte is not worth moving blocks for.
    if (needed >= m_heapSize - m_heapUsed) return nullptr;
    // Another thread may hold a movable block's address in a register.
    if (!isWorldStopped()) return nullptr;
    Block* block = compactIntoHoles(needed);
    return block ? block : compactBySliding(needed);
}

void MemoryManager::logFailure(intptr_t needed) const {
    logMessage("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d", forLog(needed),
               forLog(m_heapUsed), forLog(m_heapSize));
}

int MemoryManager::free(void* pointer) {
    if (!contains(pointer)) return 0;
    // Locked: string buffers grow, and so free, on any running thread.
    CriticalSectionLock lock(m_heapLock);
    releaseBlock(reinterpret_cast<Block*>(static_cast<unsigned char*>(pointer) - m_headerSize));
    return 1;
}

void MemoryManager::setOwner(void* pointer, void** ownerAddress) {
    if (!m_movable || !contains(pointer)) return;
    CriticalSectionLock lock(m_heapLock);
    writeOwner(static_cast<unsigned char*>(pointer) - m_headerSize, ownerAddress);
}

MemoryManager::Block* MemoryManager::findBestFit(intptr_t needed) const {
    return smallestFreeAtLeast(needed, nullptr, nullptr);
}

MemoryManager::Block* MemoryManager::smallestFreeAtLeast(intptr_t length, const Block* skipA,
                                                         const Block* skipB) const {
    Block* best = nullptr;
    for (Block* block = m_firstFree; block; block = block->m_next) {
        const intptr_t size = block->m_size;
        if (size == 0) break;
        if (size < length || block == skipA || block == skipB) continue;
        // Strictly smaller only: among equal sizes the lowest address wins.
        if (!best || size < best->m_size) {
            best = block;
            if (size == length) break;
        }
    }
    return best;
}

void MemoryManager::unlinkFree(Block* block) {
    if (block->m_prev)
        block->m_prev->m_next = block->m_next;
    else
        m_firstFree = block->m_next;
    if (block->m_next)
        block->m_next->m_prev = block->m_prev;
    else
        m_lastFree = block->m_prev;
}

void MemoryManager::takeBlock(Block* block, intptr_t needed) {
    const intptr_t size = block->m_size;
    if (size - needed > m_headerSize + kSplitSlack) {
        Block* rest = reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(block) + needed);
        rest->m_size = size - needed;
        rest->m_prev = block->m_prev;
        rest->m_next = block->m_next;
        if (rest->m_prev)
            rest->m_prev->m_next = rest;
        else
            m_firstFree = rest;
        if (rest->m_next)
            rest->m_next->m_prev = rest;
        else
            m_lastFree = rest;
        block->m_size = -needed;
        ++m_blockCount;
        m_heapUsed += needed;
    } else {
        unlinkFree(block);
        block->m_size = -size;
        --m_freeCount;
        m_heapUsed += size;
    }
    if (m_movable) writeOwner(block, nullptr);
    if (m_heapUsed > m_highWater) m_highWater = m_heapUsed;
}

void MemoryManager::releaseBlock(Block* block) {
    const intptr_t size = block->m_size < 0 ? -block->m_size : block->m_size;
    block->m_size = size;
    if (!m_firstFree) {
        block->m_prev = block->m_next = nullptr;
        m_firstFree = m_lastFree = block;
    } else if (block < m_firstFree) {
        block->m_prev = nullptr;
        block->m_next = m_firstFree;
        m_firstFree->m_prev = block;
        m_firstFree = block;
    } else if (block > m_lastFree) {
        block->m_prev = m_lastFree;
        block->m_next = nullptr;
        m_lastFree->m_next = block;
        m_lastFree = block;
    } else {
        // Walk in from the nearer end of the list to the free block below.
        Block* below;
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        if (at - reinterpret_cast<uintptr_t>(m_firstFree) <
            reinterpret_cast<uintptr_t>(m_lastFree) - at) {
            below = m_firstFree;
            while (below->m_next < block) below = below->m_next;
        } else {
            below = m_lastFree;
            while (below > block) below = below->m_prev;
        }
        block->m_prev = below;
        block->m_next = below->m_next;
        below->m_next->m_prev = block;
        below->m_next = block;
    }
    ++m_freeCount;
    m_heapUsed -= size;
    mergeFree(block);
}

void MemoryManager::mergeFree(Block* block) {
    auto touches = [](const Block* lower, const Block* upper) {
        return reinterpret_cast<const unsigned char*>(lower) + lower->m_size ==
               reinterpret_cast<const unsigned char*>(upper);
    };
    if (block != m_firstFree && touches(block->m_prev, block)) {
        block = block->m_prev;
        absorbNext(block);
    }
    if (block->m_next && touches(block, block->m_next)) absorbNext(block);
}

void MemoryManager::absorbNext(Block* lower) {
    Block* upper = lower->m_next;
    lower->m_size += upper->m_size;
    lower->m_next = upper->m_next;
    if (upper->m_next)
        upper->m_next->m_prev = lower;
    else
        m_lastFree = lower;
    --m_blockCount;
    --m_freeCount;
}

bool MemoryManager::stretchCanMove(unsigned char* stretch, intptr_t length) const {
    // A block whose owner is not recorded yet may be referenced from anywhere.
    for (unsigned char* p = stretch; p < stretch + length;
         p += -reinterpret_cast<Block*>(p)->m_size) {
        if (reinterpret_cast<Block*>(p)->m_size >= 0 || !readOwner(p)) return false;
    }
    return true;
}

void MemoryManager::moveStretch(unsigned char* stretch, intptr_t length, Block* target) {
    takeBlock(target, length);
    unsigned char* to = reinterpret_cast<unsigned char*>(target);
    unsigned char* const takenEnd = to - target->m_size;
    std::memmove(to, stretch, static_cast<size_t>(length));
    for (unsigned char* p = to;;) {
        Block* block = reinterpret_cast<Block*>(p);
        if (void** owner = readOwner(block)) *owner = p + m_headerSize;
        unsigned char* next = p - block->m_size;
        if (next >= to + length) {
            // The last block takes the slack of a target taken whole.
            block->m_size = -(takenEnd - p);
            break;
        }
        p = next;
    }
    // The old place becomes one used block, freed so that it joins its free
    // neighbours; the copy added as many blocks as this removes.
    Block* old = reinterpret_cast<Block*>(stretch);
    old->m_size = -length;
    releaseBlock(old);
}

MemoryManager::Block* MemoryManager::compactIntoHoles(intptr_t needed) {
    for (int move = 0; move < kMaxMoves; ++move) {
        Block* bestA = nullptr;
        Block* bestC = nullptr;
        intptr_t bestGain = -m_heapSize;
        for (Block* a = m_firstFree; a && a->m_next; a = a->m_next) {
            Block* b = a->m_next;
            unsigned char* stretch = reinterpret_cast<unsigned char*>(a) + a->m_size;
            const intptr_t length = reinterpret_cast<unsigned char*>(b) - stretch;
            const intptr_t gain = a->m_size + b->m_size - length;
            if (gain <= bestGain || !stretchCanMove(stretch, length)) continue;
            Block* c = smallestFreeAtLeast(length, a, b);
            if (!c) continue;
            bestA = a;
            bestC = c;
            bestGain = gain;
        }
        if (!bestA) return nullptr;
        unsigned char* stretch = reinterpret_cast<unsigned char*>(bestA) + bestA->m_size;
        moveStretch(stretch, reinterpret_cast<unsigned char*>(bestA->m_next) - stretch, bestC);
        if (bestA->m_size >= needed) return bestA;
    }
    return nullptr;
}

MemoryManager::Block* MemoryManager::compactBySliding(intptr_t needed) {
    unsigned char* const end = m_region + m_heapSize;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        Block* f = m_firstFree;
        if (!f) return nullptr;
        for (Block* block = f->m_next; block; block = block->m_next) {
            if (end - reinterpret_cast<unsigned char*>(block) > needed && block->m_size > f->m_size)
                f = block;
        }
        bool moved = false;
        unsigned char* s = reinterpret_cast<unsigned char*>(f) + f->m_size;
        while (s < end) {
            const intptr_t length = -reinterpret_cast<Block*>(s)->m_size;
            if (length <= 0 || !readOwner(s)) break;
            Block* c = smallestFreeAtLeast(length, f, nullptr);
            if (!c) break;
            moveStretch(s, length, c);
            moved = true;
            if (f->m_size >= needed) return f;
            s = reinterpret_cast<unsigned char*>(f) + f->m_size;
        }
        // Nothing moved: the next pass would find the same blocks.
        if (!moved) return nullptr;
    }
    return nullptr;
}

bool MemoryManager::checkInvariants(std::string* why) const {
    CriticalSectionLock lock(m_heapLock);
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    unsigned char* const end = m_region + m_heapSize;
    int32_t blocks = 0;
    int32_t frees = 0;
    intptr_t used = 0;
    bool previousFree = false;
    const Block* expectedFree = m_firstFree;
    const Block* lastSeenFree = nullptr;
    for (unsigned char* p = m_region; p != end;) {
        const Block* block = reinterpret_cast<const Block*>(p);
        const intptr_t offset = p - m_region;
        const intptr_t size = block->m_size < 0 ? -block->m_size : block->m_size;
        if (size < kSmallestBlock || size % kWord != 0 || size > end - p)
            return fail("bad block size " + std::to_string(block->m_size) + " at offset " +
                        std::to_string(offset));
        ++blocks;
        if (block->m_size > 0) {
            if (previousFree)
                return fail("adjacent free blocks at offset " + std::to_string(offset));
            if (block != expectedFree)
                return fail("free block at offset " + std::to_string(offset) +
                            " out of place in the free list");
            if (block->m_prev != lastSeenFree)
                return fail("bad previous link at offset " + std::to_string(offset));
            lastSeenFree = block;
            expectedFree = block->m_next;
            ++frees;
            previousFree = true;
        } else {
            used += size;
            previousFree = false;
            if (m_movable) {
                void** owner = readOwner(block);
                if (owner && *owner != p + m_headerSize)
                    return fail("owner of the block at offset " + std::to_string(offset) +
                                " does not hold its data address");
            }
        }
        p += size;
    }
    if (expectedFree) return fail("free list runs past the last free block");
    if (m_lastFree != lastSeenFree) return fail("last free block is wrong");
    if (blocks != m_blockCount)
        return fail("block count " + std::to_string(m_blockCount) + ", found " +
                    std::to_string(blocks));
    if (frees != m_freeCount)
        return fail("free count " + std::to_string(m_freeCount) + ", found " +
                    std::to_string(frees));
    if (used != m_heapUsed)
        return fail("used bytes " + std::to_string(m_heapUsed) + ", found " + std::to_string(used));
    if (m_highWater < m_heapUsed) return fail("high-water mark below the used bytes");
    return true;
}

namespace {

// The allocation failure as the device reported it.
class OutOfStore : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

void outOfStore() {
    std::fputs("ERROR: Operator new failed: out of store.\n", stdout);
    std::fflush(stdout);
    throw OutOfStore();
}

}  // namespace

void ObjectRuntime::installOutOfMemoryHandler() {
    std::set_new_handler(outOfStore);
}
