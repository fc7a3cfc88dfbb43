// The GLB container check a retained model passes before it is served, and
// the model answer built from a model that passed.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "observation-core/spatial/spatial_views.h"
#include "tools/recording_fixture/recording_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (validate_glb_container(bytes)) return 0;
    const ProtocolObservationModelDescriptor descriptor =
        recording_fixture::retained_model_descriptor("model", "Model", fuzz_support::text_of(data, size));
    auto loaded = load_observation_model(descriptor, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!loaded.model) fuzz_support::broken("a GLB that passed the check does not load", loaded.message);
    (void)build_observation_model_answer(*loaded.model);
    return 0;
}
