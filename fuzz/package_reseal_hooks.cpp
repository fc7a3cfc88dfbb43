// libFuzzer's mutation hooks for the targets that take a recording package:
// compiled into each of them, since libFuzzer finds the hooks by their names
// in the program and would not pull them out of a library.

#include <cstddef>
#include <cstdint>

#include "fuzz/package_reseal.h"

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
    return package_reseal::mutate(data, size, max_size, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                                 std::size_t max_out_size, unsigned int seed) {
    return package_reseal::cross_over(data1, size1, data2, size2, out, max_out_size, seed);
}
