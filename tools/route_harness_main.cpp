// route-harness: sends a sequence of requests through the viewer's protocol
// worker and router, exactly as the web view does but without a window, and
// prints each answer.
//
//   route-harness [--library DIR] [--input PATH]... [--verify] [--test-stage TEXT] [REQUESTS]
//   route-harness [--library DIR] [--input PATH]... [--verify] [--test-stage TEXT] --serve
//
// REQUESTS (standard input when absent or "-") holds one request per line:
// METHOD URI [BODY-FILE]; blank lines and lines starting with "#" are
// skipped. The URI may be "viewer://app/inputs" or just "/inputs". Without
// --library the library folder is the one the viewer itself would use. One
// replay session serves the whole sequence.
//
// With --serve the requests come one at a time on standard input, each as a
// line "METHOD URI BODY-LENGTH" followed by that many body bytes, and each is
// answered (in the format below) as soon as the worker has served it, so a
// caller can hold a conversation with one worker as a web view does.

#include <cstdio>
#include <future>
#include <thread>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "plorimeth-replay-viewer/common/files.h"
#include "plorimeth-replay-viewer/startup/startup.h"
#include "plorimeth-replay-viewer/viewer/worker.h"

namespace {

void print_response(const std::string& label, const viewer::ViewerResponse& response) {
    std::cout << "=== " << label << "\nstatus: " << response.status << "\n";
    for (const auto& [name, value] : response.headers) std::cout << name << ": " << value << "\n";
    std::cout << "body-length: " << response.body.size() << "\n\n";
    std::cout.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
    std::cout << "\n";
}

// One worker for the whole conversation; standard input closing ends it.
int serve_interactively(viewer::WorkerContext context, viewer::RequestSender sender) {
    std::thread worker(viewer::run_protocol_worker, std::move(context));
    int status = 0;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        viewer::ViewerRequest request;
        std::size_t length = 0;
        if (!(words >> request.method >> request.uri >> length)) {
            std::cerr << "route-harness: a request line needs a method, a URI and a body length: " << line << "\n";
            status = 2;
            break;
        }
        request.body.resize(length);
        if (length > 0 && !std::cin.read(request.body.data(), static_cast<std::streamsize>(length))) {
            std::cerr << "route-harness: the body of " << request.method << " " << request.uri << " ended early\n";
            status = 2;
            break;
        }
        const std::string label = request.method + " " + request.uri;
        std::promise<viewer::ViewerResponse> answered;
        std::future<viewer::ViewerResponse> answer = answered.get_future();
        viewer::forward_protocol_request(sender, std::move(request),
                                         [answered = std::move(answered)](viewer::ViewerResponse response) mutable {
                                             answered.set_value(std::move(response));
                                         });
        print_response(label, answer.get());
        std::cout.flush();
    }
    sender.send(viewer::WorkerMessage{viewer::StopWorker{}});
    worker.join();
    return status;
}

int usage() {
    std::cerr << "usage: route-harness [--library DIR] [--input PATH]... [--verify] [--test-stage TEXT] [REQUESTS | "
                 "--serve]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path library_folder;
    std::vector<std::filesystem::path> inputs;
    bool self_test = false;
    std::string test_stage;
    std::string requests_path = "-";
    bool interactive = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--library" && has_value) {
            library_folder = std::filesystem::absolute(argv[++i]);
        } else if (argument == "--input" && has_value) {
            inputs.emplace_back(argv[++i]);
        } else if (argument == "--verify") {
            self_test = true;
        } else if (argument == "--test-stage" && has_value) {
            test_stage = argv[++i];
        } else if (argument == "--serve") {
            interactive = true;
        } else if (!argument.starts_with("--") || argument == "-") {
            requests_path = argument;
        } else {
            return usage();
        }
    }
    if (library_folder.empty()) {
        viewer::ProcessStart start = viewer::read_process_start(argc, argv);
        auto values = viewer::compute_startup_values(start.executable_path, {}, start.environment);
        if (!values) {
            viewer::report_startup_failure(values.error(), stderr);
            return 1;
        }
        library_folder = values->library_folder;
    }

    if (interactive) {
        viewer::RequestChannel channel = viewer::make_request_channel();
        return serve_interactively(
            viewer::WorkerContext{std::move(channel.receiver), test_stage, inputs, library_folder, self_test},
            std::move(channel.sender));
    }

    std::string script;
    if (requests_path == "-") {
        std::ostringstream text;
        text << std::cin.rdbuf();
        script = text.str();
    } else {
        auto text = viewer::read_whole_file(requests_path);
        if (!text) {
            std::cerr << "route-harness: " << requests_path << ": " << text.error() << "\n";
            return 1;
        }
        script = std::move(*text);
    }

    std::vector<viewer::ViewerRequest> requests;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        viewer::ViewerRequest request;
        std::string body_file;
        if (!(words >> request.method) || request.method.starts_with('#')) continue;
        if (!(words >> request.uri)) {
            std::cerr << "route-harness: a request needs a method and a URI: " << line << "\n";
            return 2;
        }
        if (words >> body_file) {
            auto body = viewer::read_whole_file(body_file);
            if (!body) {
                std::cerr << "route-harness: " << body_file << ": " << body.error() << "\n";
                return 1;
            }
            request.body = std::move(*body);
        }
        requests.push_back(std::move(request));
    }

    std::vector<std::string> labels;
    for (const viewer::ViewerRequest& request : requests) labels.push_back(request.method + " " + request.uri);
    const std::vector<viewer::ViewerResponse> responses =
        viewer::serve_request_sequence(test_stage, inputs, library_folder, self_test, std::move(requests));
    for (std::size_t i = 0; i < responses.size(); ++i) print_response(labels[i], responses[i]);
    return 0;
}
