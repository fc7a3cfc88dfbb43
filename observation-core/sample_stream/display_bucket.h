#pragma once
// Display buckets: one channel's summary over one time bucket (extremes,
// first and last value, count, coverage, quality flags), the accumulator that
// folds samples into one, a pass that folds a recording into a fixed grid of
// buckets, and the pretty JSON form the tile files use.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/recording.h"
#include "protocol/codec/codec.h"
#include "protocol/sample_stream/plot_view_projection.h"

namespace sample_stream {

// The replay answer's tile bucket (ProtocolObservationReplayPlorimethTileBucket)
// has the same members but not the same JSON: the tile files write an absent
// coverage as null, the answer leaves it out. Both forms are fixed (stored
// files and the page read them), so each is its own record.
struct DisplayBucket {
    std::uint64_t bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    std::optional<double> y_min;
    std::optional<double> y_max;
    std::optional<double> y_first;
    std::optional<double> y_last;
    std::uint32_t sample_count = 0;
    std::optional<ProtocolPlorimethBucketCoverage> coverage;
    std::vector<std::string> quality_flags;
    friend bool operator==(const DisplayBucket&, const DisplayBucket&) = default;
    PLORIMETH_CODEC_TYPE(DisplayBucket);
};

struct DisplayBucketChannel {
    std::string channel_id;
    std::vector<DisplayBucket> buckets;
    friend bool operator==(const DisplayBucketChannel&, const DisplayBucketChannel&) = default;
    PLORIMETH_CODEC_TYPE(DisplayBucketChannel);
};

// Folds samples into one bucket without allocating: the flags are kept as
// indexes in the order they were first met, and become texts only at the end.
class DisplayBucketAccumulator {
public:
    // Every frame adds its service flags, also one whose sample is then
    // excluded; an excluded sample leaves the statistics alone and marks an
    // empty bucket missing.
    void add(double value, std::uint8_t service) {
        touched_ = true;
        flags_.add_service(service);
        const bool finite = std::isfinite(value);
        if (!finite) flags_.add_nonfinite();
        if (!finite || (service & kServiceExcludedMask)) {
            if (count_ == 0) coverage_ = ProtocolPlorimethBucketCoverage::missing;
            return;
        }
        if (count_ == 0) {
            min_ = max_ = first_ = value;
        } else {
            if (value < min_) min_ = value;
            if (value > max_) max_ = value;
        }
        last_ = value;
        if (count_ != UINT32_MAX) ++count_;
        coverage_ = ProtocolPlorimethBucketCoverage::representative;
    }
    bool touched() const { return touched_; }
    // The statistics so far, for callers that keep buckets flat rather than
    // as records; the extremes and end values mean something only while the
    // count is not 0.
    double min() const { return min_; }
    double max() const { return max_; }
    double first() const { return first_; }
    double last() const { return last_; }
    std::uint32_t count() const { return count_; }
    ProtocolPlorimethBucketCoverage coverage() const { return coverage_; }
    const QualityFlagOrder& flags() const { return flags_; }
    DisplayBucket finish(std::uint64_t bucket_index, std::uint64_t t_start_us, std::uint64_t t_end_us) const;

private:
    double min_ = 0, max_ = 0, first_ = 0, last_ = 0;
    std::uint32_t count_ = 0;
    ProtocolPlorimethBucketCoverage coverage_ = ProtocolPlorimethBucketCoverage::sparse;
    QualityFlagOrder flags_;
    bool touched_ = false;
};

// A continuous channel's value is its scaled value; a state channel keeps the
// raw state number.
struct ChannelValueReader {
    SampleType type;
    std::uint64_t offset;
    bool scaled;
    double num, den;
    // The scaling reverses the order of values (a negative factor), so the
    // scaled extremes are the raw ones swapped.
    bool decreasing;
    static ChannelValueReader of(const SampleStreamRecording& recording, std::size_t channel);
    double value(const std::uint8_t* frame) const {
        const double raw = SampleValue::load(type, frame + offset).as_f64();
        return scaled ? (num * raw) / den : raw;
    }
};

// One channel's statistics over a run of frames, on the stored (unscaled)
// values, excluded frames left out.
struct RawRunStats {
    double min = 0, max = 0, first = 0, last = 0;
    std::uint32_t count = 0;
};

// The bucket of a run folded on stored values, scaled once here: the scaling
// is monotonic, so the scaled extremes are the extremes scaled (swapped when
// the factor is negative).  A run without samples is a missing bucket.
// Inline, as the raw view projection calls it per channel and bucket.
inline DisplayBucket scaled_bucket(const RawRunStats& s, const ChannelValueReader& reader, std::uint64_t index,
                                   std::uint64_t start, std::uint64_t end, const std::vector<std::string>& flags) {
    DisplayBucket b;
    b.bucket_index = index;
    b.t_start_us = start;
    b.t_end_us = end;
    b.sample_count = s.count;
    b.quality_flags = flags;
    if (s.count == 0) {
        b.coverage = ProtocolPlorimethBucketCoverage::missing;
        return b;
    }
    b.coverage = ProtocolPlorimethBucketCoverage::representative;
    auto f = [&](double raw) { return reader.scaled ? (reader.num * raw) / reader.den : raw; };
    b.y_min = f(reader.decreasing ? s.max : s.min);
    b.y_max = f(reader.decreasing ? s.min : s.max);
    b.y_first = f(s.first);
    b.y_last = f(s.last);
    return b;
}

// Folds every frame of the recording into buckets [b x duration, (b + 1) x
// duration) of each channel; a bucket is produced for every index that some
// frame fell into, in index order.  OffsetOverflow when a sample time or a
// bucket bound leaves 64 bits; a zero duration is refused the same way.
Result<std::vector<DisplayBucketChannel>> fold_recording_into_grid(const SampleStreamRecording& recording,
                                                                   std::uint64_t bucket_duration_us);

// Pretty JSON (the sink decides compact or pretty): ten members per bucket,
// none ever left out.
void write_display_bucket(const DisplayBucket& bucket, codec::Sink& sink);
void write_display_bucket_channel(const DisplayBucketChannel& channel, codec::Sink& sink);

}  // namespace sample_stream
