#include "HeapPrefault.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace corvantis {

namespace {

// glibc's own default for how far the heap grows past a request.
constexpr int normalTopPad = 128 * 1024;
// Small enough to come from the heap itself rather than from a mapping of its own.
constexpr std::size_t growthStep = 60 * 1024;

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

char* heapEnd() {
    return static_cast<char*>(::sbrk(0));
}

char* pageAbove(char* address) {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t page = pageSize();
    return reinterpret_cast<char*>((value + page - 1) & ~(page - 1));
}

// Lets malloc grow the heap by at least `bytes` the next time it needs room, and makes it need room
// now: small blocks are taken until the heap's end moves, then given back, which leaves the new space
// free at the top of the heap (a free keeps top-pad bytes there). Returns where the new space begins.
char* growHeap(std::size_t bytes) {
    char* const before = heapEnd();
    std::vector<void*> blocks;
    for (std::size_t taken = 0; heapEnd() == before && taken < bytes; taken += growthStep) {
        blocks.push_back(std::malloc(growthStep));
    }
    for (void* block : blocks) {
        std::free(block);
    }
    return before;
}

}  // namespace

HeapPrefault::HeapPrefault(std::size_t bytes) {
    if (::mallopt(M_TOP_PAD, static_cast<int>(bytes)) == 0) {
        return;
    }
    padded_ = true;
    char* const from = pageAbove(growHeap(bytes));
    char* const to = heapEnd();
    if (to > from) {
        thread_ = std::thread([from, to] { populate(from, to); });
    }
}

HeapPrefault::~HeapPrefault() {
    finish();
}

void HeapPrefault::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (padded_) {
        ::mallopt(M_TOP_PAD, normalTopPad);
        padded_ = false;
    }
}

void HeapPrefault::populate(char* from, char* to) {
    // Faults the pages in as writable zeroed memory without writing to them (Linux 5.14 and later).
    if (::madvise(from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE) != 0) {
        return;
    }
    // A hypervisor that keeps its own copy of the page tables fills it on the first access, not when
    // the kernel maps the page. One atomic load per page does that here; the value is not used.
    const std::size_t step = pageSize();
    for (char* page = from; page < to; page += step) {
        (void)__atomic_load_n(page, __ATOMIC_RELAXED);
    }
}

}  // namespace corvantis
