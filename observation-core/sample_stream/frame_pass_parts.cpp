#include "observation-core/sample_stream/frame_pass_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "observation-core/sample_stream/recording.h"

namespace sample_stream {

unsigned frame_pass_parts(std::uint64_t bytes) {
    constexpr std::uint64_t kBytesPerPart = std::uint64_t{16} << 20;
    const std::uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::uint64_t>(
        {4, cores, std::max<std::uint64_t>(1, bytes / kBytesPerPart + (bytes % kBytesPerPart != 0))}));
}

unsigned frame_pass_parts(std::uint64_t bytes, const FrameBytes& frames) {
    return std::max(1u, std::min(frame_pass_parts(bytes), frames.passes_at_once()));
}

void run_frame_pass_parts(unsigned parts, const std::function<void(unsigned)>& part) {
    if (parts <= 1) {
        if (parts == 1) part(0);
        return;
    }
    // A part that throws on its own thread would end the process; its
    // exception is kept and thrown here once every part has ended.
    std::vector<std::exception_ptr> thrown(parts);
    auto run = [&](unsigned i) {
        try {
            part(i);
        } catch (...) {
            thrown[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(parts - 1);
        for (unsigned i = 1; i < parts; ++i) {
            try {
                helpers.emplace_back(run, i);
            } catch (const std::system_error&) {
                run(i);  // no thread to spare: run here instead
            }
        }
        run(0);
    }
    for (const auto& e : thrown)
        if (e) std::rethrow_exception(e);
}

}  // namespace sample_stream
