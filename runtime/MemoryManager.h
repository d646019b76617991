// One fixed region of memory run as a best-fit heap with an address-ordered
// free list. The object heap never moves its blocks; the movable heap can
// compact itself, moving blocks and rewriting the one pointer that owns each.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/CollectorCheck.h"
#include "wince/WinCE.h"

// Block layout, in machine words:
//   word 0: size in bytes, header included; positive = free, negative = used.
//   free block: word 1 = previous free block, word 2 = next free block.
//   used block, movable heap: word 1 = owner (address of the pointer that holds
//   the block's data address), null until recorded.
// The header is one word in the object heap and two in the movable heap; data
// follows it and is word-aligned.
//
// Best fit: the smallest free block that fits, the lowest address among equal
// sizes. Free blocks of 5 to 255 words sit in one bin per size, each a splay
// tree ordered by address (words 3 and 4 of the block are the child links),
// with a mask of the bins that hold any; larger ones in one splay tree ordered
// by (size, address); the smaller ones (three and four words) in one bitmap
// per size over the heap's words. A bitmap of every free block's start gives
// a freed block its place in the address-ordered list.
class MemoryManager {
public:
    // Called with the collection flags when an allocation finds no block.
    using CollectHook = void (*)(int flags);

    // Takes the region from the C heap. Throws std::bad_alloc when the C heap
    // cannot give it (the runtime cannot start without its heaps). The size is
    // rounded down to a whole number of words and kept below 2 GB, so that the
    // heap's figures fit the 32-bit fields of the failure log.
    MemoryManager(size_t size, bool movable);
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Data pointer of a block of at least n bytes, or null. Not zeroed. On the
    // movable heap the owner is null until setOwner records it.
    void* alloc(size_t n);
    // 1 when pointer lies inside this heap's region (its block is freed),
    // 0 otherwise (nothing changes), so callers can try the next heap.
    int free(void* pointer);
    // Records where the one pointer to this block's data lives, so compaction
    // can rewrite it. Ignored on the object heap and for pointers outside the
    // region (C-heap fallback blocks have no header).
    void setOwner(void* pointer, void** ownerAddress);

    // The collector installs its gc here; null means no collection.
    static void setCollectHook(CollectHook hook);
    // Movable blocks may only move while every other thread is stopped; the
    // collector raises this for the whole world (all heaps) while it holds the
    // other threads. Without it a movable allocation that needs compaction fails.
    static void setWorldStopped(bool stopped);
    static bool isWorldStopped();
    // Called by the collector while the world is stopped: when the calling
    // thread's collection was asked for by a movable-heap allocation that
    // found no block, moves blocks until that allocation fits. The allocation
    // itself could not compact once the world runs again.
    static void compactForPendingAllocation();

    bool contains(const void* pointer) const;
    const void* regionStart() const { return m_region; }
    const void* regionEnd() const { return m_region + m_heapSize; }
    intptr_t heapSize() const { return m_heapSize; }
    intptr_t heapUsed() const;
    intptr_t highWaterMark() const;
    int32_t blockCount() const;
    int32_t freeBlockCount() const;
    bool isMovable() const { return m_movable; }
    intptr_t headerSize() const { return m_headerSize; }

    // Walks the whole heap: blocks tile the region, no two free blocks touch,
    // the free list is address-ordered and consistently linked, the counts and
    // used bytes add up, every recorded owner holds its block's data address,
    // and the best-fit index holds exactly the free blocks. On failure says
    // what is wrong in *why (when not null).
    bool checkInvariants(std::string* why) const;

    // The two ways to find the best fit: the index, which alloc uses, and the
    // walk of the address-ordered list that it must always agree with.
    enum class Search { kIndex, kList };
    // The data address alloc(n) would return now, without a collection or a
    // compaction, or null; skip (a result of an earlier call) is passed over,
    // as compaction passes over the blocks it moves between.
    const void* chooseBlock(size_t n, Search search, const void* skip = nullptr);

private:
    struct Block {
        intptr_t m_size;
        Block* m_prev;
        Block* m_next;
    };

