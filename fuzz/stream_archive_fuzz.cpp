// The "open" route's archive loader: any upload is refused with a text or
// answered with one JSON document, within the loader's own bounds.  Inputs
// are mutated as packages (fuzz/package_reseal.h), so that most of them get
// past the archive reader to the entries' own decoding.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plorimeth-replay-viewer/viewer/stream_archive.h"
#include "protocol/codec/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto answer = viewer::load_posted_recording_archive(fuzz_support::text_of(data, size));
    if (answer) {
        if (auto parsed = codec::parse_json(*answer); !parsed) {
            fuzz_support::broken("an archive answer is not JSON", parsed.error().to_string());
        }
    }
    return 0;
}
