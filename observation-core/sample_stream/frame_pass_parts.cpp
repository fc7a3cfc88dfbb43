#include "observation-core/sample_stream/frame_pass_parts.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace sample_stream {

unsigned frame_pass_parts(std::uint64_t bytes) {
    constexpr std::uint64_t kBytesPerPart = std::uint64_t{16} << 20;
    const std::uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::min<std::uint64_t>({4, cores, std::max<std::uint64_t>(1, (bytes + kBytesPerPart - 1) / kBytesPerPart)}));
}

void run_frame_pass_parts(unsigned parts, const std::function<void(unsigned)>& part) {
    if (parts <= 1) {
        if (parts == 1) part(0);
        return;
    }
    // Joined on every way out, a part that throws included.
    std::vector<std::jthread> helpers;
    helpers.reserve(parts - 1);
    for (unsigned i = 1; i < parts; ++i) {
        try {
            helpers.emplace_back(part, i);
        } catch (const std::system_error&) {
            part(i);  // no thread to spare: run here instead
        }
    }
    part(0);
}

}  // namespace sample_stream
