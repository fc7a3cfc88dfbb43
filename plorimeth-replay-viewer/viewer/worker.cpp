#include "plorimeth-replay-viewer/viewer/worker.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <new>
#include <thread>

#include "plorimeth-replay-viewer/library/temp_entries.h"
#include "plorimeth-replay-viewer/viewer/router.h"

namespace viewer {

namespace detail {
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<WorkerMessage> queue;
    std::size_t senders = 0;
    bool receiver_open = true;
};
}  // namespace detail

RequestSender::RequestSender(std::shared_ptr<detail::ChannelState> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
}

RequestSender::RequestSender(const RequestSender& other) : RequestSender(other.state_) {}

RequestSender::RequestSender(RequestSender&& other) noexcept : state_(std::move(other.state_)) {}

RequestSender& RequestSender::operator=(RequestSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
}

RequestSender::~RequestSender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (--state_->senders == 0) state_->ready.notify_all();
}

bool RequestSender::send(WorkerMessage message) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_open) {
            state_->queue.push_back(std::move(message));
            state_->ready.notify_one();
            return true;
        }
    }
    // `message` is released here, outside the lock, with its responder.
    return false;
}

RequestReceiver::RequestReceiver(std::shared_ptr<detail::ChannelState> state) : state_(std::move(state)) {}

RequestReceiver& RequestReceiver::operator=(RequestReceiver&& other) noexcept {
    if (this != &other) {
        close();
        state_ = std::move(other.state_);
    }
    return *this;
}

RequestReceiver::~RequestReceiver() { close(); }

void RequestReceiver::close() {
    if (!state_) return;
    std::deque<WorkerMessage> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->receiver_open = false;
        dropped.swap(state_->queue);
    }
    state_.reset();
}

std::optional<WorkerMessage> RequestReceiver::receive() {
    std::unique_lock lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    if (state_->queue.empty()) return std::nullopt;
    WorkerMessage message = std::move(state_->queue.front());
    state_->queue.pop_front();
    return message;
}

RequestChannel make_request_channel() {
    auto state = std::make_shared<detail::ChannelState>();
    return RequestChannel{RequestSender(state), RequestReceiver(state)};
}

void forward_protocol_request(const RequestSender& sender, ViewerRequest request, Responder responder) {
    sender.send(WorkerMessage{ProtocolRequest{std::move(request), std::move(responder)}});
}

std::string route_path_of_uri(std::string_view uri) {
    std::string_view rest = uri;
    bool has_scheme = false;
    if (const std::size_t colon = rest.find(':');
        colon != std::string_view::npos && colon > 0 && rest.find_first_of("/?#") > colon) {
        has_scheme = true;
        rest.remove_prefix(colon + 1);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            rest.remove_prefix(std::min(rest.find_first_of("/?#"), rest.size()));
        }
    }
    std::string_view path = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    if (path.empty() && has_scheme) path = "/";
    while (path.starts_with('/')) path.remove_prefix(1);
    return std::string(path);
}

namespace {

// A failure inside a route answers that one request and leaves the worker
// serving: the page sees a 400, standard error gets one line.
ViewerResponse serve_one(WorkerContext& context, ReplaySession& replay, ViewerRequest& request) {
    const std::string path = route_path_of_uri(request.uri);
    std::string failure;
    try {
        RouteContext route{path,           context.self_test, context.test_stage,
                           context.inputs, request,           context.library_folder,
                           replay,         &request.body};
        return make_viewer_response(route_viewer_request(route));
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown failure";
    }
    std::fprintf(stderr, "plorimeth-replay: %s /%s failed: %s\n", request.method.c_str(), path.c_str(),
                 failure.c_str());
    return make_viewer_response(route_error("The viewer could not answer this request: " + failure));
}

// A recording posted whole, or a view answer of many megabytes: once it is
// freed, the allocator would otherwise keep its pages, and the viewer would
// hold the size of the last file opened for as long as it runs.
constexpr std::size_t kLargeExchangeBytes = std::size_t{1} << 20;

}  // namespace

void run_protocol_worker(WorkerContext context) {
    // Before the first request, so that nothing this run makes is mistaken
    // for a leftover of a run that was killed.
    remove_crash_leftovers(context.library_folder, sessions_folder_of(context.library_folder));
    ReplaySession replay;
    if (context.session_started) context.session_started(replay);
    for (;;) {
        std::size_t moved_bytes = 0;
        {
            std::optional<WorkerMessage> message = context.receiver.receive();
            auto* item = message ? std::get_if<ProtocolRequest>(&message->value) : nullptr;
            if (item == nullptr) break;
            moved_bytes = item->request.body.size();
            ViewerResponse response = serve_one(context, replay, item->request);
            moved_bytes += response.body.size();
            item->responder(std::move(response));
        }
        if (moved_bytes >= kLargeExchangeBytes) release_free_memory();
    }
    // The open replay (and its session folder) goes before the rest of the
    // context; releasing `replay` then waits until the folders of the
    // sessions it replaced are gone too, so a closed viewer leaves none.
    replay.open.reset();
}

std::vector<ViewerResponse> serve_request_sequence(std::string test_stage, std::vector<std::filesystem::path> inputs,
                                                   std::filesystem::path library_folder, bool self_test,
                                                   std::vector<ViewerRequest> requests) {
    RequestChannel channel = make_request_channel();
    std::thread worker(run_protocol_worker, WorkerContext{std::move(channel.receiver), std::move(test_stage),
                                                          std::move(inputs), std::move(library_folder), self_test});
    std::vector<ViewerResponse> responses;
    for (ViewerRequest& request : requests) {
        std::promise<ViewerResponse> answered;
        std::future<ViewerResponse> answer = answered.get_future();
        // A responder dropped unanswered breaks the promise instead of hanging.
        forward_protocol_request(channel.sender, std::move(request),
                                 [answered = std::move(answered)](ViewerResponse response) mutable {
                                     answered.set_value(std::move(response));
                                 });
        responses.push_back(answer.get());
    }
    channel.sender.send(WorkerMessage{StopWorker{}});
    worker.join();
    return responses;
}

}  // namespace viewer
