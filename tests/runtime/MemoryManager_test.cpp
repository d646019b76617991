/*
 * Drives small heaps through allocation, freeing, failure and compaction, and checks where blocks
 * land, what the counters say and whether contents survive. Sizes are planned in words, header
 * included, and turned into byte requests by requestFor. Layout builds a region with holes at
 * known words, so compaction tests can name the exact address a block must end up at. Two random
 * tests then compare long runs with a simple model and with a second search. The collect hook and
 * the world-stopped flag are shared by the heaps, so the fixture resets both around each of its
 * tests.
 */
#include "runtime/MemoryManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/WordSize.h"
#include "tests/support/RuntimeChecks.h"

namespace {

// Signed, because it is multiplied with word offsets and compared with heap counters that are
// signed as well.
constexpr intptr_t W = static_cast<intptr_t>(ObjectRuntime::kWordSize);

// A block starts with its header and the caller's pointer comes right after it: one word on the
// object heap, two on the movable heap.
intptr_t headerWords(bool movable) {
    return movable ? 2 : 1;
}
// The rest of a block must exceed header + 8 words for the block to split.
intptr_t splitThresholdWords(bool movable) {
    // Gives 9 words on the object heap and 10 on the movable heap. A rest of exactly that size
    // stays with the caller; one word more becomes a free block of its own.
    return headerWords(movable) + 8;
}
// Request that makes a block of exactly the given number of words.
size_t requestFor(intptr_t words, bool movable) {
    // The inverse of the rounding in alloc: 24 words on the movable heap become a request of 22 *
    // W bytes. Ask for at least 3 words, since alloc makes no smaller block, and a count below the
    // header would wrap to a huge size_t.
    return static_cast<size_t>((words - headerWords(movable)) * W);
}

const char* heapName(bool movable) {
    return movable ? "movable" : "object";
}

// The tail of the log line for a failed allocation. The numbers are bytes, and the needed size
// includes the header and rounding, so a request of 1 byte shows up as 3 * W.
std::string failureLine(intptr_t needed, intptr_t used, intptr_t size) {
    return "totalFragmentSizeNeeded=" + std::to_string(needed) +
           " m_heapUsed=" + std::to_string(used) + " m_heapSize=" + std::to_string(size) + "\n";
}

// Failed allocations log; keeps that off the test output for its lifetime.
struct QuietStdout {
    // GoogleTest allows one stdout capture at a time, so nothing may start another capture while
    // one of these objects is alive.
    QuietStdout() { testing::internal::CaptureStdout(); }
    ~QuietStdout() { testing::internal::GetCapturedStdout(); }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

// Kept at file scope so that hook lambdas without captures can append to it. Its length tells how
// often the collector ran, its values which flags it was given.
std::vector<int> g_hookCalls;

// Every test starts with no collector and the world running.
class MemoryManagerTest : public testing::Test {
protected:
    void SetUp() override {
        g_hookCalls.clear();
        MemoryManager::setCollectHook(nullptr);
        MemoryManager::setWorldStopped(false);
    }
    // Both settings are static and outlive the test's heaps, so they are put back here too;
    // otherwise a hook or a stopped world would reach tests that do not use this fixture.
    void TearDown() override {
        MemoryManager::setCollectHook(nullptr);
        MemoryManager::setWorldStopped(false);
    }
};

// A heap laid out block by block from the region start. Used pieces are
// filled with a byte pattern; owned pieces record their slot as the owner.
class Layout {
public:
    // kFree pieces become holes. kOwned pieces may be moved by compaction, because the heap knows
    // which slot to rewrite; kUnowned pieces have no such slot and must stay where they are.
    enum Kind { kFree, kOwned, kUnowned };
    struct Piece {
        intptr_t words;
        Kind kind;
    };