    // One bit per word of the region, under levels of summary bits (one per
    // 64-bit word of the level below, up to a single word), so that the
    // nearest set bit is found in a few words.
    class WordBitmap {
    public:
        void reset(size_t bits);
        // The summary levels change only when a word fills from empty or
        // empties, which most calls never do.
        void set(size_t bit) {
            uint64_t& word = m_words[bit / 64];
            const bool wasEmpty = word == 0;
            word |= uint64_t{1} << (bit % 64);
            if (wasEmpty) setAbove(bit / 64);
        }
        void clear(size_t bit) {
            uint64_t& word = m_words[bit / 64];
            word &= ~(uint64_t{1} << (bit % 64));
            if (word == 0) clearAbove(bit / 64);
        }
        bool test(size_t bit) const { return (m_words[bit / 64] >> (bit % 64) & 1) != 0; }
        // The first set bit at or after bit, or kNone.
        size_t firstFrom(size_t bit) const;
        // The last set bit before bit, or kNone.
        size_t lastBefore(size_t bit) const {
            // Mostly found in the same word, or through the same word of the
            // level above.
            const size_t group = bit / 64;
            if (group < m_size[0] && m_levelCount > 1) {
                const uint64_t here = m_words[group] & ((uint64_t{1} << (bit % 64)) - 1);
                if (here != 0) return group * 64 + 63 - static_cast<size_t>(__builtin_clzll(here));
                const uint64_t above =
                    m_words[m_start[1] + group / 64] & ((uint64_t{1} << (group % 64)) - 1);
                if (above != 0) {
                    const size_t word =
                        group / 64 * 64 + 63 - static_cast<size_t>(__builtin_clzll(above));
                    return word * 64 + 63 - static_cast<size_t>(__builtin_clzll(m_words[word]));
                }
            }
            return lastBeforeFar(bit);
        }
        size_t count() const;
        static constexpr size_t kNone = ~size_t{0};

    private:
        size_t lastBeforeFar(size_t bit) const;
        void setAbove(size_t bit);
        void clearAbove(size_t bit);
        // All levels in one array, the words of level k from m_start[k] on.
        std::vector<uint64_t> m_words;
        size_t m_start[8] = {};
        size_t m_size[8] = {};
        size_t m_levelCount = 0;
    };

    Block* findBestFit(intptr_t needed);
    void takeBlock(Block* block, intptr_t needed);
    // With block at the root of the large tree: true when rest, of restSize,
    // can take its place without breaking the order, and then has (its
    // links set, the root made rest).
    bool restTakesPlaceOf(Block* block, Block* rest, intptr_t restSize);
    void mergeFree(Block* block);
    // With lower free, outside the index, and touching upper in the large
    // tree: when lower and upper merged can take upper's place without
    // breaking the order, merges them there and is true.
    bool mergedTakesPlaceOf(Block* lower, Block* upper);
    Block* compactIntoHoles(intptr_t needed);
    Block* compactBySliding(intptr_t needed);

    intptr_t neededFor(size_t n) const;
    Block* compactFor(intptr_t needed);
    void releaseBlock(Block* block);
    void unlinkFree(Block* block);
    // The free block joins its successor in the free list, which touches it;
    // neither is in the index.
    void absorbNext(Block* lower);
    Block* smallestFreeAtLeast(intptr_t length, const Block* skipA, const Block* skipB);
    // The reference search: a walk of the whole free list.
    Block* smallestFreeByList(intptr_t length, const Block* skipA, const Block* skipB) const;
    // The free block with the least (size, address) at or above (size,
    // address), through the index; null when there is none.
    Block* indexedAtLeast(intptr_t size, uintptr_t address);
    // A block enters the index when it becomes free or changes size, and
    // leaves it before; keepStart leaves its bit in the free-start bitmap
    // (the caller clears it, or the block stays free at that address), and
    // startSet says the caller has set it.
    void indexFree(Block* block, bool startSet = false);
    void unindexFree(Block* block, bool keepStart = false);
    size_t wordOf(const Block* block) const;
    Block* blockAtWord(size_t word) const;
    Block* splay(Block* root, intptr_t size, uintptr_t address);
    // The least node of the tree at root at or above (size, address).
    Block* lowerBound(Block*& root, intptr_t size, uintptr_t address);
    // The tree a free block of this size belongs to (5 words or more).
    Block*& treeOf(intptr_t size);
    void checkTree(Block* root, intptr_t sizeOfAll, int32_t& nodes, std::string& problem) const;
    static Block*& leftOf(Block* block);
    static Block*& rightOf(Block* block);
    bool checkIndex(std::string* why) const;
    bool stretchCanMove(unsigned char* stretch, intptr_t length) const;
    void moveStretch(unsigned char* stretch, intptr_t length, Block* target);
    void logFailure(intptr_t needed) const;

    unsigned char* m_region;
    Block* m_firstFree;
    Block* m_lastFree;
    intptr_t m_heapSize;
    int32_t m_blockCount;
    int32_t m_freeCount;
    intptr_t m_heapUsed;
    intptr_t m_highWater;
    bool m_movable;
    intptr_t m_headerSize;
    // The best-fit index, see above.
    static constexpr int kBinCount = 256 - 5;
    Block* m_binRoots[kBinCount];
    uint64_t m_binMask[(kBinCount + 63) / 64];
    Block* m_largeRoot;
    WordBitmap m_freeStarts;
    WordBitmap m_smallFree[2];
    mutable SingleEntrySection m_heapLock;

    static std::atomic<CollectHook> s_collectHook;
    static std::atomic<bool> s_worldStopped;
};

namespace ObjectRuntime {

// Makes a failing operator new print "ERROR: Operator new failed: out of
// store." on standard output and throw std::bad_alloc ("bad allocation").
void installOutOfMemoryHandler();

}  // namespace ObjectRuntime
