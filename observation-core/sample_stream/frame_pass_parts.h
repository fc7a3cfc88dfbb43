#pragma once
// A pass over many megabytes of frames split into parts run at once: one
// core reads frames about as fast as memory feeds one core, and the first
// read of mapped frames also sets up their pages, so a few cores go faster.

#include <cstdint>
#include <functional>

namespace sample_stream {

class FrameBytes;

// The parts a pass over `bytes` bytes of frames is split into: one for each
// 16 MiB begun, at most four and at most the machine's cores.
unsigned frame_pass_parts(std::uint64_t bytes);
// The same for a pass over `bytes` bytes of `frames`, and at most as many
// as may read them at once (FrameBytes::passes_at_once).
unsigned frame_pass_parts(std::uint64_t bytes, const FrameBytes& frames);

// Runs part(0), ..., part(parts - 1) at once: part 0 on the calling thread,
// each other on a thread of its own, or on the calling thread when no thread
// can be had.  Returns once every part has ended; then the exception of the
// first part that threw, if any, is thrown again here.
void run_frame_pass_parts(unsigned parts, const std::function<void(unsigned)>& part);

}  // namespace sample_stream
