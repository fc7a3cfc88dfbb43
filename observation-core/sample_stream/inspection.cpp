#include "observation-core/sample_stream/inspection.h"

#include <limits>
#include <type_traits>
#include <variant>

#include "protocol/codec/sink.h"

namespace sample_stream {
namespace {

using Status = ProtocolSampleStreamFrameIntegrityStatus;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct PreparedImage {
    SampleStreamDescriptor descriptor;
    std::uint64_t frame_size = 0;
    std::vector<std::uint8_t> image;
};

// Steps shared by both admissions: the runtime descriptor, the frame size
// check, and the image prefix with the projected descriptor text.
Result<PreparedImage> prepare_image(const ProtocolSampleStreamDescriptor& protocol, std::uint64_t frame_bytes_hint) {
    auto descriptor = convert_sample_stream_descriptor_from_protocol(protocol);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    if (auto r = validate_sample_stream_descriptor(*descriptor); !r) return std::unexpected(std::move(r.error()));
    auto m = frame_size_of_channels(descriptor->channels);
    if (!m) return std::unexpected(std::move(m.error()));
    if (protocol.frame_size_bytes != *m)
        return fail(SampleStreamError::ProtocolAdmissionFrameMetadataMismatch{"descriptor.frame_size_bytes", *m,
                                                                              protocol.frame_size_bytes});
    auto projected = project_sample_stream_descriptor(*descriptor);
    if (!projected) return std::unexpected(std::move(projected.error()));
    std::string text;
    write_protocol_sample_stream_descriptor(*projected, text);
    if (text.size() > 0xFFFFFFFFull)
        return fail(SampleStreamError::DescriptorLengthExceedsLimit{text.size(), 0xFFFFFFFFull});
    PreparedImage p{std::move(*descriptor), *m, {}};
    p.image.reserve(4 + text.size() + frame_bytes_hint);
    const auto n = static_cast<std::uint32_t>(text.size());
    for (int k = 0; k < 4; ++k) p.image.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    p.image.insert(p.image.end(), text.begin(), text.end());
    return p;
}

Result<AdmittedSampleStreamSession> finish_admission(
    PreparedImage prepared, AdmittedFrameMetadata metadata,
    const std::optional<ProtocolSampleStreamInspectionIntent>& intent) {
    const std::vector<std::uint8_t>& image = prepared.image;
    bool claimed = false;
    auto writer = SampleRecordingWriter::create(sample_stream_writer_options_from_intent(intent, image.size()),
                                                std::nullopt, claimed);
    if (!writer) return std::unexpected(std::move(writer.error()));
    if (auto r = writer->push(image); !r) return std::unexpected(std::move(r.error()));
    auto outcome = SampleRecordingWriter::finish(std::move(*writer));
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    auto recording = parse_stored_sample_recording(image, image.size(), kDescriptorLengthLimit);
    if (!recording) return std::unexpected(std::move(recording.error()));
    metadata.frame_size = recording->frame_size;
    return AdmittedSampleStreamSession{std::move(*recording), std::move(*outcome), std::move(metadata), image.size()};
}

bool within(std::uint64_t v, const std::optional<std::uint64_t>& lo, const std::optional<std::uint64_t>& hi) {
    return (!lo || *lo <= v) && (!hi || v <= *hi);
}

bool has_any_bound(const SampleStreamDumpBounds& b) {
    return b.frame_count_limit || b.start_sample_index || b.end_sample_index || b.start_timestamp_us ||
           b.end_timestamp_us || b.start_frame_sequence || b.end_frame_sequence || !b.channel_ids.empty() ||
           b.byte_limit;
}

using FrameAt = std::function<SampleFrame(std::uint64_t)>;
using MetadataAt = std::function<ProtocolSampleStreamFrameMetadata(std::uint64_t)>;

Result<SampleStreamDump> dump_frames(const SampleStreamRecording& recording, std::uint64_t count,
                                     const FrameAt& frame_at, const MetadataAt& metadata_at,
                                     SampleStreamDumpBounds bounds) {
    const auto& channels = recording.descriptor.channels;
    std::vector<std::size_t> positions;
    if (bounds.channel_ids.empty()) {
        for (std::size_t i = 0; i < channels.size(); ++i) positions.push_back(i);
    } else {
        auto selected = select_sample_channels(channels, bounds.channel_ids);
        if (!selected) return std::unexpected(std::move(selected.error()));
        positions = std::move(*selected);
    }
    const std::uint64_t cap = bounds.frame_count_limit && *bounds.frame_count_limit < kDumpFrameCap
                                  ? *bounds.frame_count_limit
                                  : kDumpFrameCap;
    SampleStreamDump dump;
    std::uint64_t total = 0;
    std::string text;
    for (std::uint64_t i = 0; i < count; ++i) {
        ProtocolSampleStreamFrameMetadata meta = metadata_at(i);
        if (!within(meta.sample_index, bounds.start_sample_index, bounds.end_sample_index) ||
            !within(meta.timestamp_us, bounds.start_timestamp_us, bounds.end_timestamp_us) ||
            !within(meta.sequence, bounds.start_frame_sequence, bounds.end_frame_sequence))
            continue;
        if (dump.frames.size() >= cap) {
            dump.truncated = true;
            break;
        }
        const SampleFrame frame = frame_at(i);
        SampleFrameReadout readout;
        readout.sequence = meta.sequence;
        readout.sample_index = i;
        readout.timestamp_us = meta.timestamp_us;
        readout.source_timestamp_us = meta.source_timestamp_us;
        readout.service = frame.service;
        readout.quality_flags = meta.quality_flags;
        auto samples = read_sample_channel_values(frame, channels, positions);
        if (!samples) return std::unexpected(std::move(samples.error()));
        readout.samples = std::move(*samples);
        text.clear();
        write_sample_frame_readout(readout, text);
        const std::uint64_t size = text.size();
        const std::uint64_t next = total > std::numeric_limits<std::uint64_t>::max() - size
                                       ? std::numeric_limits<std::uint64_t>::max()
                                       : total + size;
        if (bounds.byte_limit && next > *bounds.byte_limit) {
            dump.truncated = true;
            break;
        }
        total = next;
        dump.frames.push_back(std::move(readout));
        dump.frame_metadata.push_back(std::move(meta));
    }
    auto projected = project_sample_stream_descriptor(recording.descriptor);
    if (!projected) return std::unexpected(std::move(projected.error()));
    dump.descriptor = std::move(*projected);
    dump.bounds = std::move(bounds);
    return dump;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, SampleHexError> decode_frame_hex(std::string_view text) {
    if (text.size() % 2 != 0) return std::unexpected(SampleHexError{SampleHexError::OddLength{text.size()}});
    std::vector<std::uint8_t> out(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_digit(text[i]);
        if (hi < 0) return std::unexpected(SampleHexError{SampleHexError::NonHexCharacter{i}});
        const int lo = hex_digit(text[i + 1]);
        if (lo < 0) return std::unexpected(SampleHexError{SampleHexError::NonHexCharacter{i + 1}});
        out[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

ProtocolSampleStreamFrameMetadata AdmittedFrameMetadata::at(const SampleStreamRecording& recording,
                                                            std::uint64_t i) const {
    ProtocolSampleStreamFrameMetadata m;
    m.sequence = i;
    m.body_len = frame_size;
    m.sample_index = i;
    m.timestamp_us = *rate_of(recording.descriptor).time_floor(recording.first_sample_index + i);
    m.service = recording.service(i);
    append_service_quality_flags(m.quality_flags, m.service);
    if (i < checksums.size() && checksums[i]) {
        m.integrity = {Status::provided, checksums[i]};
    } else {
        m.integrity = {Status::not_present, std::nullopt};
    }
    return m;
}

std::vector<ProtocolSampleStreamFrameMetadata> AdmittedSampleStreamSession::frame_metadata() const {
    std::vector<ProtocolSampleStreamFrameMetadata> out;
    out.reserve(recording.frame_count());
    for (std::uint64_t i = 0; i < recording.frame_count(); ++i) out.push_back(metadata.at(recording, i));
    return out;
}

SampleStreamWriterOptions sample_stream_writer_options_from_intent(
    const std::optional<ProtocolSampleStreamInspectionIntent>& intent, std::uint64_t image_length) {
    SampleStreamWriterOptions o;
    if (intent) {
        o.visualization = intent->visualization == ProtocolSampleStreamVisualizationIntent::plorimeth
                              ? VisualizationIntent::plorimeth
                              : VisualizationIntent::none;
        std::visit(
            [&](const auto& storage) {
                using S = std::decay_t<decltype(storage)>;
                if constexpr (std::is_same_v<S, ProtocolSampleStreamStorageIntentTemporary>) {
                    o.storage = {StorageIntent::Kind::temporary, {}};
                } else if constexpr (std::is_same_v<S, ProtocolSampleStreamStorageIntentPromoteOnComplete>) {
                    o.storage = {StorageIntent::Kind::promote_on_complete, storage.name};
                } else {
                    o.storage = {StorageIntent::Kind::none, {}};
                }
            },
            intent->storage.value);
        o.storage_overflow = intent->storage_overflow == ProtocolSampleStreamStorageOverflowPolicy::strict_lossless
                                 ? StorageOverflowPolicy::strict_lossless
                                 : StorageOverflowPolicy::best_effort_live_first;
        o.recording_limit_policy =
            intent->recording_limit_policy == ProtocolSampleStreamRecordingLimitPolicy::rolling_window
                ? RecordingLimitPolicy::rolling_window
                : RecordingLimitPolicy::stop_at_limit;
        o.max_stream_bytes = intent->max_stream_bytes;
        o.storage_buffer_max_bytes = intent->storage_buffer_max_bytes;
        return o;
    }
    o.visualization = VisualizationIntent::none;
    o.storage = {StorageIntent::Kind::none, {}};
    o.storage_overflow = StorageOverflowPolicy::best_effort_live_first;
    o.recording_limit_policy = RecordingLimitPolicy::stop_at_limit;
    o.max_stream_bytes = image_length == 0 ? 1 : image_length;
    o.storage_buffer_max_bytes = kDefaultStorageBufferBytes;
    return o;
}

Result<AdmittedSampleStreamSession> admit_sample_stream_inspection_session(
    const ProtocolSampleStreamInspectionSession& session) {
    std::uint64_t hint = 0;
    for (const auto& f : session.frames) hint += f.body_hex.size() / 2;
    auto prepared = prepare_image(session.descriptor, hint);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    const std::uint64_t m = prepared->frame_size;
    const RateScale rate = rate_of(prepared->descriptor);
    AdmittedFrameMetadata metadata;
    for (std::uint64_t i = 0; i < session.frames.size(); ++i) {
        const auto& frame = session.frames[i];
        auto body = decode_frame_hex(frame.body_hex);
        if (!body) return fail(SampleStreamError::ProtocolAdmissionInvalidHex{body.error()});
        const auto& meta = frame.metadata;
        if (meta.sequence != i)
            return fail(SampleStreamError::ProtocolAdmissionFrameSequenceMismatch{i, meta.sequence});
        const std::uint64_t n = body->size();
        if (meta.body_len != n) return fail(SampleStreamError::ProtocolAdmissionBodyLengthMismatch{meta.body_len, n});
        if (n != m) return fail(SampleStreamError::PartialFrame{n, m});
        auto decoded = decode_sample_frame_body(prepared->descriptor.channels, i, *body);
        if (!decoded) return std::unexpected(std::move(decoded.error()));
        const auto t = rate.time_floor(i);
        if (!t) return fail(SampleStreamError::OffsetOverflow{});
        auto mismatch = [](const char* field, std::uint64_t expected, std::uint64_t actual) {
            return fail(SampleStreamError::ProtocolAdmissionFrameMetadataMismatch{field, expected, actual});
        };
        if (meta.sample_index != i) return mismatch("sample_index", i, meta.sample_index);
        if (meta.timestamp_us != *t) return mismatch("timestamp_us", *t, meta.timestamp_us);
        if (meta.service != decoded->service) return mismatch("service", decoded->service, meta.service);
        prepared->image.insert(prepared->image.end(), body->begin(), body->end());
        if (meta.integrity.checksum) {
            metadata.checksums.resize(session.frames.size());
            metadata.checksums[i] = meta.integrity.checksum;
        }
    }
    return finish_admission(std::move(*prepared), std::move(metadata), session.intent);
}

Result<AdmittedSampleStreamSession> admit_sample_stream_frame_bytes(const ProtocolSampleStreamDescriptor& descriptor,
                                                                    std::span<const std::uint8_t> frames) {
    auto prepared = prepare_image(descriptor, frames.size());
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    const std::uint64_t m = prepared->frame_size;
    if (frames.size() % m != 0) return fail(SampleStreamError::PartialFrame{frames.size(), m});
    if (auto r = check_frame_run(frames, m, 0); !r) return std::unexpected(std::move(r.error()));
    // Every frame needs a time, as the request path checks frame by frame.
    if (!frames.empty() && !rate_of(prepared->descriptor).time_floor(frames.size() / m - 1))
        return fail(SampleStreamError::OffsetOverflow{});
    prepared->image.insert(prepared->image.end(), frames.begin(), frames.end());
    return finish_admission(std::move(*prepared), AdmittedFrameMetadata{}, std::nullopt);
}

Result<SampleStreamDump> build_sample_stream_dump(const AdmittedSampleStreamSession& session,
                                                  SampleStreamDumpBounds bounds) {
    if (!has_any_bound(bounds)) return fail(SampleStreamError::DumpBoundsRequired{});
    const auto& rec = session.recording;
    return dump_frames(
        rec, rec.frame_count(), [&](std::uint64_t i) { return rec.frame(i); },
        [&](std::uint64_t i) { return session.metadata.at(rec, i); }, std::move(bounds));
}

Result<SampleStreamDump> dump_sample_stream_frames(const SampleStreamRecording& recording,
                                                   std::span<const SampleFrame> frames,
                                                   std::span<const ProtocolSampleStreamFrameMetadata> metadata,
                                                   SampleStreamDumpBounds bounds) {
    if (!has_any_bound(bounds)) return fail(SampleStreamError::DumpBoundsRequired{});
    if (frames.size() != metadata.size())
        return fail(SampleStreamError::ProtocolProjectionFailed{
            "sample-stream dump frame metadata length does not match decoded frames"});
    return dump_frames(
        recording, frames.size(), [&](std::uint64_t i) { return frames[i]; },
        [&](std::uint64_t i) { return metadata[i]; }, std::move(bounds));
}

void write_sample_frame_readout(const SampleFrameReadout& r, std::string& out) {
    codec::TextSink sink(out);
    sink.begin_object();
    sink.key("sequence");
    sink.u64(r.sequence);
    sink.key("sample_index");
    sink.u64(r.sample_index);
    sink.key("timestamp_us");
    sink.u64(r.timestamp_us);
    if (r.source_timestamp_us) {
        sink.key("source_timestamp_us");
        sink.u64(*r.source_timestamp_us);
    }
    sink.key("service");
    sink.u64(r.service);
    sink.key("quality_flags");
    sink.begin_array();
    for (const auto& f : r.quality_flags) sink.string(f);
    sink.end_array();
    sink.key("samples");
    sink.begin_array();
    for (const auto& s : r.samples) {
        sink.begin_object();
        sink.key("channel_id");
        sink.string(s.channel_id);
        sink.key("raw_value");
        if (s.kind == SampleChannelReading::Kind::Integer)
            sink.i64(s.integer);
        else
            sink.f64(s.number);  // a non-finite value has no JSON number: null
        sink.end_object();
    }
    sink.end_array();
    sink.end_object();
}

}  // namespace sample_stream
