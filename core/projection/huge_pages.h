#pragma once
// Large read-model buffers in 2 MB pages. A long journal's lists and indexes
// span hundreds of megabytes that are mapped afresh on every full fold; in
// 4 KB pages that is one page fault per 4 KB written and, for the indexes'
// scattered probes, a translation miss on nearly every probe.

#include <cstddef>

// Asks the kernel to back the whole 2 MB pages inside [data, data + bytes)
// with huge pages when they are first touched. Pages already touched keep
// their size; a buffer under a few huge pages is left alone, as is any
// system that offers no such advice. Contents and meaning never change.
void prefer_huge_pages(const void* data, std::size_t bytes);
