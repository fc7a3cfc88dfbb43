#pragma once
// Large buffers in 2 MB pages. A buffer of hundreds of megabytes (a long
// journal's read-model lists and indexes) or a few (a long recording's view
// answer) written afresh costs one page fault per 4 KB in ordinary pages,
// and scattered probes into it a translation miss on nearly every probe.

#include <cstddef>

// Asks the kernel to back the whole 2 MB pages inside [data, data + bytes)
// with huge pages when they are first touched. Pages already touched keep
// their size; a buffer holding no whole huge page is left alone, as is any
// system that offers no such advice. Contents and meaning never change.
void prefer_huge_pages(const void* data, std::size_t bytes);
