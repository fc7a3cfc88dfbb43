#pragma once
// The rest of a stream as text, read in large blocks. Taking it a character
// at a time (`std::istreambuf_iterator`) cost more than parsing it: a replay
// read loads the catalog and the publication store several times.

#include <istream>
#include <string>

namespace codec {

// Reads from the stream's position to its end; the stream's state says
// whether a read failed (`bad()`), as after any other read.
std::string read_rest_of_stream(std::istream& in);

}  // namespace codec
