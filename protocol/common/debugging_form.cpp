/*
 * Prints a validation error on one line, and ends the process after writing out a start-up report.
 */
#include "protocol/common/debugging_form.h"

#include <unistd.h>

#include <cstdlib>

#include "protocol/common/validated_text.h"

void write_debugging_form(std::string& out, const ValidationError& error) {
    out += "ValidationError { field: ";
    store::write_quoted_text(out, error.field);
    out += ", message: ";
    store::write_quoted_text(out, error.message);
    out += " }";
}

void end_startup(int status, std::string_view report) {
    std::size_t written = 0;
    // A single write may take only part of the report, so each pass resumes after the bytes
    // already accepted.
    while (written < report.size()) {
        const ssize_t n = ::write(STDERR_FILENO, report.data() + written, report.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    std::exit(status);
}
