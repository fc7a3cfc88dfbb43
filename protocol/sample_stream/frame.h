/*
 * Holds plain value records that compare member by member and carry their own codecs. A frame owns
 * its metadata, which owns the integrity record, so copying a frame copies the whole tree. The
 * status enums keep each outcome to a fixed set of names, and their first or neutral value is the
 * default in the records that use them.
 */
#pragma once
// Records that travel with sample-stream frames and sinks: a frame's metadata
// and integrity, the frame of an inspection session (body as hex text), the
// admission of a stream by its sinks, the storage pressure, and the
// diagnostic {code, message} that many answers list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"

PLORIMETH_ENUM(ProtocolSampleStreamFrameIntegrityStatus, not_present, provided, verified, invalid);
PLORIMETH_ENUM(ProtocolSampleStreamSinkAdmissionStatus, not_requested, accepted, rejected, pending);
PLORIMETH_ENUM(ProtocolSampleStreamStoragePressureStatus, ok, pressure, degraded, stopped);

// Status and checksum are separate members, and the type does not tie one to the other; code that
// sets one must see to the other.
struct ProtocolSampleStreamFrameIntegrity {
    ProtocolSampleStreamFrameIntegrityStatus status = ProtocolSampleStreamFrameIntegrityStatus::not_present;
    // Optional, so that a checksum of 0 stays distinct from no checksum.
    std::optional<std::uint64_t> checksum;
    friend bool operator==(const ProtocolSampleStreamFrameIntegrity&,
                           const ProtocolSampleStreamFrameIntegrity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamFrameIntegrity);
};

struct ProtocolSampleStreamFrameMetadata {
    std::uint64_t sequence = 0;
    std::uint64_t body_len = 0;
    std::uint64_t sample_index = 0;
    std::uint64_t timestamp_us = 0;
    // None means that no source time was given; 0 remains an ordinary time.
    std::optional<std::uint64_t> source_timestamp_us;
    std::uint8_t service = 0;
    std::vector<std::string> quality_flags;
    ProtocolSampleStreamFrameIntegrity integrity;
    friend bool operator==(const ProtocolSampleStreamFrameMetadata&,
                           const ProtocolSampleStreamFrameMetadata&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamFrameMetadata);
};

struct ProtocolSampleStreamFrame {
    ProtocolSampleStreamFrameMetadata metadata;
    // Hex text spends two digits on each byte, so a 3-byte body takes 6 digits and this string's
    // size is not the body's byte count.
    std::string body_hex;
    friend bool operator==(const ProtocolSampleStreamFrame&, const ProtocolSampleStreamFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamFrame);
};

// The two sinks are answered separately, so storage may be accepted while visualization is
// rejected.
struct ProtocolSampleStreamSinkAdmission {
    ProtocolSampleStreamSinkAdmissionStatus storage = ProtocolSampleStreamSinkAdmissionStatus::not_requested;
    ProtocolSampleStreamSinkAdmissionStatus visualization = ProtocolSampleStreamSinkAdmissionStatus::not_requested;
    friend bool operator==(const ProtocolSampleStreamSinkAdmission&,
                           const ProtocolSampleStreamSinkAdmission&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamSinkAdmission);
};

struct ProtocolDiagnostic {
    std::string code;
    std::string message;
    friend bool operator==(const ProtocolDiagnostic&, const ProtocolDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDiagnostic);
};
