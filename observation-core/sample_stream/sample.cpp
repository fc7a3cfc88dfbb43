/*
 * Maps sample types and service-byte bits to their names, and adds quality flag names to a
 * caller's list without duplicates, so the list keeps the order in which flags were first met.
 */
#include "observation-core/sample_stream/sample.h"

#include <algorithm>

namespace sample_stream {
namespace {

void append_once(std::vector<std::string>& flags, std::string_view name) {
    if (std::find(flags.begin(), flags.end(), name) == flags.end()) flags.emplace_back(name);
}

}  // namespace

std::string_view sample_type_name(SampleType type) {
    switch (type) {
        case SampleType::I16: return "I16";
        case SampleType::U16: return "U16";
        case SampleType::I32: return "I32";
        case SampleType::F32: return "F32";
    }
    return "";
}

void append_service_quality_flags(std::vector<std::string>& flags, std::uint8_t service) {
    for (unsigned bit = 0; bit < 6; ++bit) {
        if (service & (1u << bit)) append_once(flags, kQualityFlagNames[bit]);
    }
}

bool flag_nonfinite_sample(std::vector<std::string>& flags, std::uint8_t service, double value) {
    // A finite value adds no name, and the result then rests on bits 0x08 and 0x10: service 0x10
    // gives true, 0x01 gives false.
    if (std::isfinite(value)) return (service & kServiceExcludedMask) != 0;
    append_once(flags, kQualityFlagNames[kNonfiniteFlag]);
    return true;
}

}  // namespace sample_stream
