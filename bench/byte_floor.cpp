/*
 * Sums a buffer in 64-byte steps with SSE2 and finishes the remaining bytes one at a time, giving
 * the same sum as a plain byte loop.
 */
#include "bench/byte_floor.h"

#include <emmintrin.h>

namespace bench_floor {

std::uint64_t vector_byte_sum(const std::uint8_t* bytes, std::size_t size) {
    __m128i total = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        // Four independent loads per step keep the loads, not the adds, the limit.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 48));
        // The absolute difference from zero is the byte itself, so each 64-bit half gains the sum
        // of eight bytes per load, at most 2040, and no byte lane can overflow.
        total = _mm_add_epi64(total, _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)),
                                                   _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero))));
    }
    std::uint64_t sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(total)) +
                        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
    // With 100 bytes, 36 are left for this loop.
    for (; i < size; ++i) sum += bytes[i];
    return sum;
}

}  // namespace bench_floor
