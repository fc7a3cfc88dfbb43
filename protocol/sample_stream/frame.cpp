/*
 * Ties the frame, admission and diagnostic structs to their JSON keys; a frame reads its metadata,
 * which in turn reads its integrity, and no member has a value rule here.
 */
#include "protocol/sample_stream/frame.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolSampleStreamFrameIntegrity, required("status", &T::status),
                 optional("checksum", &T::checksum));

// An absent source_timestamp_us is left out on writing, while timestamp_us must be present even
// when it is 0.
PLORIMETH_RECORD(ProtocolSampleStreamFrameMetadata, required("sequence", &T::sequence),
                 required("body_len", &T::body_len), required("sample_index", &T::sample_index),
                 required("timestamp_us", &T::timestamp_us),
                 optional("source_timestamp_us", &T::source_timestamp_us, WriteRule::omit_absent),
                 required("service", &T::service), required("quality_flags", &T::quality_flags),
                 required("integrity", &T::integrity));

PLORIMETH_RECORD(ProtocolSampleStreamFrame, required("metadata", &T::metadata), required("body_hex", &T::body_hex));

PLORIMETH_RECORD(ProtocolSampleStreamSinkAdmission, required("storage", &T::storage),
                 required("visualization", &T::visualization));

PLORIMETH_RECORD(ProtocolDiagnostic, required("code", &T::code), required("message", &T::message));
