#pragma once

#include <cstddef>
#include <thread>

namespace corvantis {

// The window's first frame allocates some 3 MB on the main thread's heap, and every new page of it
// costs a page fault there: on a virtual machine with software-managed page tables, 10-15 µs each,
// a tenth of the start-up. Made at launch, before any other thread exists, this grows the heap by
// that much in one step and faults the new pages in on a thread of its own while the toolkit connects
// to the display. The pages are ones the start would have touched anyway, so the peak memory is the
// same. Without glibc's heap (a sanitizer's allocator) or an old kernel, it does nothing.
class HeapPrefault {
  public:
    explicit HeapPrefault(std::size_t bytes);
    ~HeapPrefault();
    HeapPrefault(const HeapPrefault&) = delete;
    HeapPrefault& operator=(const HeapPrefault&) = delete;

    // Once the first frame is drawn: the heap goes back to growing and shrinking in small steps.
    void finish();

    // Makes [from, to) present and writable in this process's page tables without changing a byte
    // of it. Safe on memory other threads are using.
    static void populate(char* from, char* to);

  private:
    std::thread thread_;
    bool padded_ = false;
};

}  // namespace corvantis
