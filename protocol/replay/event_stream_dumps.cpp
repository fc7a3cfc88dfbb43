#include "protocol/replay/event_stream_dumps.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolEventStreamInspectionSession, required("descriptor", &T::descriptor),
                 defaulted("behavior_timeline", &T::behavior_timeline), required("chunks", &T::chunks));

PLORIMETH_RECORD(ProtocolEventStreamDumpBounds,
                 defaulted("record_count_limit", &T::record_count_limit, WriteRule::omit_absent),
                 defaulted("start_timestamp", &T::start_timestamp, WriteRule::omit_absent),
                 defaulted("end_timestamp", &T::end_timestamp, WriteRule::omit_absent),
                 defaulted("start_chunk_sequence", &T::start_chunk_sequence, WriteRule::omit_absent),
                 defaulted("end_chunk_sequence", &T::end_chunk_sequence, WriteRule::omit_absent),
                 defaulted("event_kind_indexes", &T::event_kind_indexes, WriteRule::omit_empty),
                 defaulted("source_indexes", &T::source_indexes, WriteRule::omit_empty),
                 defaulted("byte_limit", &T::byte_limit, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolEventStreamInspectRequest, required("session", &T::session));

PLORIMETH_RECORD(ProtocolEventStreamDumpRequest, required("session", &T::session), required("bounds", &T::bounds));

PLORIMETH_RECORD(ProtocolEventStreamArtifactInspectRequest, required("artifact", &T::artifact));

PLORIMETH_RECORD(ProtocolEventStreamArtifactDumpRequest, required("artifact", &T::artifact),
                 required("bounds", &T::bounds));

PLORIMETH_RECORD(ProtocolEventStreamDumpEvent, required("timestamp", &T::timestamp),
                 required("event_kind_id", &T::event_kind_id), required("event_kind_index", &T::event_kind_index),
                 optional("source_id", &T::source_id), optional("source_index", &T::source_index),
                 required("event_flag_ids", &T::event_flag_ids), required("event_flag_indexes", &T::event_flag_indexes),
                 required("payload_hex", &T::payload_hex));

PLORIMETH_RECORD(ProtocolEventStreamDump, required("descriptor", &T::descriptor), required("bounds", &T::bounds),
                 required("chunk_metadata", &T::chunk_metadata), required("events", &T::events),
                 required("truncated", &T::truncated));

PLORIMETH_RECORD(ProtocolEventStreamSinkAdmission, required("storage", &T::storage),
                 required("visualization", &T::visualization));

PLORIMETH_RECORD(ProtocolEventStreamLossSignal, required("code", &T::code),
                 optional("event_count", &T::event_count, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolEventStreamEventFlagCount, required("event_flag_id", &T::event_flag_id),
                 required("event_count", &T::event_count));

PLORIMETH_RECORD(ProtocolEventStreamSessionSummary, required("sink_admission", &T::sink_admission),
                 required("accepted_event_count", &T::accepted_event_count), required("chunk_count", &T::chunk_count),
                 required("retained_event_count", &T::retained_event_count),
                 required("retained_chunk_count", &T::retained_chunk_count),
                 required("dropped_event_count", &T::dropped_event_count),
                 required("filtered_event_count", &T::filtered_event_count),
                 required("overwritten_event_count", &T::overwritten_event_count),
                 required("recording_limit_policy", &T::recording_limit_policy),
                 optional("effective_recording_limit_bytes", &T::effective_recording_limit_bytes,
                          WriteRule::omit_absent),
                 required("loss_signals", &T::loss_signals),
                 required("producer_event_flag_counts", &T::producer_event_flag_counts),
                 required("diagnostics", &T::diagnostics));
