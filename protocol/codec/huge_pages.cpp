/*
 * Rounds a buffer inward to 2 MiB boundaries and, on Linux, advises huge pages for what remains.
 */
#include "protocol/codec/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void prefer_huge_pages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // A begin of 0x300000 with 0x400000 bytes gives first 0x400000 and last 0x600000, one huge
    // page.
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(huge - 1);
    if (last <= first) return;
    // Advice only: a refusal leaves ordinary pages, which are just as correct.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
