/*
 * Runs jobs on two detached threads, each fed by its own queue. Submitting starts the thread if
 * needed, appends the job under the mutex and wakes the thread, which takes jobs from the front,
 * so they run in the order they were queued.
 */
#include "observation-core/recording_storage/recording_workers.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

namespace recording_storage {

namespace {

struct Worker {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<RecordingJob> jobs;
    std::once_flag started;
};

Worker& worker(RecordingWorker which) {
    // Process-wide and never destroyed: jobs may still be released while
    // static destructors run at exit.
    static Worker* workers = new Worker[2];
    return workers[static_cast<int>(which)];
}

void run(Worker* w) {
    for (;;) {
        RecordingJob job;
        {
            // The lock covers only taking the job: it runs unlocked, so others can submit
            // meanwhile and a job may itself queue more.
            std::unique_lock lock(w->mutex);
            w->ready.wait(lock, [&] { return !w->jobs.empty(); });
            job = std::move(w->jobs.front());
            w->jobs.pop_front();
        }
        job();
    }
}

}  // namespace

void start_recording_worker(RecordingWorker which) {
    Worker& w = worker(which);
    std::call_once(w.started, [&] {
        try {
            std::thread thread(run, &w);
            pthread_setname_np(thread.native_handle(),
                               which == RecordingWorker::pack ? "recording-pack" : "recording-cleanup");
            thread.detach();
        } catch (const std::system_error& e) {
            std::fprintf(stderr, "recording worker: %s\n", e.what());
            std::abort();
        }
    });
}

void submit_recording_job(RecordingWorker which, RecordingJob job) {
    start_recording_worker(which);
    Worker& w = worker(which);
    {
        std::lock_guard lock(w.mutex);
        w.jobs.push_back(std::move(job));
    }
    w.ready.notify_one();
}

// Queues a marker job and waits for it. A job must not call this for its own worker, since the
// marker could not run until that job returned.
void wait_for_recording_worker(RecordingWorker which) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    submit_recording_job(which, [done] { done->set_value(); });
    finished.wait();
}

}  // namespace recording_storage
