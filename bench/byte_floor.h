#pragma once
// Real floors for the scans: what merely touching the same bytes costs with
// the machine's vector unit, so a projection's throughput reads against the
// memory system rather than against a scalar loop the compiler left alone.

#include <cstddef>
#include <cstdint>

namespace bench_floor {

// The sum of every byte, sixteen at a time.
std::uint64_t vector_byte_sum(const std::uint8_t* bytes, std::size_t size);

}  // namespace bench_floor
