#pragma once
// Small valid documents shared by the stored-record tests.

namespace stored_test {

inline constexpr const char* kManifest =
    R"({"artifact_id":"artifact-1","capture_id":"capture-1","artifact_kind":"SampleStream",)"
    R"("format_id":"runtime.sample_stream","format_version":2,)"
    R"("descriptor_ref":{"descriptor_summary":"s"},)"
    R"("payload_summary":{"unit_vocabulary":"frames","unit_count":3,"byte_count":12,"derived_json_sidecar_stored":false},)"
    R"("publication_state":"Finalized","retention_class":"Pinned","integrity_status":"NotChecked",)"
    R"("diagnostics":[],"correlation_refs":[]})";

inline constexpr const char* kCapture =
    R"({"capture_id":"capture-1","sequence":1,"prepared_artifact_count":1,"finalized_artifact_count":1,)"
    R"("rejected_artifact_count":0,"aborted_artifact_count":0,"finalized_payload_bytes":12,)"
    R"("pressure_rejection_count":0})";

inline constexpr const char* kPublication =
    R"({"record_id":"r","session_id":"s","ordering_token":"1","record_kind":"lifecycle",)"
    R"("payload":{"lifecycle":{"session_id":"s","state":"running","terminal_reason":null}}})";

}  // namespace stored_test