    // The region is exactly as long as the pieces together, so each allocation must split off the
    // pieces still to come. They must therefore add up to more than the split threshold: a last
    // piece of 10 words on the movable heap would be swallowed by the piece before it, while 14 or
    // 16 words work.
    Layout(bool movable, const std::vector<Piece>& pieces)
        : m_heap(static_cast<size_t>(totalWords(pieces) * W), movable),
          m_pieces(pieces),
          m_slots(pieces.size(), nullptr),
          m_original(pieces.size(), nullptr) {
        intptr_t offset = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            void* data = m_heap.alloc(requestFor(pieces[i].words, movable));
            // With no holes yet, each allocation must continue where the previous block ended. For
            // pieces of 8 and 4 words on the movable heap, the second data address is word 8 plus
            // 2 header words.
            EXPECT_EQ(data, start() + offset + headerWords(movable) * W) << "piece " << i;
            m_original[i] = m_slots[i] = data;
            std::memset(data, pattern(i), dataBytes(i));
            // The heap keeps the address of this vector element and writes the new data address
            // through it after a move. m_slots must therefore never grow or be reallocated while
            // the heap is in use.
            if (pieces[i].kind == kOwned) m_heap.setOwner(data, &m_slots[i]);
            offset += pieces[i].words * W;
        }
        // Holes are made only after the last allocation. Freed earlier, they would be taken by
        // later pieces and the layout would no longer match the list. Neighbouring kFree pieces
        // merge into one hole.
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].kind == kFree) {
                EXPECT_EQ(m_heap.free(m_slots[i]), 1);
            }
        }
        expectHeapSound(&m_heap);
    }

    MemoryManager& heap() { return m_heap; }
    const unsigned char* start() const {
        return static_cast<const unsigned char*>(m_heap.regionStart());
    }
    // Where piece i's data is now, as its owner slot says.
    void* data(size_t i) const { return m_slots[i]; }
    // The address from construction, which compaction does not touch. Comparing it with data(i)
    // tells whether the piece has moved.
    void* original(size_t i) const { return m_original[i]; }
    // Data address of a block starting at the given word of the region.
    const void* dataAtWord(intptr_t word) const {
        // Lets a test write expected positions as block starts: on the movable heap word 36 means
        // the data address at word 38.
        return start() + (word + headerWords(m_heap.isMovable())) * W;
    }
    // Reads through the slot and so follows a moved block. It compares the bytes of the planned
    // size only; spare words that a block absorbs at its new place are not looked at.
    bool contentsKept(size_t i) const {
        const auto* bytes = static_cast<const unsigned char*>(m_slots[i]);
        for (size_t k = 0; k < dataBytes(i); ++k) {
            if (bytes[k] != pattern(i)) return false;
        }
        return true;
    }
    // Pieces that were freed are skipped, because their memory may by now belong to a new block or
    // have been overwritten by a move.
    void expectUsedPiecesKept() const {
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].kind != kFree) {
                EXPECT_TRUE(contentsKept(i)) << "piece " << i;
            }
        }
    }

private:
    static intptr_t totalWords(const std::vector<Piece>& pieces) {
        intptr_t words = 0;
        for (const Piece& piece : pieces) words += piece.words;
        return words;
    }
    // Each piece gets its own byte value, so a block copied over another one, or a slot pointing
    // at the wrong block, is noticed.
    static unsigned char pattern(size_t i) { return static_cast<unsigned char>(0xA0 + i); }
    size_t dataBytes(size_t i) const {
        return static_cast<size_t>((m_pieces[i].words - headerWords(m_heap.isMovable())) * W);
    }

    // Declared first and therefore built first. That is why the constructor computes the size from
    // its argument and not from m_pieces, which does not exist yet at that point.
    MemoryManager m_heap;
    std::vector<Piece> m_pieces;
    std::vector<void*> m_slots;
    std::vector<void*> m_original;
};

using K = Layout::Kind;

// --- Block sizes and splitting ------------------------------------------------

struct SizeCase {
    // The request is in bytes, the two expected block sizes are in words with the header included.
    size_t request;
    intptr_t objectWords;
    intptr_t movableWords;
};

TEST_F(MemoryManagerTest, RequestsRoundUpToWordsWithHeaderAndSmallestBlock) {
    const size_t w = static_cast<size_t>(W);
    // The request is rounded up to words, the header is added, and 3 words is the minimum. For w +
    // 1 bytes that is 2 words plus 1 or 2 of header, so 3 and 4; for 0 bytes both heaps fall back
    // to 3.
    const SizeCase cases[] = {
        {0, 3, 3},     {1, 3, 3},     {5, 3, 3},         {w - 1, 3, 3},    {w, 3, 3},
        {w + 1, 3, 4}, {2 * w, 3, 4}, {2 * w + 1, 4, 5}, {10 * w, 11, 12}, {10 * w - 1, 11, 12},
    };
    for (bool movable : {false, true}) {
        for (const SizeCase& c : cases) {
            // A fresh heap for each case makes heapUsed the size of this one block and puts its
            // data right after the first header.
            MemoryManager heap(static_cast<size_t>(1024 * W), movable);
            void* data = heap.alloc(c.request);
            ASSERT_NE(data, nullptr);
            const intptr_t words = movable ? c.movableWords : c.objectWords;
            EXPECT_EQ(heap.heapUsed(), words * W)
                << heapName(movable) << " heap, request " << c.request;
            EXPECT_EQ(static_cast<const unsigned char*>(data) -
                          static_cast<const unsigned char*>(heap.regionStart()),
                      headerWords(movable) * W);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 8, 0u);
        }
    }
}

