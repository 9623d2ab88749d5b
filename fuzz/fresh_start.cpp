/*
 * Puts a library's variables back to their state at start for each run, and frees what the run
 * left on the heap. Until the snapshot exists, the replaced `operator new` serves from a fixed
 * array, which is saved and restored along with the library's writable segments. During a run, the
 * blocks that the running thread allocates are recorded in a set and struck out when released;
 * whatever remains is freed at the end.
 */
#include "fuzz/fresh_start.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <unordered_set>
#include <utility>

namespace tavro::fuzz {
namespace {

using Chunk [[gnu::vector_size(16), gnu::may_alias]] = char;

struct Snapshot {
    Chunk* place = nullptr;
    Chunk* copy = nullptr;
    std::size_t count = 0;
};

// What the variables' constructors allocate is a part of them, so it comes from here and is never freed.
Chunk earlyHeap[4096];
std::size_t earlyHeapUsed = 0;

Snapshot variables, earlyAllocations;

// Null between runs, and while the set itself allocates.
thread_local std::unordered_set<void*>* blocksOfThisRun = nullptr;

// Setting the pointer to null first keeps the set's own allocations from coming back here and
// changing it in the middle of a change.
void keepAccount(auto change) {
    if (auto* const blocks = std::exchange(blocksOfThisRun, nullptr)) {
        change(*blocks);
        blocksOfThisRun = blocks;
    }
}

// The sanitizer's own copying would object to the gaps between the variables.
[[clang::no_sanitize("address", "undefined"), clang::no_builtin]] void copy(const Chunk* from, Chunk* to,
                                                                            std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        to[i] = from[i];
}

std::size_t chunksFor(std::size_t size) { return (size + sizeof(Chunk) - 1) / sizeof(Chunk); }

Snapshot takeSnapshot(Chunk* place, std::size_t count) {
    const Snapshot snapshot{place, static_cast<Chunk*>(std::calloc(count, sizeof(Chunk))), count};
    copy(place, snapshot.copy, count);
    return snapshot;
}

int snapshotIfOurs(dl_phdr_info* library, std::size_t, void*) {
    for (int i = 0; i < library->dlpi_phnum && std::strstr(library->dlpi_name, "libfuzz-targets"); ++i) {
        if (const auto& segment = library->dlpi_phdr[i]; segment.p_type == PT_LOAD && segment.p_flags & PF_W) {
            const std::uintptr_t start = library->dlpi_addr + segment.p_vaddr;
            // Chunks must be aligned, so the copy starts at the boundary below and grows by the
            // same amount: a start ending in 8 adds 8 bytes.
            const std::size_t excess = start % sizeof(Chunk);
            variables = takeSnapshot(reinterpret_cast<Chunk*>(start - excess), chunksFor(excess + segment.p_memsz));
        }
    }
    return 0;
}

// After the libraries' constructors, and before the fuzzer's.
[[gnu::constructor(101)]] void takeSnapshots() {
    dl_iterate_phdr(snapshotIfOurs, nullptr);
    earlyAllocations = takeSnapshot(earlyHeap, earlyHeapUsed);
    // Without a copy, `allocate` would go on using up the early heap.
    if (!variables.copy)
        std::abort();
}

void* allocate(std::size_t size) {
    if (!variables.copy)
        return &earlyHeap[std::exchange(earlyHeapUsed, earlyHeapUsed + chunksFor(size))];
    void* const block = std::malloc(size);
    keepAccount([block](auto& blocks) { blocks.insert(block); });
    return block;
}

void release(void* block) {
    keepAccount([block](auto& blocks) { blocks.erase(block); });
    // An address below the array wraps around to a huge number, so one comparison covers both
    // ends.
    if (reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(earlyHeap) >= sizeof earlyHeap)
        std::free(block);
}

} // namespace

FreshStart::FreshStart() {
    again();
    blocksOfThisRun = new std::unordered_set<void*>;
}

void FreshStart::again() {
    for (const Snapshot& snapshot : {variables, earlyAllocations})
        copy(snapshot.copy, snapshot.place, snapshot.count);
}

FreshStart::~FreshStart() {
    // Taken away first, so that deleting the set is not recorded in it. The variables' pointers
    // dangle from here until the next restore.
    const auto* const blocks = std::exchange(blocksOfThisRun, nullptr);
    for (void* block : *blocks)
        std::free(block);
    delete blocks;
}

} // namespace tavro::fuzz

void* operator new(std::size_t size) { return tavro::fuzz::allocate(size); }
void operator delete(void* block) noexcept { tavro::fuzz::release(block); }
void operator delete(void* block, std::size_t) noexcept { tavro::fuzz::release(block); }
