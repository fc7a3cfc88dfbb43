// route-harness: sends a sequence of requests through the viewer's protocol
// worker and router, exactly as the web view does but without a window, and
// prints each answer.
//
//   route-harness [--library DIR] [--input PATH]... [--verify] [--test-stage TEXT] [REQUESTS]
//
// REQUESTS (standard input when absent or "-") holds one request per line:
// METHOD URI [BODY-FILE]; blank lines and lines starting with "#" are
// skipped. The URI may be "viewer://app/inputs" or just "/inputs". Without
// --library the library folder is the one the viewer itself would use. One
// replay session serves the whole sequence.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "plorimeth-replay-viewer/startup/startup.h"
#include "plorimeth-replay-viewer/viewer/files.h"
#include "plorimeth-replay-viewer/viewer/worker.h"

namespace {

int usage() {
    std::cerr << "usage: route-harness [--library DIR] [--input PATH]... [--verify] [--test-stage TEXT] [REQUESTS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path library_folder;
    std::vector<std::filesystem::path> inputs;
    bool self_test = false;
    std::string test_stage;
    std::string requests_path = "-";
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
    for (std::size_t i = 0; i < responses.size(); ++i) {
        const viewer::ViewerResponse& response = responses[i];
        std::cout << "=== " << labels[i] << "\nstatus: " << response.status << "\n";
        for (const auto& [name, value] : response.headers) std::cout << name << ": " << value << "\n";
        std::cout << "body-length: " << response.body.size() << "\n\n";
        std::cout.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
        std::cout << "\n";
    }
    return 0;
}