// The region is sized as the needed block plus the rest, so the rest is known exactly. On the
// object heap, rests of 0, 8 and 9 words are kept with the block and 10 words are split off; on
// the movable heap the change comes between 10 and 11.
TEST_F(MemoryManagerTest, SplitsOnlyWhenTheRestExceedsTheThreshold) {
    struct Case {
        intptr_t restWords;
        bool splits;
    };
    for (bool movable : {false, true}) {
        const intptr_t threshold = splitThresholdWords(movable);
        for (const Case c : {Case{0, false}, Case{threshold - 1, false}, Case{threshold, false},
                             Case{threshold + 1, true}}) {
            const intptr_t needWords = 4;
            MemoryManager heap(static_cast<size_t>((needWords + c.restWords) * W), movable);
            void* data = heap.alloc(requestFor(needWords, movable));
            ASSERT_NE(data, nullptr);
            SCOPED_TRACE(std::string(heapName(movable)) + " heap, rest " +
                         std::to_string(c.restWords) + " words");
            if (c.splits) {
                EXPECT_EQ(heap.heapUsed(), needWords * W);
                EXPECT_EQ(heap.blockCount(), 2);
                EXPECT_EQ(heap.freeBlockCount(), 1);
            } else {
                // The caller gets the whole block, slack included.
                EXPECT_EQ(heap.heapUsed(), heap.heapSize());
                EXPECT_EQ(heap.blockCount(), 1);
                EXPECT_EQ(heap.freeBlockCount(), 0);
            }
            // Nothing has been freed yet, so the mark must equal current use, and it counts the
            // slack of an unsplit block too.
            EXPECT_EQ(heap.highWaterMark(), heap.heapUsed());
            expectHeapSound(&heap);
        }
    }
}

TEST_F(MemoryManagerTest, BestFitTakesTheSmallestFittingBlockLowestFirst) {
    // The free pieces start at words 0, 9, 19 and 28. The used pieces between them keep the holes
    // from merging into larger ones.
    Layout layout(false, {{6, K::kFree},
                          {3, K::kUnowned},
                          {7, K::kFree},
                          {3, K::kUnowned},
                          {6, K::kFree},
                          {3, K::kUnowned},
                          {4, K::kFree},
                          {16, K::kUnowned}});
    MemoryManager& heap = layout.heap();
    // Of two equal best fits the lower one wins; an exact fit beats both.
    EXPECT_EQ(heap.alloc(requestFor(5, false)), layout.dataAtWord(0));
    // The 6-word hole at word 0 is gone by now, since its spare word was too small to split off.
    // The hole at 28 fits exactly and is taken before the 6 words at 19.
    EXPECT_EQ(heap.alloc(requestFor(4, false)), layout.dataAtWord(28));
    EXPECT_EQ(heap.alloc(requestFor(5, false)), layout.dataAtWord(19));
    // Each earlier request used up a whole hole, so only the 7 words at word 9 are left, although
    // that hole is lower than the two taken before it.
    EXPECT_EQ(heap.alloc(requestFor(5, false)), layout.dataAtWord(9));
    expectHeapSound(&heap);
}

// --- Freeing ------------------------------------------------------------------

TEST_F(MemoryManagerTest, FreedBlocksMergeWithFreeNeighbours) {
    Layout layout(false, {{4, K::kUnowned},
                          {4, K::kUnowned},
                          {4, K::kUnowned},
                          {4, K::kUnowned},
                          {4, K::kUnowned},
                          {16, K::kUnowned}});
    MemoryManager& heap = layout.heap();
    const intptr_t usedBefore = heap.heapUsed();
    ASSERT_EQ(heap.free(layout.data(1)), 1);
    ASSERT_EQ(heap.free(layout.data(3)), 1);
    EXPECT_EQ(heap.freeBlockCount(), 2);
    // The freed pieces 1 and 3 have used neighbours on both sides, so the number of blocks stays
    // at six and only their state changes.
    EXPECT_EQ(heap.blockCount(), 6);
    expectHeapSound(&heap);

    // The block between two free blocks joins both into one.
    ASSERT_EQ(heap.free(layout.data(2)), 1);
    EXPECT_EQ(heap.freeBlockCount(), 1);
    // Three blocks of 4 words became one of 12, which takes two blocks off the count.
    EXPECT_EQ(heap.blockCount(), 4);
    EXPECT_EQ(heap.heapUsed(), usedBefore - 12 * W);
    expectHeapSound(&heap);
    // An exact request for 12 words proves that the merged block is usable as one piece and starts
    // where piece 1 did.
    EXPECT_EQ(heap.alloc(requestFor(12, false)), layout.data(1));

    // Freeing at the low end and the high end of the region.
    ASSERT_EQ(heap.free(layout.data(0)), 1);
    ASSERT_EQ(heap.free(layout.data(5)), 1);
    EXPECT_EQ(heap.freeBlockCount(), 2);
    expectHeapSound(&heap);
    // The layout once filled the region completely, and later frees do not lower the mark.
    EXPECT_EQ(heap.highWaterMark(), heap.heapSize());
}

