/*
 * Splits the bytes of a sample-stream session into one length-prefixed descriptor and then
 * fixed-size frames, whatever sizes the pieces have. create() settles the admitted sinks and the
 * limits, push() collects bytes in pending_ and lets admit_header() and then admit_frames()
 * consume them, and finish() takes over the writer to build the outcome. A run of whole frames
 * goes to the tile sidecar, the visualization window and the storage image, as far as each is
 * active. Without a rolling window the stream is cut off at limit_; with one it goes on and the
 * oldest stored frames make room.
 */
#include "observation-core/sample_stream/writer.h"

#include <algorithm>
#include <limits>

#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/wide_arithmetic.h"

namespace sample_stream {
namespace {

using Pressure = ProtocolSampleStreamStoragePressureStatus;
using Status = ProtocolSampleStreamSinkAdmissionStatus;

// Gives an empty optional instead of wrapping. The test subtracts from the maximum, which cannot
// itself overflow: the maximum plus 0 passes, the maximum plus 1 does not.
std::optional<std::uint64_t> checked_add(std::uint64_t a, std::uint64_t b) {
    if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::nullopt;
    return a + b;
}

std::string max_size_message(std::uint64_t limit) {
    // Rounded down but at least 1, so that a limit under 1048576 bytes does not read as 0 MB;
    // 67108864 gives 64.
    const std::uint64_t mb = std::max<std::uint64_t>(1, limit / 1048576);
    return "Reached the maximum recording size of " + std::to_string(mb) + " MB; showing what was recorded.";
}

void remove_front(std::vector<std::uint8_t>& bytes, std::size_t n) {
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

// "My Rec 2!" becomes "my-rec-2-" and, once trimmed, "my-rec-2". Bytes are mapped one by one, so a
// two-byte UTF-8 character gives two dashes, and dashes inside the name are not merged. Different
// names can share an identifier: "a b" and "a-b" both end in "a-b".
std::string promoted_recording_identifier(std::string_view name) {
    std::string slug;
    slug.reserve(name.size());
    for (char c : name) {
        if (c >= '0' && c <= '9')
            slug += c;
        else if (c >= 'a' && c <= 'z')
            slug += c;
        else if (c >= 'A' && c <= 'Z')
            slug += static_cast<char>(c - 'A' + 'a');
        else
            slug += '-';
    }
    const auto first = slug.find_first_not_of('-');
    // A name without digits or ASCII letters leaves no such position, and substr() would throw on
    // npos; the slug is then empty and the result is the bare prefix.
    slug = first == std::string::npos ? std::string() : slug.substr(first, slug.find_last_not_of('-') - first + 1);
    return "sample-stream-recording-" + slug;
}

// If the display is already claimed, the call fails only when no storage was asked for. With
// storage, the visualization slot is marked rejected and the recording goes ahead.
Result<SampleRecordingWriter> SampleRecordingWriter::create(SampleStreamWriterOptions intent,
                                                            std::optional<std::filesystem::path> staging_root,
                                                            bool& visualization_sink_claimed) {
    if (auto r = validate_session_intent(intent); !r) return std::unexpected(std::move(r.error()));
    SampleRecordingWriter w;
    const bool storage = intent.storage.kind != StorageIntent::Kind::none;
    w.admission_.storage.status = storage ? Status::accepted : Status::not_requested;
    if (intent.visualization != VisualizationIntent::none) {
        if (visualization_sink_claimed) {
            if (!storage) return fail(SampleStreamError::VisualizationSinkAlreadyActive{});
            w.admission_.visualization = {Status::rejected, "plorimeth visualization sink is already active"};
        } else {
            // Set after the last check that can return an error, so a refused create() leaves the
            // caller's flag as it was.
            visualization_sink_claimed = true;
            w.admission_.visualization.status = Status::accepted;
        }
    }
    w.limit_ = std::min(intent.max_stream_bytes, kRecordingByteCeiling);
    w.buffer_limit_ = intent.storage_buffer_max_bytes;
    // A rolling window may hold up to limit_ bytes of frames, so a smaller buffer would report an
    // overflow before the window is full. A buffer of 1000 with a limit of 4000 is raised to 4000.
    if (intent.recording_limit_policy == RecordingLimitPolicy::rolling_window)
        w.buffer_limit_ = std::max(w.buffer_limit_, w.limit_);
    if (storage) {
        w.storage_active_ = true;
        // The image exists whenever storage was requested, even after an overflow clears
        // storage_active_.
        w.storage_image_.emplace();
        w.add_command(StorageCommand::Open{std::string(kLastSessionUri)});
    }
    w.intent_ = std::move(intent);
    w.staging_root_ = std::move(staging_root);
    return w;
}

// Pressure can rise but not fall, so a stop stays visible to finish(). Severity is the numeric
// value of the enumerators, which makes their declaration order matter.
void SampleRecordingWriter::raise_pressure(Pressure p) {
    if (static_cast<int>(p) > static_cast<int>(pressure_)) pressure_ = p;
}

// Tests the first byte of each whole frame and ignores a partial one at the end. Without the
// frame_size_ test a size of zero would loop forever.
std::uint64_t SampleRecordingWriter::count_missing(std::span<const std::uint8_t> frames) const {
    std::uint64_t n = 0;
    for (std::size_t at = 0; frame_size_ != 0 && at + frame_size_ <= frames.size(); at += frame_size_)
        if (frames[at] & kServiceExcludedMask) ++n;
    return n;
}

// A piece may end anywhere: both admit steps return success when too few bytes are there, and the
// rest waits in pending_. The header step goes first because admit_frames() does nothing until
// descriptor_ is set.
Result<void> SampleRecordingWriter::push(std::span<const std::uint8_t> piece) {
    if (piece.empty()) return {};
    const std::uint64_t a = accepted_bytes_;
    const auto total = checked_add(a, piece.size());
    if (!total) return fail(SampleStreamError::OffsetOverflow{});
    // Here limit_ bounds the stored window, not the bytes accepted, so a rolling recording does
    // not set limit_reached_.
    if (rolling()) {
        accepted_bytes_ = *total;
        pending_.insert(pending_.end(), piece.begin(), piece.end());
        if (auto r = admit_header(); !r) return r;
        return admit_frames();
    }
    // A push that ends exactly on the limit succeeds; it is the next non-empty piece that fails
    // here.
    if (a >= limit_) {
        limit_reached_ = true;
        raise_pressure(Pressure::stopped);
        return fail(SampleStreamError::StreamExceedsMaxBytes{*total, limit_});
    }
    // With limit_ 100, 90 bytes accepted and a piece of 16, k is 10. Those ten bytes are admitted
    // first and only then does the call fail, reporting 106 against 100, so this error does not
    // mean that the piece was ignored.
    const std::uint64_t k = std::min<std::uint64_t>(limit_ - a, piece.size());
    accepted_bytes_ = a + k;
    pending_.insert(pending_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(k));
    if (auto r = admit_header(); !r) return r;
    if (auto r = admit_frames(); !r) return r;
    if (k < piece.size()) {
        limit_reached_ = true;
        raise_pressure(Pressure::stopped);
        // The partial frame at the cut can never be completed.
        if (descriptor_) pending_.clear();
        return fail(SampleStreamError::StreamExceedsMaxBytes{*total, limit_});
    }
    return {};
}

// Waits for the prefix and the whole descriptor: a length of 20 needs 24 bytes in pending_.
// descriptor_ is set last because its presence is what marks the header as done.
Result<void> SampleRecordingWriter::admit_header() {
    if (descriptor_ || pending_.size() < 4) return {};
    const std::uint64_t d = std::uint64_t{pending_[0]} | (std::uint64_t{pending_[1]} << 8) |
                            (std::uint64_t{pending_[2]} << 16) | (std::uint64_t{pending_[3]} << 24);
    // Tested before waiting for the text, so an oversized length fails on its four bytes instead
    // of making pending_ grow.
    if (d > kDescriptorLengthLimit)
        return fail(SampleStreamError::DescriptorLengthExceedsLimit{d, kDescriptorLengthLimit});
    if (pending_.size() < d + 4) return {};
    const std::string_view text(reinterpret_cast<const char*>(pending_.data() + 4), d);
    auto descriptor = parse_sample_stream_descriptor_text(text);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    auto size = sample_stream_frame_size(*descriptor);
    if (!size) return std::unexpected(std::move(size.error()));
    if (rolling() && limit_ < *size) return fail(SampleStreamError::RecordingLimitBelowFrameSize{limit_, *size});
    // Both must be known before storage_append(): in rolling mode it trims at once, and needs them
    // to tell the header from the frames while descriptor_ is still empty.
    descriptor_len_ = d;
    frame_size_ = *size;
    const std::span<const std::uint8_t> header(pending_.data(), d + 4);
    if (storage_active_) {
        if (auto r = storage_append(header, false); !r) return r;
        // Tested again because storage_append() can stop storage and still return success; Abort
        // is then already queued and no Header follows it.
        if (storage_active_) add_command(StorageCommand::Header{{header.begin(), header.end()}});
    }
    remove_front(pending_, d + 4);
    // Follows the admission rather than storage_active_, so the sidecar starts even if the header
    // has just overflowed the storage buffer.
    if (admission_.storage.status == Status::accepted) sidecar_ = TileSidecar::start(*descriptor, staging_root_);
    descriptor_ = std::move(*descriptor);
    return {};
}

// Takes whole frames only: with a frame size of 12 and 30 bytes pending, k is 2, c is 24 and 6
// bytes stay for the next push. run points into pending_, so remove_front() has to come after its
// last use.
Result<void> SampleRecordingWriter::admit_frames() {
    if (!descriptor_ || pending_.size() < frame_size_) return {};
    const std::uint64_t m = frame_size_;
    const std::uint64_t k = pending_.size() / m;
    const std::uint64_t c = k * m;
    const std::uint64_t f = next_frame_index_;
    const std::span<const std::uint8_t> run(pending_.data(), c);
    // Runs before the index or a sink changes, so a refused run reaches none of them.
    if (auto r = check_frame_run(run, m, f); !r) return r;
    const auto next = checked_add(f, k);
    if (!next) return fail(SampleStreamError::OffsetOverflow{});
    next_frame_index_ = *next;
    if (sidecar_.running()) {
        // Offered in blocks the sidecar admits, so that a long run does not
        // stop it with a block overflow.
        for (std::uint64_t at = 0; at < k; at += kSidecarBlockMaxFrames) {
            const std::uint64_t n = std::min<std::uint64_t>(kSidecarBlockMaxFrames, k - at);
            auto frames = decode_sample_frames(run.subspan(at * m, n * m), descriptor_->channels, f + at);
            if (frames) sidecar_.offer_frame_block(f + at, *frames);
        }
    }
    if (admission_.visualization.status == Status::accepted &&
        intent_.visualization == VisualizationIntent::plorimeth) {
        // Bounded by the recording limit: the request's byte count alone could
        // ask for far more memory than any recording may hold.
        const std::uint64_t capacity = m * std::max<std::uint64_t>(1, limit_ / m);
        visualization_window_.insert(visualization_window_.end(), run.begin(), run.end());
        if (visualization_window_.size() > capacity) {
            const std::uint64_t excess = visualization_window_.size() - capacity;
            // Rounded up to whole frames so that the window still begins on a frame boundary.
            remove_front(visualization_window_, ((excess + m - 1) / m) * m);
        }
    }
    if (storage_active_) {
        if (auto r = storage_append(run, true); !r) return r;
        // Rolling frames may yet be dropped, so they are not queued here; finish() queues one
        // command with those that are left.
        if (storage_active_ && !rolling()) add_command(StorageCommand::Frames{{run.begin(), run.end()}, f, k});
    }
    remove_front(pending_, c);
    return {};
}

// The strict policy makes the overflow an error for the caller. Otherwise only storage ends: the
// result is a success and the other sinks go on, which is why callers look at storage_active_
// afterwards.
Result<void> SampleRecordingWriter::storage_overflow() {
    if (intent_.storage_overflow == StorageOverflowPolicy::strict_lossless)
        return fail(SampleStreamError::RecordingBufferOverflow{storage_buffered_bytes_, buffer_limit_});
    storage_active_ = false;
    add_command(StorageCommand::Abort{"storage buffer overflow"});
    raise_pressure(Pressure::stopped);
    return {};
}

// Removes the oldest frames, just behind the header, until the rest fits. Only frame bytes count
// against the limit: a limit of 100 and a frame size of 12 give a budget of 8, so an image with 11
// frames loses 3.
Result<void> SampleRecordingWriter::trim_rolling_window() {
    if (!descriptor_ && frame_size_ == 0) return {};
    if (limit_ < frame_size_) return fail(SampleStreamError::RecordingLimitBelowFrameSize{limit_, frame_size_});
    auto& image = *storage_image_;
    const std::uint64_t header = descriptor_len_ + 4;
    if (image.size() < header) {
        storage_buffered_bytes_ = 0;
        return {};
    }
    const std::uint64_t payload = image.size() - header;
    if (payload % frame_size_ != 0) return fail(SampleStreamError::PartialFrame{payload, frame_size_});
    const std::uint64_t budget = limit_ / frame_size_;
    const std::uint64_t frames = payload / frame_size_;
    if (frames > budget) {
        const std::uint64_t excess = frames - budget;
        const auto dropped = checked_add(rolling_dropped_frames_, excess);
        if (!dropped) return fail(SampleStreamError::OffsetOverflow{});
        // Has to come before the erase, while the frames can still be read; missing_frames_ then
        // covers just the retained ones.
        missing_frames_ -= count_missing({image.data() + header, excess * frame_size_});
        image.erase(image.begin() + static_cast<std::ptrdiff_t>(header),
                    image.begin() + static_cast<std::ptrdiff_t>(header + excess * frame_size_));
        rolling_dropped_frames_ = *dropped;
        rolling_overwrote_ = true;
    }
    storage_buffered_bytes_ = image.size() - header;
    return {};
}

// Without a rolling window the size is tested before copying, so a piece that overflows stays out
// of the image although storage_buffered_bytes_ already includes it. With one, the piece goes in
// first and trimming makes room.
Result<void> SampleRecordingWriter::storage_append(std::span<const std::uint8_t> piece, bool frames) {
    // True from three quarters of the buffer, such as 750 of 1000 bytes. The products are formed
    // in 128 bits so that neither can wrap.
    auto at_threshold = [&] { return u128{storage_buffered_bytes_} * 4 >= u128{buffer_limit_} * 3; };
    if (!rolling()) {
        const auto buffered = checked_add(storage_buffered_bytes_, piece.size());
        if (!buffered) return fail(SampleStreamError::OffsetOverflow{});
        storage_buffered_bytes_ = *buffered;
        if (storage_buffered_bytes_ > buffer_limit_) return storage_overflow();
        if (at_threshold()) raise_pressure(Pressure::pressure);
        storage_image_->insert(storage_image_->end(), piece.begin(), piece.end());
        if (frames) missing_frames_ += count_missing(piece);
        return {};
    }
    storage_image_->insert(storage_image_->end(), piece.begin(), piece.end());
    // Counted before trimming, which subtracts the frames it drops; the other way round, the
    // unsigned counter could go below zero.
    if (frames) missing_frames_ += count_missing(piece);
    if (auto r = trim_rolling_window(); !r) return r;
    if (storage_buffered_bytes_ > buffer_limit_) return storage_overflow();
    if (at_threshold()) raise_pressure(Pressure::pressure);
    return {};
}

// The result points into storage_image_ and is valid only while the image is neither changed nor
// destroyed.
Result<std::span<const std::uint8_t>> SampleRecordingWriter::stored_frames_view() const {
    if (!descriptor_) return fail(SampleStreamError::MissingDescriptorLengthPrefix{});
    if (!pending_.empty()) return fail(SampleStreamError::PartialFrame{pending_.size(), frame_size_});
    if (admission_.storage.status != Status::accepted)
        return fail(
            SampleStreamError::InvalidSessionIntent{"sample-stream storage intent is required for artifact writing"});
    if (pressure_ == Pressure::stopped && !(limit_reached_ && !rolling()))
        return fail(SampleStreamError::InvalidSessionIntent{"sample-stream storage is stopped"});
    if (!storage_image_)
        return fail(SampleStreamError::InvalidSessionIntent{"sample-stream storage bytes are unavailable"});
    const std::uint64_t header = descriptor_len_ + 4;
    if (storage_image_->size() < header)
        return fail(SampleStreamError::DescriptorTruncated{header, storage_image_->size()});
    const std::span<const std::uint8_t> frames(storage_image_->data() + header, storage_image_->size() - header);
    if (frames.size() % frame_size_ != 0) return fail(SampleStreamError::PartialFrame{frames.size(), frame_size_});
    return frames;
}

// Fails if the stream ended before its descriptor was complete or inside a frame. A recording cut
// at the limit can still finish, since push() has discarded its partial frame.
Result<SampleRecordingOutcome> SampleRecordingWriter::finish(SampleRecordingWriter w) {
    if (!w.descriptor_) return fail(SampleStreamError::MissingDescriptorLengthPrefix{});
    if (!w.pending_.empty()) return fail(SampleStreamError::PartialFrame{w.pending_.size(), w.frame_size_});
    const std::uint64_t header = w.descriptor_len_ + 4;
    std::uint64_t retained = 0;
    if (w.storage_image_ && w.storage_image_->size() >= header) {
        const std::uint64_t payload = w.storage_image_->size() - header;
        if (payload % w.frame_size_ != 0) return fail(SampleStreamError::PartialFrame{payload, w.frame_size_});
        retained = payload / w.frame_size_;
    }
    SampleRecordingOutcome out;
    if (retained > 0) {
        const RateScale rate = rate_of(*w.descriptor_);
        // With 5 frames dropped and 10 retained, the window runs from position 5 up to 15.
        // Rounding the start down and the end up keeps the retained frames inside the extent.
        const auto last = checked_add(w.rolling_dropped_frames_, retained);
        const auto start = rate.time_floor(w.rolling_dropped_frames_);
        const auto end = last ? rate.time_ceil(*last) : std::nullopt;
        if (!start || !end) return fail(SampleStreamError::OffsetOverflow{});
        out.retained_window = ProtocolPlorimethTimeExtent{*start, *end};
    }
    // Queued ahead of Finish; the number of dropped frames is also the index of the first one
    // left.
    if (w.storage_active_ && w.rolling()) {
        auto view = w.stored_frames_view();
        if (!view) return std::unexpected(std::move(view.error()));
        w.add_command(StorageCommand::Frames{{view->begin(), view->end()}, w.rolling_dropped_frames_, retained});
    }
    if (w.storage_active_) {
        std::optional<std::uint64_t> total;
        if (w.storage_image_) total = w.storage_image_->size();
        w.add_command(StorageCommand::Finish{total});
    }
    out.descriptor = *w.descriptor_;
    out.frames_in_visualization_window = w.visualization_window_.size() / w.frame_size_;
    w.visualization_window_ = {};

    StorageStatus& status = out.storage_status;
    switch (w.pressure_) {
        case Pressure::ok: break;
        case Pressure::pressure: status.message = "storage writer pressure is high; live display continues"; break;
        case Pressure::degraded: status.message = "storage cannot keep up; live display continues"; break;
        case Pressure::stopped:
            status.message = !w.rolling() && w.limit_reached_ ? max_size_message(w.limit_)
                                                              : "storage cannot keep up; live display continues";
            break;
    }
    status.storage_buffered_bytes = w.storage_buffered_bytes_;
    status.buffer_limit_bytes = w.buffer_limit_;
    status.limit_reached = w.limit_reached_;
    status.bytes_available = w.storage_image_ && !w.storage_image_->empty() && w.pressure_ != Pressure::stopped;
    status.pressure = w.pressure_;

    // A stop withholds the promotion, including the stop that push() raises at the byte limit.
    if (w.intent_.storage.kind == StorageIntent::Kind::promote_on_complete && w.pressure_ != Pressure::stopped) {
        const std::string& name = w.intent_.storage.name;
        out.promotion =
            PromotionIdentity{name, promoted_recording_identifier(name), "artifact://sample-streams/" + name};
    }
    if (w.missing_frames_ > 0)
        out.warnings.push_back({"sample_stream_missing_samples", std::to_string(w.missing_frames_) +
                                                                     " sample positions in the retained recording "
                                                                     "have unavailable values"});
    if (!w.rolling() && w.limit_reached_)
        out.warnings.push_back({"sample_stream_max_stream_bytes_reached", max_size_message(w.limit_)});
    if (w.rolling_overwrote_)
        out.warnings.push_back({"sample_stream_rolling_window_overwriting",
                                "sample-stream rolling recording window is overwriting older samples"});

    auto sidecar = w.sidecar_.finalize(w.next_frame_index_, *w.descriptor_);
    if (!sidecar) return std::unexpected(std::move(sidecar.error()));
    out.tile_sidecar = std::move(*sidecar);
    // The staged tiles are not published from here: a published sidecar names
    // the catalog artifact, its content and descriptor revisions, and a
    // recording that has just finished is not in any catalog yet.  Sidecars
    // reach the replay inside recording packages; the staged copy is only
    // scratch and is removed, whatever the removal reports.
    if (out.tile_sidecar && out.tile_sidecar->staging_directory) {
        std::error_code ec;
        std::filesystem::remove_all(*out.tile_sidecar->staging_directory, ec);
        out.tile_sidecar->staging_directory.reset();
    }
    out.storage_commands = std::move(w.storage_commands_);
    out.storage_image = std::move(w.storage_image_);
    out.admission = w.admission_;
    out.frames_admitted = w.next_frame_index_;
    out.frames_dropped = w.rolling_dropped_frames_;
    out.frames_retained = retained;
    return out;
}

}  // namespace sample_stream
