#pragma once
// The two background workers of the recording storage: "recording-pack"
// compresses finished artifact folders, "recording-cleanup" removes folders
// nobody needs any more.  Each starts on its first job and runs its jobs one
// after the other; a failing job prints one line on standard error.

#include <functional>

namespace recording_storage {

enum class RecordingWorker : int { pack = 0, cleanup = 1 };

using RecordingJob = std::function<void()>;

void start_recording_worker(RecordingWorker worker);
void submit_recording_job(RecordingWorker worker, RecordingJob job);
// Waits until every job submitted to the worker before this call has run.
void wait_for_recording_worker(RecordingWorker worker);

}  // namespace recording_storage
