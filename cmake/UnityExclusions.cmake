# Sources compiled alone rather than in a batch (PLORIMETH_UNITY_BUILD):
# each defines, in its unnamed namespace, a name that another source of its
# library or test program defines differently, and one batch cannot hold both.
set_source_files_properties(
    observation-core/sample_stream/tile_sidecar.cpp
    observation-core/stream_artifact/sample_stream_index.cpp
  DIRECTORY observation-core PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(
    protocol/observation/adapter_catalog.cpp
    protocol/observation/adapter_control_state.cpp
    protocol/replay/live_projection.cpp
    protocol/replay/observation_problem.cpp
    protocol/replay/producer_ingestion_answers.cpp
  DIRECTORY protocol PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(
    runtime/connection_authority_derivation/binding_resolution.cpp
    runtime/connection_authority_derivation/readiness.cpp
    runtime/connection_authority_derivation/refresh_permission.cpp
    runtime/protocol_dispatch/observation_replay/dispatch/replay_dispatch.cpp
    runtime/protocol_dispatch/observation_replay/projection/tiles_view.cpp
    runtime/protocol_dispatch/observation_replay/segment_replay.cpp
    runtime/protocol_dispatch/observation_replay/tiles_sidecar.cpp
  DIRECTORY runtime PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(
    tests/core/projection/workflow_run_projection_state_test.cpp
    tests/core/projection/workflow_run_queries_test.cpp
    tests/observation-core/event_stream/timeline_query_test.cpp
    tests/observation-core/recording_storage/path_safety_test.cpp
    tests/observation-core/recording_storage/working_copy_test.cpp
    tests/observation-core/sample_stream/wide_arithmetic_test.cpp
    tests/observation-core/stream_artifact/sample_stream_index_test.cpp
    tests/plorimeth-replay-viewer/viewer/panel_request_routes_test.cpp
    tests/protocol/connection_authority/saved_selection_fields_test.cpp
    tests/protocol/connection_authority/snapshot_text_test.cpp
    tests/protocol/control_plane/debug_test.cpp
    tests/protocol/envelope/interaction_records_test.cpp
    tests/protocol/envelope/panel_answers_test.cpp
    tests/protocol/envelope/panel_channel_cards_test.cpp
    tests/protocol/envelope/panel_connection_test.cpp
    tests/protocol/envelope/panel_control_event_test.cpp
    tests/protocol/envelope/panel_controls_test.cpp
    tests/protocol/envelope/panel_display_surface_test.cpp
    tests/protocol/envelope/panel_evidence_test.cpp
    tests/protocol/envelope/panel_hardware_readiness_test.cpp
    tests/protocol/envelope/panel_run_results_test.cpp
    tests/protocol/envelope/panel_settings_surface_test.cpp
    tests/protocol/envelope/panel_setup_bootstrap_test.cpp
    tests/protocol/envelope/panel_setup_readiness_test.cpp
    tests/protocol/envelope/panel_state_answers_test.cpp
    tests/protocol/envelope/panel_state_test.cpp
    tests/protocol/envelope/panel_workflow_blocks_test.cpp
    tests/protocol/envelope/projection_envelope_test.cpp
    tests/protocol/observation/adapter_requests_test.cpp
    tests/protocol/observation/unit_enumerations_test.cpp
    tests/protocol/replay/live_projection_test.cpp
    tests/protocol/replay/producer_ingestion_requests_test.cpp
    tests/protocol/sample_stream/timeline_mapping_test.cpp
    tests/runtime/connection_authority_derivation/lease_fence_test.cpp
    tests/runtime/connection_authority_derivation/receipts_test.cpp
    tests/runtime/connection_authority_derivation/refresh_permission_test.cpp
    tests/runtime/protocol_dispatch/observation_replay/dispatch/replay_dispatch_test.cpp
    tests/runtime/protocol_dispatch/observation_replay/reads/raster_prefix_test.cpp
    tests/runtime/protocol_dispatch/observation_replay/reads/sample_frame_at_cursor_test.cpp
    tests/runtime/protocol_dispatch/observation_replay/segment_replay_test.cpp
    tests/runtime/protocol_dispatch/panel/panel_concurrency_test.cpp
    tests/runtime/protocol_dispatch/panel/panel_journal_test.cpp
    tests/runtime/protocol_dispatch/panel/panel_last_run_test.cpp
    tests/runtime/protocol_dispatch/resident_dispatch/resident_dispatch_concurrency_test.cpp
    tests/runtime/protocol_dispatch/stream_inspection/stream_inspection_test.cpp
    tests/tools/sample_recordings/sample_recordings_test.cpp
  DIRECTORY tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The request and answer envelopes' members are each about as much code as a
# whole batch (that is why they have files of their own): together in one
# batch they made the build's longest compile, and its largest in memory.
set_source_files_properties(
    protocol/envelope/request_payload.cpp
    protocol/envelope/request_payload_assign.cpp
    protocol/envelope/request_payload_compare.cpp
    protocol/envelope/request_payload_copy.cpp
    protocol/envelope/request_payload_lifetime.cpp
    protocol/envelope/response_payload.cpp
    protocol/envelope/response_payload_lifetime.cpp
  DIRECTORY protocol PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Test sources that take a large part of a batch's time on their own (the
# resident dispatcher's tests alone take about half a minute): compiled
# beside three others, each made one of the build's longest compiles.
set_source_files_properties(
    tests/protocol/replay/replay_enumerations_test.cpp
    tests/runtime/protocol_dispatch/panel/panel_surface_test.cpp
    tests/runtime/protocol_dispatch/resident_dispatch/resident_dispatch_test.cpp
  DIRECTORY tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
