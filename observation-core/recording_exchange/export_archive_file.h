#pragma once
// The file an export's archive is written into: the export's own temporary
// file, written in place through its open descriptor.
//
// Opened by path, the archive library writes a file of its own beside the
// given one and renames it over it when closing; on this file system the
// rename then starts writing the whole package out to disk while the export
// waits (about 140 ms for a 10-hour recording), before the export's own
// flush.  Here the archive's bytes go to the temporary file in blocks as the
// writer makes them, and a thread starts writing them out to disk as they
// come, so the flush at the end finds little left to do.

#include <zip.h>

namespace recording_exchange {

// A source for zip_open_from_source (with ZIP_TRUNCATE) that writes the
// archive into `fd`, an empty regular file open for writing.  The source
// never closes `fd`: the caller closes it after the archive is closed or
// discarded.  Failures to write carry the system's error as the archive
// library's own file writer reports them ("Write error: ...").
zip_source_t* archive_file_source(int fd, zip_error_t* error);

}  // namespace recording_exchange
