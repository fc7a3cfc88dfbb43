#include "protocol/envelope/error_types.h"

void write_debugging_form(std::string& out, const HexDecodeError& value) {
    debugging::write_union(out, value);
}
void write_debugging_form(std::string& out, const SampleStreamError& value) {
    debugging::write_union(out, value);
}
void write_debugging_form(std::string& out, const EventStreamError& value) {
    debugging::write_union(out, value);
}
