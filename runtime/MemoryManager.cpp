#include "runtime/MemoryManager.h"

#include <algorithm>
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
// The smallest free block with room for the tree links after the list's.
constexpr intptr_t kTreeBlock = 5 * kWord;
// The smallest free block of the tree of large blocks; below it, one bin per
// size.
constexpr intptr_t kLargeBlock = 256 * kWord;
constexpr int kMaxMoves = 20;
constexpr int kMaxPasses = 20;
// Flags passed to the collector for an allocation failure: collect now and
// keep the newest object.
constexpr int kCollectForAllocation = 9;

// Sizes are positive multiples of the word here: unsigned division is a shift.
constexpr size_t wordsIn(intptr_t bytes) {
    return static_cast<size_t>(bytes) / static_cast<size_t>(kWord);
}

// The hook runs without the heap lock, so that the sweep can free into this
// heap; the lock is taken again however the hook returns.
class Unlocked {
public:
    explicit Unlocked(SingleEntrySection& section) : m_section(section) { m_section.leave(); }
    ~Unlocked() { m_section.enter(); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    SingleEntrySection& m_section;
};

void** readOwner(const void* block) {
    void** owner;
    std::memcpy(&owner, static_cast<const unsigned char*>(block) + kWord, sizeof owner);
    return owner;
}

void writeOwner(void* block, void** owner) {
    std::memcpy(static_cast<unsigned char*>(block) + kWord, &owner, sizeof owner);
}

// The order of the tree: size, then address.
template <class B>
int compareKey(intptr_t size, uintptr_t address, const B* block) {
    if (size != block->m_size) return size < block->m_size ? -1 : 1;
    const auto at = reinterpret_cast<uintptr_t>(block);
    return address < at ? -1 : (address > at ? 1 : 0);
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

// --- Region, world state and figures -----------------------------------------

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
      m_headerSize(movable ? 2 * kWord : kWord),
      m_binRoots{},
      m_binMask{},
      m_largeRoot(nullptr) {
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
    const size_t words = regionSize / static_cast<size_t>(kWord);
    m_freeStarts.reset(words);
    for (WordBitmap& bits : m_smallFree) bits.reset(words);
    indexFree(whole);
}

MemoryManager::~MemoryManager() {
    std::free(m_region);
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

bool MemoryManager::contains(const void* pointer) const {
    const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_region);
    return p >= start && p - start < static_cast<uintptr_t>(m_heapSize);
}

intptr_t MemoryManager::heapUsed() const {
    TrackedLock lock(m_heapLock);
    return m_heapUsed;
}

intptr_t MemoryManager::highWaterMark() const {
    TrackedLock lock(m_heapLock);
    return m_highWater;
}

int32_t MemoryManager::blockCount() const {
    TrackedLock lock(m_heapLock);
    return m_blockCount;
}

int32_t MemoryManager::freeBlockCount() const {
    TrackedLock lock(m_heapLock);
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

// --- Alloc -------------------------------------------------------------------

// The two hot paths take their helpers inline: a call each costs as much as
// the work of most of them.
__attribute__((flatten)) void* MemoryManager::alloc(size_t n) {
    const intptr_t needed = neededFor(n);
    TrackedLock lock(m_heapLock);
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

__attribute__((noinline)) void MemoryManager::logFailure(intptr_t needed) const {
    logMessage("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d", forLog(needed),
               forLog(m_heapUsed), forLog(m_heapSize));
}

MemoryManager::Block* MemoryManager::findBestFit(intptr_t needed) {
    COLLECTOR_CHECK(m_heapLock.isHeldHere(), "heap lock held");
    if (needed < kTreeBlock || needed >= kLargeBlock) return indexedAtLeast(needed, 0);
    // Every block of the need's bin and above fits: the first bin that holds
    // any has the answer, at its lowest address.
    const size_t bin = wordsIn(needed - kTreeBlock);
    for (size_t group = bin / 64; group < std::size(m_binMask); ++group) {
        uint64_t bins = m_binMask[group];
        if (group == bin / 64) bins &= ~uint64_t{0} << (bin % 64);
        if (bins == 0) continue;
        const size_t next = group * 64 + static_cast<size_t>(__builtin_ctzll(bins));
        return lowerBound(m_binRoots[next], kTreeBlock + static_cast<intptr_t>(next) * kWord, 0);
    }
    return lowerBound(m_largeRoot, kLargeBlock, 0);
}

MemoryManager::Block* MemoryManager::smallestFreeAtLeast(intptr_t length, const Block* skipA,
                                                         const Block* skipB) {
    COLLECTOR_CHECK(m_heapLock.isHeldHere(), "heap lock held");
    Block* best = indexedAtLeast(length, 0);
    while (best != nullptr && (best == skipA || best == skipB))
        best = indexedAtLeast(best->m_size, reinterpret_cast<uintptr_t>(best) + 1);
    return best;
}

MemoryManager::Block* MemoryManager::smallestFreeByList(intptr_t length, const Block* skipA,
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
    COLLECTOR_CHECK(m_heapLock.isHeldHere(), "heap lock held");
    COLLECTOR_CHECK(block->m_size > 0, "the block taken is free");
    const intptr_t size = block->m_size;
    const bool split = size - needed > m_headerSize + kSplitSlack;
    // A large block that keeps a large rest, as the heap's top block does
    // for each small request, hands its place in the tree to the rest when
    // no other key lies between the two.
    Block* const rest =
        split ? reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(block) + needed)
              : nullptr;
    const bool inPlace =
        split && size - needed >= kLargeBlock && restTakesPlaceOf(block, rest, size - needed);
    // Its start bit goes last, after the rest's is set: a bitmap word that
    // never empties changes no level above it.
    if (!inPlace) unindexFree(block, true);
    if (split) {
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
        if (inPlace)
            m_freeStarts.set(wordOf(rest));
        else
            indexFree(rest);
        block->m_size = -needed;
        ++m_blockCount;
        m_heapUsed += needed;
    } else {
        unlinkFree(block);
        block->m_size = -size;
        --m_freeCount;
        m_heapUsed += size;
    }
    m_freeStarts.clear(wordOf(block));
    if (m_movable) writeOwner(block, nullptr);
    if (m_heapUsed > m_highWater) m_highWater = m_heapUsed;
}

// --- Free --------------------------------------------------------------------

__attribute__((flatten)) int MemoryManager::free(void* pointer) {
    if (!contains(pointer)) return 0;
    // Locked: string buffers grow, and so free, on any running thread.
    TrackedLock lock(m_heapLock);
    releaseBlock(reinterpret_cast<Block*>(static_cast<unsigned char*>(pointer) - m_headerSize));
    return 1;
}

void MemoryManager::setOwner(void* pointer, void** ownerAddress) {
    if (!m_movable || !contains(pointer)) return;
    // No lock: the used block's owner word is the caller's until it frees
    // the block, and only compaction reads it, with every other thread
    // parked outside the heap.
    writeOwner(static_cast<unsigned char*>(pointer) - m_headerSize, ownerAddress);
}

void MemoryManager::releaseBlock(Block* block) {
    COLLECTOR_CHECK(m_heapLock.isHeldHere(), "heap lock held");
    COLLECTOR_CHECK(block->m_size < 0, "the block freed is in use");
    const intptr_t size = block->m_size < 0 ? -block->m_size : block->m_size;
    block->m_size = size;
    // Its place in the address-ordered list: after the free block below it,
    // which a free upper neighbour names at once. Whether that neighbour is
    // free comes from the start bitmap, whose words stay in cache, not from
    // its header, which mostly would not.
    size_t below;
    const size_t upperWord = wordOf(block) + wordsIn(size);
    if (upperWord < wordsIn(m_heapSize) && m_freeStarts.test(upperWord)) {
        const Block* previous = blockAtWord(upperWord)->m_prev;
        below = previous != nullptr ? wordOf(previous) : WordBitmap::kNone;
    } else {
        below = m_freeStarts.lastBefore(wordOf(block));
    }
    if (below == WordBitmap::kNone) {
        block->m_prev = nullptr;
        block->m_next = m_firstFree;
        if (m_firstFree)
            m_firstFree->m_prev = block;
        else
            m_lastFree = block;
        m_firstFree = block;
    } else {
        Block* previous = blockAtWord(below);
        block->m_prev = previous;
        block->m_next = previous->m_next;
        if (previous->m_next)
            previous->m_next->m_prev = block;
        else
            m_lastFree = block;
        previous->m_next = block;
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
    // block is in the list but not yet in the index; what it merges into
    // enters the index once.
    if (block != m_firstFree && touches(block->m_prev, block)) {
        block = block->m_prev;
        // Its start bit stays: the merged block starts there.
        unindexFree(block, true);
        absorbNext(block);
    } else {
        // Set before its upper neighbour's is cleared, so that a bitmap word
        // rarely empties.
        m_freeStarts.set(wordOf(block));
    }
    if (block->m_next && touches(block, block->m_next)) {
        Block* const upper = block->m_next;
        if (upper->m_size >= kLargeBlock && mergedTakesPlaceOf(block, upper)) return;
        unindexFree(upper);
        absorbNext(block);
    }
    indexFree(block, true);
}

bool MemoryManager::mergedTakesPlaceOf(Block* lower, Block* upper) {
    const intptr_t merged = lower->m_size + upper->m_size;
    m_largeRoot = splay(m_largeRoot, upper->m_size, reinterpret_cast<uintptr_t>(upper));
    // Every key left of upper is below the merged one (larger size, lower
    // address); the least key right of it must be above.
    Block* const left = leftOf(upper);
    Block* const right = rightOf(upper);
    if (right != nullptr) {
        Block* least = right;
        while (leftOf(least) != nullptr) least = leftOf(least);
        if (compareKey(merged, reinterpret_cast<uintptr_t>(lower), least) >= 0) return false;
    }
    const size_t upperWord = wordOf(upper);
    // The links go in last: lower's link words may be upper's first words.
    absorbNext(lower);
    leftOf(lower) = left;
    rightOf(lower) = right;
    m_largeRoot = lower;
    m_freeStarts.clear(upperWord);
    return true;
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

// --- Best-fit index ----------------------------------------------------------

void MemoryManager::WordBitmap::reset(size_t bits) {
    m_levelCount = 0;
    size_t total = 0;
    size_t words = (bits + 63) / 64;
    for (;;) {
        m_start[m_levelCount] = total;
        m_size[m_levelCount] = words == 0 ? 1 : words;
        total += m_size[m_levelCount];
        ++m_levelCount;
        if (words <= 1) break;
        words = (words + 63) / 64;
    }
    m_words.assign(total, 0);
}

// bit: of level 1, the word of level 0 that filled.
void MemoryManager::WordBitmap::setAbove(size_t bit) {
    for (size_t level = 1; level < m_levelCount; ++level) {
        uint64_t& word = m_words[m_start[level] + bit / 64];
        const bool wasEmpty = word == 0;
        word |= uint64_t{1} << (bit % 64);
        if (!wasEmpty) break;
        bit /= 64;
    }
}

// bit: of level 1, the word of level 0 that emptied.
void MemoryManager::WordBitmap::clearAbove(size_t bit) {
    for (size_t level = 1; level < m_levelCount; ++level) {
        uint64_t& word = m_words[m_start[level] + bit / 64];
        word &= ~(uint64_t{1} << (bit % 64));
        if (word != 0) break;
        bit /= 64;
    }
}

// Both searches climb the levels until a word holds a bit on the right side,
// then come down through the highest or lowest bit of each word below it.
size_t MemoryManager::WordBitmap::firstFrom(size_t bit) const {
    const uint64_t* const words = m_words.data();
    // The small blocks' bitmaps are mostly empty: the top word says so.
    if (words[m_start[m_levelCount - 1]] == 0) return kNone;
    size_t level = 0;
    size_t found;
    for (;;) {
        const size_t group = bit / 64;
        if (group >= m_size[level]) return kNone;
        const uint64_t here = words[m_start[level] + group] & (~uint64_t{0} << (bit % 64));
        if (here != 0) {
            found = group * 64 + static_cast<size_t>(__builtin_ctzll(here));
            break;
        }
        if (level + 1 == m_levelCount) return kNone;
        // The next word of this level that holds a bit.
        bit = group + 1;
        ++level;
    }
    while (level > 0) {
        --level;
        found = found * 64 + static_cast<size_t>(__builtin_ctzll(words[m_start[level] + found]));
    }
    return found;
}

size_t MemoryManager::WordBitmap::lastBeforeFar(size_t bit) const {
    const uint64_t* const words = m_words.data();
    size_t level = 0;
    size_t found;
    for (;;) {
        size_t group = bit / 64;
        uint64_t here;
        if (group >= m_size[level]) {
            // Past the end: the whole last word lies below.
            group = m_size[level] - 1;
            here = words[m_start[level] + group];
        } else {
            here = words[m_start[level] + group] & ((uint64_t{1} << (bit % 64)) - 1);
        }
        if (here != 0) {
            found = group * 64 + 63 - static_cast<size_t>(__builtin_clzll(here));
            break;
        }
        if (group == 0 || level + 1 == m_levelCount) return kNone;
        // The last word of this level before this one that holds a bit.
        bit = group;
        ++level;
    }
    while (level > 0) {
        --level;
        found = found * 64 + 63 - static_cast<size_t>(__builtin_clzll(words[m_start[level] + found]));
    }
    return found;
}

size_t MemoryManager::WordBitmap::count() const {
    size_t n = 0;
    for (size_t i = 0; i < m_size[0]; ++i)
        n += static_cast<size_t>(__builtin_popcountll(m_words[i]));
    return n;
}

size_t MemoryManager::wordOf(const Block* block) const {
    return static_cast<size_t>(reinterpret_cast<const unsigned char*>(block) - m_region) /
           static_cast<size_t>(kWord);
}

MemoryManager::Block* MemoryManager::blockAtWord(size_t word) const {
    return reinterpret_cast<Block*>(m_region + word * static_cast<size_t>(kWord));
}

// Words 3 and 4 of a free block of the tree.
MemoryManager::Block*& MemoryManager::leftOf(Block* block) {
    return reinterpret_cast<Block**>(reinterpret_cast<unsigned char*>(block) + 3 * kWord)[0];
}

MemoryManager::Block*& MemoryManager::rightOf(Block* block) {
    return reinterpret_cast<Block**>(reinterpret_cast<unsigned char*>(block) + 3 * kWord)[1];
}

// Top-down splay: the node of the key, or the last one on its search path,
// becomes the root.
MemoryManager::Block* MemoryManager::splay(Block* root, intptr_t size, uintptr_t address) {
    Block* leftTree = nullptr;
    Block* rightTree = nullptr;
    Block** leftHook = &leftTree;
    Block** rightHook = &rightTree;
    Block* t = root;
    for (;;) {
        const int c = compareKey(size, address, t);
        if (c < 0) {
            Block* l = leftOf(t);
            if (l == nullptr) break;
            if (compareKey(size, address, l) < 0) {
                leftOf(t) = rightOf(l);
                rightOf(l) = t;
                t = l;
                if (leftOf(t) == nullptr) break;
            }
            *rightHook = t;
            rightHook = &leftOf(t);
            t = leftOf(t);
        } else if (c > 0) {
            Block* r = rightOf(t);
            if (r == nullptr) break;
            if (compareKey(size, address, r) > 0) {
                rightOf(t) = leftOf(r);
                leftOf(r) = t;
                t = r;
                if (rightOf(t) == nullptr) break;
            }
            *leftHook = t;
            leftHook = &rightOf(t);
            t = rightOf(t);
        } else {
            break;
        }
    }
    *leftHook = leftOf(t);
    *rightHook = rightOf(t);
    leftOf(t) = leftTree;
    rightOf(t) = rightTree;
    return t;
}

MemoryManager::Block*& MemoryManager::treeOf(intptr_t size) {
    return size >= kLargeBlock ? m_largeRoot : m_binRoots[wordsIn(size - kTreeBlock)];
}

MemoryManager::Block* MemoryManager::lowerBound(Block*& root, intptr_t size, uintptr_t address) {
    if (root == nullptr) return nullptr;
    // The least node at the root, as a bin of one block has it: no splay.
    if (leftOf(root) == nullptr && compareKey(size, address, root) <= 0) return root;
    root = splay(root, size, address);
    if (compareKey(size, address, root) <= 0) return root;
    // The root is the key's predecessor: the answer is the least node right
    // of it, which a splay of that subtree for the key brings to its top.
    Block* right = rightOf(root);
    if (right == nullptr) return nullptr;
    right = splay(right, size, address);
    rightOf(root) = right;
    return right;
}

void MemoryManager::indexFree(Block* block, bool startSet) {
    const size_t word = wordOf(block);
    if (!startSet) m_freeStarts.set(word);
    const intptr_t size = block->m_size;
    if (size < kTreeBlock) {
        m_smallFree[wordsIn(size - kSmallestBlock)].set(word);
        return;
    }
    Block*& root = treeOf(size);
    leftOf(block) = rightOf(block) = nullptr;
    if (root != nullptr) {
        Block* top = splay(root, size, reinterpret_cast<uintptr_t>(block));
        if (compareKey(size, reinterpret_cast<uintptr_t>(block), top) < 0) {
            leftOf(block) = leftOf(top);
            rightOf(block) = top;
            leftOf(top) = nullptr;
        } else {
            rightOf(block) = rightOf(top);
            leftOf(block) = top;
            rightOf(top) = nullptr;
        }
    } else if (size < kLargeBlock) {
        const size_t bin = wordsIn(size - kTreeBlock);
        m_binMask[bin / 64] |= uint64_t{1} << (bin % 64);
    }
    root = block;
}

void MemoryManager::unindexFree(Block* block, bool keepStart) {
    const size_t word = wordOf(block);
    if (!keepStart) m_freeStarts.clear(word);
    const intptr_t size = block->m_size;
    if (size < kTreeBlock) {
        m_smallFree[wordsIn(size - kSmallestBlock)].clear(word);
        return;
    }
    Block*& root = treeOf(size);
    const auto address = reinterpret_cast<uintptr_t>(block);
    // The block taken is at the root when lowerBound has just found it.
    Block* top = root == block ? block : splay(root, size, address);
    if (leftOf(top) == nullptr) {
        root = rightOf(top);
    } else {
        // The largest node below takes its place; it has no right child.
        Block* below = splay(leftOf(top), size, address);
        rightOf(below) = rightOf(top);
        root = below;
    }
    if (root == nullptr && size < kLargeBlock) {
        const size_t bin = wordsIn(size - kTreeBlock);
        m_binMask[bin / 64] &= ~(uint64_t{1} << (bin % 64));
    }
}

MemoryManager::Block* MemoryManager::indexedAtLeast(intptr_t size, uintptr_t address) {
    for (intptr_t small = kSmallestBlock; small < kTreeBlock; small += kWord) {
        if (small < size) continue;
        size_t from = 0;
        const auto start = reinterpret_cast<uintptr_t>(m_region);
        if (small == size && address > start)
            from = static_cast<size_t>((address - start + kWord - 1) / kWord);
        const size_t found = m_smallFree[wordsIn(small - kSmallestBlock)].firstFrom(from);
        if (found != WordBitmap::kNone) return blockAtWord(found);
    }
    if (size < kTreeBlock) {
        size = kTreeBlock;
        address = 0;
    }
    if (size < kLargeBlock) {
        size_t bin = wordsIn(size - kTreeBlock);
        // The bin of the size itself may hold only blocks below the address.
        if (Block* found = lowerBound(m_binRoots[bin], size, address)) return found;
        // Then the least block of the next bin that holds any.
        for (size_t group = (bin + 1) / 64; group < std::size(m_binMask); ++group) {
            uint64_t bins = m_binMask[group];
            if (group == (bin + 1) / 64) bins &= ~uint64_t{0} << ((bin + 1) % 64);
            if (bins == 0) continue;
            const size_t next = group * 64 + static_cast<size_t>(__builtin_ctzll(bins));
            if (next >= static_cast<size_t>(kBinCount)) break;
            return lowerBound(m_binRoots[next], kTreeBlock + static_cast<intptr_t>(next) * kWord,
                              0);
        }
        size = kLargeBlock;
        address = 0;
    }
    return lowerBound(m_largeRoot, size, address);
}

bool MemoryManager::restTakesPlaceOf(Block* block, Block* rest, intptr_t restSize) {
    m_largeRoot = splay(m_largeRoot, block->m_size, reinterpret_cast<uintptr_t>(block));
    // Every key right of block is above the rest's (smaller size, higher
    // address); the largest key left of it must be below.
    Block* const left = leftOf(block);
    Block* const right = rightOf(block);
    if (left != nullptr) {
        Block* largest = left;
        while (rightOf(largest) != nullptr) largest = rightOf(largest);
        if (compareKey(restSize, reinterpret_cast<uintptr_t>(rest), largest) <= 0) return false;
    }
    // The links are read before the rest's words, which may overlap them,
    // are written.
    leftOf(rest) = left;
    rightOf(rest) = right;
    m_largeRoot = rest;
    return true;
}

const void* MemoryManager::chooseBlock(size_t n, Search search, const void* skip) {
    const intptr_t needed = neededFor(n);
    TrackedLock lock(m_heapLock);
    const Block* skipped =
        skip != nullptr
            ? reinterpret_cast<const Block*>(static_cast<const unsigned char*>(skip) - m_headerSize)
            : nullptr;
    Block* block = search == Search::kIndex ? smallestFreeAtLeast(needed, skipped, nullptr)
                                            : smallestFreeByList(needed, skipped, nullptr);
    return block != nullptr ? reinterpret_cast<unsigned char*>(block) + m_headerSize : nullptr;
}

// --- Compaction --------------------------------------------------------------

void MemoryManager::compactForPendingAllocation() {
    MemoryManager* heap = t_pendingAllocation.heap;
    if (!heap || !heap->m_movable || !isWorldStopped()) return;
    const intptr_t needed = t_pendingAllocation.needed;
    TrackedLock lock(heap->m_heapLock);
    // The block found stays free; the allocation takes it on its retry.
    if (!heap->findBestFit(needed)) heap->compactFor(needed);
}

__attribute__((noinline)) MemoryManager::Block* MemoryManager::compactFor(intptr_t needed) {
    // A need that would take every free byte is not worth moving blocks for.
    if (needed >= m_heapSize - m_heapUsed) return nullptr;
    // Another thread may hold a movable block's address in a register.
    if (!isWorldStopped()) return nullptr;
    Block* block = compactIntoHoles(needed);
    return block ? block : compactBySliding(needed);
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
    COLLECTOR_CHECK(m_heapLock.isHeldHere(), "heap lock held");
    COLLECTOR_CHECK(isWorldStopped(), "world stopped");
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

// --- Checks ------------------------------------------------------------------

bool MemoryManager::checkInvariants(std::string* why) const {
    TrackedLock lock(m_heapLock);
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
    return checkIndex(why);
}

bool MemoryManager::checkIndex(std::string* why) const {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    int32_t small = 0;
    for (const Block* block = m_firstFree; block; block = block->m_next) {
        const size_t word = wordOf(block);
        if (!m_freeStarts.test(word))
            return fail("free block at offset " + std::to_string(word * kWord) + " not indexed");
        if (block->m_size < kTreeBlock) {
            ++small;
            if (!m_smallFree[wordsIn(block->m_size - kSmallestBlock)].test(word))
                return fail("small free block at offset " + std::to_string(word * kWord) +
                            " not in its bitmap");
        }
    }
    if (m_freeStarts.count() != static_cast<size_t>(m_freeCount))
        return fail("free-start bitmap holds " + std::to_string(m_freeStarts.count()) + " blocks");
    if (m_smallFree[0].count() + m_smallFree[1].count() != static_cast<size_t>(small))
        return fail("small-block bitmaps hold blocks that are not free");
    int32_t nodes = 0;
    std::string problem;
    for (int bin = 0; bin < kBinCount && problem.empty(); ++bin) {
        const bool marked = (m_binMask[bin / 64] >> (bin % 64) & 1) != 0;
        if (marked != (m_binRoots[bin] != nullptr))
            problem = "bin of " + std::to_string(kTreeBlock + bin * kWord) + " bytes mis-marked";
        checkTree(m_binRoots[bin], kTreeBlock + bin * kWord, nodes, problem);
    }
    if (problem.empty()) checkTree(m_largeRoot, 0, nodes, problem);
    if (!problem.empty()) return fail(problem);
    if (nodes + small != m_freeCount)
        return fail("tree holds " + std::to_string(nodes) + " blocks, " +
                    std::to_string(m_freeCount - small) + " expected");
    return true;
}

// In order: every node a free block of the tree's size (sizeOfAll, or 0 for
// the large blocks' tree), keys ascending.
void MemoryManager::checkTree(Block* root, intptr_t sizeOfAll, int32_t& nodes,
                              std::string& problem) const {
    std::vector<Block*> path;
    const Block* last = nullptr;
    for (Block* at = root; problem.empty() && (at != nullptr || !path.empty());) {
        if (at != nullptr) {
            path.push_back(at);
            at = leftOf(at);
            continue;
        }
        at = path.back();
        path.pop_back();
        const bool fits = sizeOfAll != 0 ? at->m_size == sizeOfAll : at->m_size >= kLargeBlock;
        if (!fits || !m_freeStarts.test(wordOf(at)))
            problem = "tree node at offset " + std::to_string(wordOf(at) * kWord) +
                      " is not a free block of its tree";
        else if (last != nullptr &&
                 compareKey(last->m_size, reinterpret_cast<uintptr_t>(last), at) >= 0)
            problem = "tree out of order at offset " + std::to_string(wordOf(at) * kWord);
        else if (++nodes > m_freeCount)
            problem = "trees hold more blocks than are free";
        last = at;
        at = rightOf(at);
    }
}

// --- Operator new failure ----------------------------------------------------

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
