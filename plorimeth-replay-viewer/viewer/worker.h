#pragma once
// The request channel and the protocol worker. The web view's protocol
// handler only hands each request to the channel; the one worker thread
// serves them one at a time in arrival order and owns the replay session.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plorimeth-replay-viewer/common/request.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"

namespace viewer {

struct ProtocolRequest {
    ViewerRequest request;
    Responder responder;
};
struct StopWorker {};

struct WorkerMessage {
    std::variant<ProtocolRequest, StopWorker> value;
};

namespace detail {
struct ChannelState;
}

// A sending end; copies are further senders. The channel closes when the
// last sender is gone.
class RequestSender {
public:
    explicit RequestSender(std::shared_ptr<detail::ChannelState> state);
    RequestSender(const RequestSender& other);
    RequestSender(RequestSender&& other) noexcept;
    RequestSender& operator=(RequestSender other) noexcept;
    ~RequestSender();

    // False when the receiver has ended; the message is then released.
    bool send(WorkerMessage message) const;

private:
    std::shared_ptr<detail::ChannelState> state_;
};

// The one receiving end. Releasing it releases every message still queued.
class RequestReceiver {
public:
    explicit RequestReceiver(std::shared_ptr<detail::ChannelState> state);
    RequestReceiver(RequestReceiver&& other) noexcept = default;
    RequestReceiver& operator=(RequestReceiver&& other) noexcept;
    ~RequestReceiver();

    // The next message, waiting as long as needed; nothing once every sender is gone.
    std::optional<WorkerMessage> receive();

private:
    void close();
    std::shared_ptr<detail::ChannelState> state_;
};

struct RequestChannel {
    RequestSender sender;
    RequestReceiver receiver;
};
// Unbounded, first in first out, any number of senders, one receiver.
RequestChannel make_request_channel();

// What the worker thread owns; moved into it when it starts.
struct WorkerContext {
    RequestReceiver receiver;
    std::string test_stage;
    std::vector<std::filesystem::path> inputs;
    std::filesystem::path library_folder;
    bool self_test = false;
    // Called on the worker's thread with its new replay session, before the
    // first request: how a test holds the session's folder remover.
    std::function<void(ReplaySession&)> session_started = nullptr;
};

// The web view's handler for the protocol: queues the request with its
// responder. After the worker has ended both are released unanswered.
void forward_protocol_request(const RequestSender& sender, ViewerRequest request, Responder responder);

// The worker thread's body; returns on a stop item or when the channel closes.
void run_protocol_worker(WorkerContext context);

// The URI's path without its query, not percent-decoded, every leading "/"
// removed. A URI with a scheme and an empty path names "/".
std::string route_path_of_uri(std::string_view uri);

// Starts a worker on its own thread, sends it every request in order and
// waits for each answer: the same road a web view's requests take, with one
// replay session for the whole sequence.
std::vector<ViewerResponse> serve_request_sequence(std::string test_stage, std::vector<std::filesystem::path> inputs,
                                                   std::filesystem::path library_folder, bool self_test,
                                                   std::vector<ViewerRequest> requests);

}  // namespace viewer
