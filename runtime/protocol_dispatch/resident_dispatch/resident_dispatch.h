#pragma once
// The resident-session dispatcher: one case per request variant, answering
// from the resident runtime, the optional presentation host and
// connection-authority runtime, the panel and the stream inspection
// handlers.  It keeps nothing between calls and takes no lock of its own;
// every read it makes of the resident runtime is over before it reads the
// connection-authority state, so it never holds the two at once in the
// other order (runtime lock first, authority lock second).
//
// No caller identity reaches it: whoever can hand it a request is trusted
// with every answer, which is safe only while no door outside the process
// leads here.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "protocol/common/operation_kind.h"
#include "runtime/resident/resident_dispatch_context.h"

// Only this folder's .cpp opens the envelopes; here they are only named.
struct ProtocolRequestPayload;
struct ProtocolResponsePayload;
struct ProtocolEventCursor;
struct ProtocolFailure;

// A page holds at most this many events when the cursor asks for none.
inline constexpr std::uint32_t kDefaultEventQueryLimit = 256;
// ... and never more than this, whatever the cursor asks for.
inline constexpr std::uint32_t kMaxEventQueryLimit = 1024;

// A validation error of a built-in text, the panel's project-scope failure or
// a resident host's refusal, in the owned form the panel gives them.
using ResidentDispatchResult = std::expected<ProtocolResponsePayload, ResidentErrorPair>;

// The answer, failures included, or the error pair of a handler, unchanged.
// `kind` is the caller's name for the request; it is used only in the
// unsupported-operation failure.  `client_context` is consumed by
// `refresh_projection` alone.
ResidentDispatchResult dispatch_resident_session_request(const ResidentDispatchContext& context,
                                                         ProtocolOperationKind kind,
                                                         std::optional<ClientContext> client_context,
                                                         ProtocolRequestPayload request);

// "no command result for command <id>"
ProtocolFailure command_result_not_found_failure(std::string_view command_id);

ProtocolResponsePayload answer_get_command_result(const ResidentRuntime& runtime, std::string_view command_id);
// Every matching event, whatever `max_events` says.
ProtocolResponsePayload answer_poll_events(const ResidentRuntime& runtime, const ProtocolEventCursor& cursor);
// One page of at most `max_events` (256 when absent, 1024 at most); 0 fails.
ProtocolResponsePayload answer_query_events(const ResidentRuntime& runtime, ProtocolEventCursor cursor);
ResidentDispatchResult answer_runtime_health(const ResidentRuntime& runtime);
ResidentDispatchResult answer_refresh_projection(const ResidentDispatchContext& context,
                                                 std::optional<std::string> projection_id,
                                                 std::optional<ClientContext> client_context);
ProtocolResponsePayload collect_presentation_catalog_objects(const ResidentPresentationHost* host);
