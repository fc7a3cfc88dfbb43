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

}  // namespace test_support