TEST_F(MemoryManagerTest, FreeOfAForeignPointerReturnsZeroAndChangesNothing) {
    MemoryManager heap(static_cast<size_t>(256 * W), false);
    MemoryManager other(static_cast<size_t>(256 * W), true);
    void* mine = heap.alloc(40);
    void* theirs = other.alloc(40);
    int local = 0;
    void* cHeap = std::malloc(16);
    const intptr_t used = heap.heapUsed();
    const int32_t blocks = heap.blockCount();

    // A zero result tells the caller that the pointer is not from this heap. Even a block of
    // another MemoryManager is turned down, and the region end counts as outside because it lies
    // one past the last byte.
    EXPECT_EQ(heap.free(nullptr), 0);
    EXPECT_EQ(heap.free(&local), 0);
    EXPECT_EQ(heap.free(cHeap), 0);
    EXPECT_EQ(heap.free(theirs), 0);
    EXPECT_EQ(heap.free(const_cast<void*>(heap.regionEnd())), 0);
    EXPECT_EQ(heap.heapUsed(), used);
    EXPECT_EQ(heap.blockCount(), blocks);
    expectHeapSound(&heap);

    EXPECT_EQ(heap.free(mine), 1);
    // The refused block is still intact in its own heap and can be freed there.
    EXPECT_EQ(other.free(theirs), 1);
    EXPECT_EQ(heap.heapUsed(), 0);
    std::free(cHeap);
}

TEST_F(MemoryManagerTest, SetOwnerLeavesObjectHeapAndForeignBlocksAlone) {
    MemoryManager objects(static_cast<size_t>(64 * W), false);
    MemoryManager movable(static_cast<size_t>(64 * W), true);
    void* slot = nullptr;
    auto* data = static_cast<unsigned char*>(objects.alloc(4 * static_cast<size_t>(W)));
    std::memset(data, 0x5A, 4 * static_cast<size_t>(W));
    objects.setOwner(data, &slot);
    unsigned char fallback[32];
    std::memset(fallback, 0x33, sizeof fallback);
    // Pointing 16 bytes into the array leaves room in front for a header. If setOwner wrote an
    // owner for this foreign pointer, the write would hit the array and change the 0x33 bytes.
    movable.setOwner(fallback + 16, &slot);
    for (int i = 0; i < 4 * W; ++i) EXPECT_EQ(data[i], 0x5A);
    for (unsigned char byte : fallback) EXPECT_EQ(byte, 0x33);
    expectHeapSound(&objects);
    expectHeapSound(&movable);
}

// --- Allocation failure -------------------------------------------------------

TEST_F(MemoryManagerTest, ExhaustedHeapCallsTheCollectorOnceThenLogsAndFails) {
    // The hook only records the call and frees nothing, so the retry after the collection must
    // fail as well.
    MemoryManager::setCollectHook([](int flags) { g_hookCalls.push_back(flags); });
    MemoryManager heap(static_cast<size_t>(6 * W), false);
    ASSERT_NE(heap.alloc(requestFor(6, false)), nullptr);

    const std::string out = logOf([&] { EXPECT_EQ(heap.alloc(1), nullptr); });
    EXPECT_THAT(g_hookCalls, testing::ElementsAre(9));
    // One byte needs the smallest block of 3 words while 6 of 6 are in use. The match starts at
    // the closing bracket because the thread id in front of it differs between runs.
    EXPECT_THAT(out, testing::EndsWith("> " + failureLine(3 * W, 6 * W, 6 * W)));
}

// Hand the heap and its only block to the hook lambda, which has no captures. They are valid only
// while the test that sets them is running.
MemoryManager* g_sweptHeap = nullptr;
void* g_garbage = nullptr;

TEST_F(MemoryManagerTest, CollectorRunsWithoutTheHeapLockAndTheRetryUsesWhatItFreed) {
    MemoryManager heap(static_cast<size_t>(6 * W), false);
    g_sweptHeap = &heap;
    g_garbage = heap.alloc(requestFor(6, false));
    ASSERT_NE(g_garbage, nullptr);
    // The sweep frees from another thread; it would deadlock if alloc kept
    // the heap lock across the collection.
    MemoryManager::setCollectHook([](int flags) {
        g_hookCalls.push_back(flags);
        // Freeing on the allocating thread would prove less, as a lock that its holder may take
        // again would let it through. The join makes sure the block is free before alloc searches
        // again.
        std::thread sweeper([] { EXPECT_EQ(g_sweptHeap->free(g_garbage), 1); });
        sweeper.join();
    });
    // The request needs 3 words and the freed block has 6. The rest is too small to split, and as
    // this is the only block, its old address comes back.
    EXPECT_EQ(heap.alloc(2 * static_cast<size_t>(W)), g_garbage);
    EXPECT_THAT(g_hookCalls, testing::ElementsAre(9));
    expectHeapSound(&heap);
}

