#include "HeapPrefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace corvantis {
namespace {

constexpr std::size_t pages = 64;

// Populating makes every page of the range resident without changing what the range holds, also the
// pages already written to.
TEST(HeapPrefaultTest, PopulateMakesPagesResidentAndKeepsTheirContents) {
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = pages * pageSize;
    void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<char*>(mapped);
    bytes[3 * pageSize + 17] = 'x';
    bytes[length - 1] = 'y';

    HeapPrefault::populate(bytes, bytes + length);

    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(::mincore(mapped, length, resident.data()), 0);
    for (std::size_t page = 0; page < pages; ++page) {
        EXPECT_TRUE(resident[page] & 1u) << "page " << page;
    }
    EXPECT_EQ(bytes[3 * pageSize + 17], 'x');
    EXPECT_EQ(bytes[length - 1], 'y');
    EXPECT_EQ(bytes[0], 0);
    ::munmap(mapped, length);
}

}  // namespace
}  // namespace corvantis
