#pragma once

#include <filesystem>

namespace test_support {

// The descriptors open in this process.
inline int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the listing's own
}

// The undefined-behaviour checker's vptr check looks at an object's type
// through a pipe it opens, and a process that has used every descriptor it
// may hold cannot open one: every object looked at is then reported as
// invalid.  A test that runs a process out of descriptors on purpose is left
// to the builds without that check (every other build runs it).
inline constexpr bool kVptrCheckNeedsDescriptors =
#ifdef PLORIMETH_VPTR_CHECKED
    true;
#else
    false;
#endif

inline constexpr const char* kVptrCheckSkipReason =
    "the vptr check cannot look at objects in a process out of descriptors";

// AddressSanitizer's and ThreadSanitizer's runtimes map memory of their own
// as the program runs (the stacks they keep for reports, shadow pages): in a
// process that holds every mapping the system allows they fail first, so a
// test that runs a process out of mappings is left to the other builds.
inline constexpr bool kSanitizerMapsMemoryAsItRuns =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace test_support