// Threads allocating and freeing on one heap: no block is handed to two of
// them (each fills its blocks with its own byte and finds it intact when it
// frees them), and the heap is sound afterwards.
TEST_F(MemoryManagerTest, ThreadsSharingAHeapNeverShareABlock) {
    for (const bool movable : {false, true}) {
        SCOPED_TRACE(heapName(movable));
        MemoryManager heap(static_cast<size_t>(1 << 20), movable);
        std::vector<std::thread> threads;
        // Each thread writes only its own element, so the counters need no lock; they are read
        // after the threads have been joined.
        std::vector<int> damaged(4, 0);
        for (int t = 0; t < 4; ++t) {
            // The world is not stopped, so the movable heap does not compact and these plain
            // addresses stay valid without owners.
            threads.emplace_back([&heap, &damaged, t] {
                std::mt19937 random(static_cast<unsigned>(t));
                std::vector<std::pair<unsigned char*, size_t>> live;
                const auto mark = static_cast<unsigned char>(0x40 + t);
                for (int op = 0; op < 20000; ++op) {
                    // At most 64 live blocks of at most 207 bytes per thread keep total use far
                    // below the 1 MiB region.
                    if (live.size() < 64 && random() % 2 == 0) {
                        const size_t n = 8 + random() % 200;
                        auto* data = static_cast<unsigned char*>(heap.alloc(n));
                        if (data == nullptr) continue;
                        std::memset(data, mark, n);
                        live.emplace_back(data, n);
                    } else if (!live.empty()) {
                        const size_t pick = random() % live.size();
                        auto [data, n] = live[pick];
                        // Counts bytes that no longer carry this thread's mark. The check comes
                        // before the free, since afterwards another thread may rightly get the
                        // memory and fill it.
                        for (size_t i = 0; i < n; ++i) damaged[t] += data[i] != mark;
                        heap.free(data);
                        live[pick] = live.back();
                        live.pop_back();
                    }
                }
                for (auto [data, n] : live) heap.free(data);
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_THAT(damaged, testing::Each(0));
        EXPECT_EQ(heap.heapUsed(), 0);
        // A single free block means that the frees from four threads, in whatever order, merged
        // back into the whole region.
        EXPECT_EQ(heap.freeBlockCount(), 1);
        expectHeapSound(&heap);
    }
}

// --- Compaction ---------------------------------------------------------------

// Holes A and B around two owned blocks, a large block, then hole C big
// enough for the pair: the pair moves into C and A, the pair's old place and
// B make one block of 24 words.
std::vector<Layout::Piece> holesLayout(K secondKind) {
    // The holes start at words 0, 16 and 36, and the region has 61 words with 36 in use. A request
    // of 24 brings that to 60, just below the size; with a C of 8 words it would reach the size
    // and fail before any compaction.
    return {{8, K::kFree},   {4, K::kOwned}, {4, secondKind}, {8, K::kFree},
            {12, K::kOwned}, {9, K::kFree},  {16, K::kOwned}};
}

TEST_F(MemoryManagerTest, CompactionIntoHolesMovesAStretchAndRewritesOwners) {
    Layout layout(true, holesLayout(K::kOwned));
    MemoryManager& heap = layout.heap();
    MemoryManager::setWorldStopped(true);

    EXPECT_EQ(heap.alloc(requestFor(24, true)), layout.dataAtWord(0));
    // Both moved blocks sit in C; the last absorbed C's spare word.
    EXPECT_EQ(layout.data(1), layout.dataAtWord(36));
    EXPECT_EQ(layout.data(2), layout.dataAtWord(40));
    EXPECT_EQ(layout.data(4), layout.original(4));
    EXPECT_EQ(layout.data(6), layout.original(6));
    layout.expectUsedPiecesKept();
    EXPECT_EQ(heap.heapUsed(), heap.heapSize());
    EXPECT_EQ(heap.freeBlockCount(), 0);
    // What remains is the new block of 24 words, the piece of 12, the moved pieces of 4 and 5
    // words, and the last one of 16.
    EXPECT_EQ(heap.blockCount(), 5);
    expectHeapSound(&heap);
}

TEST_F(MemoryManagerTest, CompactionIntoHolesTakesTheFirstOfEqualGains) {
    // (A,B) and (B,D) gain the same; the lower pair moves, into the exact hole E.
    Layout layout(true, {{5, K::kFree},
                         {3, K::kOwned},
                         {5, K::kFree},
                         {3, K::kOwned},
                         {5, K::kFree},
                         {3, K::kUnowned},
                         {3, K::kFree},
                         {16, K::kOwned}});
    MemoryManager& heap = layout.heap();
    MemoryManager::setWorldStopped(true);

    // Moving piece 1 away joins 5 + 3 + 5 = 13 words from word 0. Had piece 3 been chosen, the
    // same 13 words would start at word 8.
    EXPECT_EQ(heap.alloc(requestFor(13, true)), layout.dataAtWord(0));
    EXPECT_EQ(layout.data(1), layout.dataAtWord(24));
    EXPECT_EQ(layout.data(3), layout.original(3));
    layout.expectUsedPiecesKept();
    expectHeapSound(&heap);
}

TEST_F(MemoryManagerTest, CompactionBySlidingFillsHolesBehindTheLargestFreeBlock) {
    // Only two holes, so no third hole can take the stretch between them;
    // sliding moves the block after F into C and F grows to 30 words.
    Layout layout(true,
                  {{25, K::kFree}, {5, K::kOwned}, {5, K::kOwned}, {6, K::kFree}, {16, K::kOwned}});
    MemoryManager& heap = layout.heap();
    MemoryManager::setWorldStopped(true);

    EXPECT_EQ(heap.alloc(requestFor(30, true)), layout.dataAtWord(0));
    // The piece right behind the first hole jumps over its neighbour into the 6-word hole at word
    // 35. The spare word goes with it, which is why no free word is left below.
    EXPECT_EQ(layout.data(1), layout.dataAtWord(35));
    EXPECT_EQ(layout.data(2), layout.original(2));
    layout.expectUsedPiecesKept();
    EXPECT_EQ(heap.heapUsed(), heap.heapSize());
    expectHeapSound(&heap);
}

TEST_F(MemoryManagerTest, SlidingIgnoresLargerFreeBlocksTooCloseToTheEnd) {
    // The last hole is larger than the first but could never reach 16 words.
    Layout layout(true, {{12, K::kFree}, {4, K::kOwned}, {3, K::kUnowned}, {14, K::kFree}});
    MemoryManager& heap = layout.heap();
    MemoryManager::setWorldStopped(true);

    EXPECT_EQ(heap.alloc(requestFor(16, true)), layout.dataAtWord(0));
    EXPECT_EQ(layout.data(1), layout.dataAtWord(19));
    layout.expectUsedPiecesKept();
    expectHeapSound(&heap);
}

TEST_F(MemoryManagerTest, BlockWithoutOwnerIsNeverMoved) {
    // Same holes as in the successful case, but piece 2 stays put at word 12. Moving piece 1 alone
    // would open only 8 + 4 = 12 of the 24 words. The test leaves open whether piece 1 was moved
    // on the way.
    Layout layout(true, holesLayout(K::kUnowned));
    MemoryManager& heap = layout.heap();
    MemoryManager::setWorldStopped(true);

    const std::string out = logOf([&] { EXPECT_EQ(heap.alloc(requestFor(24, true)), nullptr); });
    EXPECT_THAT(out, testing::HasSubstr("totalFragmentSizeNeeded="));
    EXPECT_EQ(layout.data(2), layout.original(2));
    layout.expectUsedPiecesKept();
    expectHeapSound(&heap);
}

TEST_F(MemoryManagerTest, MovableHeapDoesNotCompactWhileTheWorldRuns) {
    Layout layout(true, holesLayout(K::kOwned));
    MemoryManager& heap = layout.heap();

    // With this layout and request the allocation succeeds once the world is stopped, so here the
    // flag alone decides. No address may change, because running code could still hold the old
    // ones.
    const std::string out = logOf([&] { EXPECT_EQ(heap.alloc(requestFor(24, true)), nullptr); });
    EXPECT_THAT(out, testing::EndsWith(failureLine(24 * W, heap.heapUsed(), heap.heapSize())));
    for (size_t i : {1u, 2u, 4u, 6u}) EXPECT_EQ(layout.data(i), layout.original(i));
    layout.expectUsedPiecesKept();
}

TEST_F(MemoryManagerTest, MovableHeapFailsAtOnceWhenNeedPlusUsedReachesTheSize) {
    // Ten free words: sliding could make a 10-word block, but a need that
    // leaves nothing to spare fails without moving anything.
    struct Case {
        intptr_t needWords;
        bool fits;
    };
    // The region has 30 words with 20 in use. A need of 9 gives 29 and is tried; a need of 10
    // gives 30, equal to the size, and is refused.
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        Layout layout(true, {{6, K::kFree}, {4, K::kOwned}, {4, K::kFree}, {16, K::kOwned}});
        MemoryManager& heap = layout.heap();
        MemoryManager::setWorldStopped(true);
        void* data = nullptr;
        const std::string out = logOf([&] { data = heap.alloc(requestFor(c.needWords, true)); });
        SCOPED_TRACE("need " + std::to_string(c.needWords) + " words");
        if (c.fits) {
            EXPECT_EQ(data, layout.dataAtWord(0));
            // Piece 1 moves from word 6 into the 4-word hole at word 10. That opens 10 words at
            // the start, and the request for 9 gets the spare word too.
            EXPECT_EQ(layout.data(1), layout.dataAtWord(10));
            // An allocation that succeeds through compaction logs nothing.
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(layout.data(1), layout.original(1));
            EXPECT_THAT(out,
                        testing::EndsWith(failureLine(10 * W, heap.heapUsed(), heap.heapSize())));
        }
        layout.expectUsedPiecesKept();
        expectHeapSound(&heap);
    }
}

// --- Random use against a model ---------------------------------------------

struct Live {
    void* data = nullptr;  // the owner slot on the movable heap
    // The address at which the block was last seen. When data differs from it, compaction has
    // rewritten the slot since the last check.
    void* known = nullptr;
    size_t size = 0;
    unsigned char fill = 0;
    // Blocks on the object heap and about one in ten on the movable heap stay without an owner;
    // their address must never change.
    bool owned = false;
};

bool filledWith(const Live& live) {
    const auto* bytes = static_cast<const unsigned char*>(live.data);
    for (size_t k = 0; k < live.size; ++k) {
        if (bytes[k] != live.fill) return false;
    }
    return true;
}

class MemoryManagerRandomTest : public MemoryManagerTest,
                                public testing::WithParamInterface<bool> {};

TEST_P(MemoryManagerRandomTest, RandomAllocationsAndFreesKeepTheHeapSound) {
    const bool movable = GetParam();
    MemoryManager heap(static_cast<size_t>(3072 * W), movable);
    // On the movable heap the world stays stopped for the whole run, so any allocation may
    // compact.
    MemoryManager::setWorldStopped(movable);
    std::mt19937 random(12345);
    // Sized once and never resized, because the heap holds the addresses of the data members as
    // owner slots.
    std::vector<Live> slots(200);
    std::vector<size_t> liveIndices;
    std::vector<size_t> freeIndices;
    for (size_t i = slots.size(); i-- > 0;) freeIndices.push_back(i);
    int moves = 0;
    int failures = 0;
    QuietStdout quiet;

    for (int op = 0; op < 100000; ++op) {
        // Allocates in about three of five steps. With 200 slots at some 32 words each, demand
        // grows to about twice the 3072 words of the region, so allocations are bound to fail now
        // and then.
        const bool allocate = liveIndices.empty() || (!freeIndices.empty() && random() % 5 < 3);
        if (allocate) {
            const size_t index = freeIndices.back();
            Live& live = slots[index];
            live.size = random() % static_cast<size_t>(64 * W);
            live.data = heap.alloc(live.size);
            if (!live.data) {
                // The index stays at the back of freeIndices and is tried again, with a new size,
                // by the next allocation.
                ++failures;
            } else {
                freeIndices.pop_back();
                liveIndices.push_back(index);
                ASSERT_TRUE(heap.contains(live.data));
                ASSERT_EQ(reinterpret_cast<uintptr_t>(live.data) % 8, 0u);
                live.known = live.data;
                live.fill = static_cast<unsigned char>(op);
                live.owned = movable && random() % 10 != 0;
                std::memset(live.data, live.fill, live.size);
                // The owner is set only after alloc has returned, so a compaction inside that call
                // can move older blocks but not this one.
                if (live.owned) heap.setOwner(live.data, &live.data);
            }
        } else {
            const size_t pick = random() % liveIndices.size();
            const size_t index = liveIndices[pick];
            Live& live = slots[index];
            ASSERT_TRUE(filledWith(live)) << "op " << op;
            ASSERT_EQ(heap.free(live.data), 1);
            liveIndices[pick] = liveIndices.back();
            liveIndices.pop_back();
            freeIndices.push_back(index);
        }
        // Runs after each step because alloc can move blocks other than the one it returns.
        // Contents are checked at the new address, and known is updated so that each move is
        // counted once.
        for (size_t index : liveIndices) {
            Live& live = slots[index];
            if (live.data == live.known) continue;
            ASSERT_TRUE(live.owned) << "a block without owner changed address";
            ASSERT_TRUE(filledWith(live)) << "moved block lost its contents at op " << op;
            live.known = live.data;
            ++moves;
        }
        std::string why;
        ASSERT_TRUE(heap.checkInvariants(&why)) << "op " << op << ": " << why;
    }
    for (size_t index : liveIndices) {
        ASSERT_TRUE(filledWith(slots[index]));
        ASSERT_EQ(heap.free(slots[index].data), 1);
    }
    EXPECT_EQ(heap.heapUsed(), 0);
    // One free block over the whole region shows that merging leaves no fragments behind, even
    // after compaction.
    EXPECT_EQ(heap.blockCount(), 1);
    EXPECT_EQ(heap.freeBlockCount(), 1);
    // The run must have reached the failure and compaction paths.
    EXPECT_GT(failures, 0);
    if (movable) {
        EXPECT_GT(moves, 0);
    }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so this gives
// objectHeap and movableHeap.
std::string heapParamName(const testing::TestParamInfo<bool>& info) {
    return std::string(heapName(info.param)) + "Heap";
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, MemoryManagerRandomTest, testing::Bool(), heapParamName);

// --- The best-fit index against the list walk -------------------------------

class BestFitIndexTest : public MemoryManagerTest, public testing::WithParamInterface<bool> {};

// Random traces over sizes from the smallest block to beyond the bins, with
// many equal sizes: before every allocation both searches name the same
// block, also when passing over that block, and alloc takes it.
TEST_P(BestFitIndexTest, ChoosesTheBlockTheListWalkChooses) {
    const bool movable = GetParam();
    // The world keeps running and no hook is set, so nothing moves or is collected, and the
    // addresses in live stay valid without owners.
    MemoryManager heap(static_cast<size_t>(65536 * W), movable);
    std::mt19937 random(2024);
    std::vector<void*> live;
    int compared = 0;
    int passedOver = 0;
    QuietStdout quiet;
    for (int op = 0; op < 40000; ++op) {
        if (live.empty() || random() % 9 < 5) {
            size_t n;
            switch (random() % 4) {
                case 0: n = random() % static_cast<size_t>(3 * W); break;         // the smallest blocks
                case 1: n = static_cast<size_t>(W) * (4 + random() % 8); break;   // few sizes, many ties
                case 2: n = random() % static_cast<size_t>(300 * W); break;      // the bins
                default: n = random() % static_cast<size_t>(2000 * W); break;    // beyond them
            }
            const void* chosen = heap.chooseBlock(n, MemoryManager::Search::kIndex);
            ASSERT_EQ(chosen, heap.chooseBlock(n, MemoryManager::Search::kList)) << "op " << op;
            if (chosen != nullptr) {
                // The third argument names a block to leave out, so this asks for the second
                // choice. Both searches must agree on it too, which also tests the order among
                // blocks of equal size.
                const void* next = heap.chooseBlock(n, MemoryManager::Search::kIndex, chosen);
                ASSERT_EQ(next, heap.chooseBlock(n, MemoryManager::Search::kList, chosen))
                    << "op " << op;
                if (next != nullptr) ++passedOver;
            }
            ++compared;
            void* data = heap.alloc(n);
            // Holds for null as well: when neither search finds a block, alloc must fail, as there
            // is neither a collector nor compaction to make room.
            ASSERT_EQ(data, chosen) << "op " << op;
            if (data != nullptr) live.push_back(data);
        } else {
            const size_t pick = random() % live.size();
            ASSERT_EQ(heap.free(live[pick]), 1);
            live[pick] = live.back();
            live.pop_back();
        }
        // Checked at steps 0, 256, 512 and so on, so damage may be reported up to 255 steps after
        // the step that caused it.
        if (op % 256 == 0) {
            std::string why;
            ASSERT_TRUE(heap.checkInvariants(&why)) << "op " << op << ": " << why;
        }
    }
    // Guards against an empty success: about 5 of 9 steps allocate, some 22000 in all, and the
    // heap must be broken up enough for the searches to have had real choices.
    EXPECT_GT(compared, 20000);
    EXPECT_GT(passedOver, 10000);
    EXPECT_GT(heap.freeBlockCount(), 50);
    for (void* data : live) ASSERT_EQ(heap.free(data), 1);
    EXPECT_EQ(heap.freeBlockCount(), 1);
    expectHeapSound(&heap);
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, BestFitIndexTest, testing::Bool(), heapParamName);

#if IRONFALL_COLLECTOR_CHECKS
TEST_F(MemoryManagerTest, FreeingAFreeBlockAbortsInCheckedBuilds) {
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of continuing from a fork in the middle of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryManager heap(static_cast<size_t>(256 * W), false);
    void* first = heap.alloc(4 * W);
    // A used neighbour keeps the first block from merging when it is freed, so the second free
    // meets a block that is still there and marked free.
    heap.alloc(4 * W);
    ASSERT_EQ(heap.free(first), 1);
    EXPECT_DEATH(heap.free(first), "collector check failed: the block freed is in use");
}
#endif

// --- Operator new failure -----------------------------------------------------

TEST(OutOfMemoryHandler, PrintsTheMessageAndThrowsBadAlloc) {
    const std::new_handler previous = std::get_new_handler();
    ObjectRuntime::installOutOfMemoryHandler();
    const std::new_handler handler = std::get_new_handler();
    // Puts the previous handler back before any assertion can leave the test. The new one is
    // called directly below, so no memory has to run out.
    std::set_new_handler(previous);
    ASSERT_NE(handler, nullptr);

    testing::internal::CaptureStdout();
    // Stays empty if the handler returns without throwing, and then the last check fails.
    std::string what;
    try {
        handler();
    } catch (const std::bad_alloc& failure) {
        // The exception is caught by reference, so an overridden what() in a derived class still
        // supplies its own text.
        what = failure.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Operator new failed: out of store.\n");
    EXPECT_EQ(what, "bad allocation");
}

}  // namespace
