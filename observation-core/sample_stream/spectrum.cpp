/*
 * Computes the magnitude spectrum of one channel over a time window. The query is checked first,
 * then the window becomes a range of stored frames, which must hold no missing sample. The leading
 * power-of-two count of those samples is scaled, Hann-weighted, transformed and folded to
 * single-sided magnitudes, from which the peak is found. Failures come back as SpectrumError
 * values, and the checks run in a fixed order that decides which error a query with several
 * problems gets. The FFT plans are the only state kept between calls.
 */
#include "observation-core/sample_stream/spectrum.h"

#include <kissfft/kissfft.hh>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "observation-core/sample_stream/timing.h"

namespace sample_stream {
namespace {

constexpr std::uint64_t kMaxTransform = 4096;

std::unexpected<SpectrumError> spectrum_fail(auto v) { return std::unexpected(SpectrumError{std::move(v)}); }

std::uint64_t largest_power_of_two_not_above(std::uint64_t m) {
    if (m == 0) return 0;
    // The count of leading zeros locates the highest set bit: 1000 has 54, so the shift is 9 and
    // the result 512. Zero is handled above because its 64 leading zeros would make the shift
    // negative.
    return std::uint64_t{1} << (63 - std::countl_zero(m));
}

}  // namespace

void forward_fft_in_place(std::vector<std::complex<double>>& data) {
    // A transform of length 0 or 1 leaves its input unchanged, so no plan is needed.
    if (data.size() < 2) return;
    // A plan holds its own scratch buffer, so plans are per thread.
    thread_local std::map<std::size_t, std::unique_ptr<kissfft<double>>> plans;
    // Indexing inserts an empty pointer for a new length, which the next line fills. Entries stay
    // until the thread ends, so memory grows with the number of distinct lengths used.
    auto& plan = plans[data.size()];
    if (!plan) plan = std::make_unique<kissfft<double>>(data.size(), false);
    std::vector<std::complex<double>> out(data.size());
    plan->transform(data.data(), out.data());
    data.swap(out);
}

std::expected<FrameRange, SpectrumError> sample_index_range_for_window(const SampleStreamRecording& recording,
                                                                       std::uint64_t start_us, std::uint64_t end_us) {
    const std::uint64_t first_index = recording.first_sample_index;
    const std::uint64_t count = recording.frame_count();
    // Guards the sum below, whose wrap-around would put the limit under the first index and break
    // the clamp.
    if (count > std::numeric_limits<std::uint64_t>::max() - first_index)
        return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    const std::uint64_t limit = first_index + count;
    const RateScale rate = rate_of(recording.descriptor);
    if (rate.denominator == 0) return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    // A bound whose sample index leaves 64 bits is refused, not clamped: a
    // window the index arithmetic cannot express is no window of the stream.
    const auto lo = rate.first_index_at_or_after(start_us);
    const auto hi = rate.first_index_at_or_after(end_us);
    if (!lo || !hi) return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    // Limits a sample index to the recording and turns it into a stored position. With first index
    // 100 and 50 frames, 90 gives 0, 120 gives 20 and 200 gives 50. A window wholly outside the
    // recording yields equal bounds, an empty range.
    auto clamp = [&](std::uint64_t i) { return std::min(std::max(i, first_index), limit) - first_index; };
    return FrameRange{clamp(*lo), clamp(*hi)};
}

std::expected<std::uint64_t, SpectrumError> spectrum_transform_length(std::uint64_t sample_count,
                                                                      std::optional<std::uint32_t> max_bin_count) {
    std::uint64_t m = sample_count;
    if (max_bin_count) {
        if (*max_bin_count == 0) return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
        // N samples produce N/2 + 1 bins, so c bins allow 2c - 2 samples: c = 100 allows 198,
        // rounded down to 128, which yields 65 bins. Zero is refused above because the subtraction
        // would wrap.
        m = std::min<std::uint64_t>(m, 2 * std::uint64_t{*max_bin_count} - 2);
    }
    m = std::min(m, kMaxTransform);
    return largest_power_of_two_not_above(m);
}

std::vector<double> single_sided_spectrum_magnitudes(std::span<const std::complex<double>> bins, std::uint64_t n,
                                                     double w, std::size_t first, std::size_t end) {
    std::vector<double> out;
    // Without the guard, a reversed range could wrap the unsigned subtraction and request a huge
    // reservation.
    if (end > first) out.reserve(std::min(end, bins.size()) - std::min(first, bins.size()));
    for (std::size_t k = first; k < end && k < bins.size(); ++k) {
        // Weights that sum to zero, as the Hann weights do for two samples, give zero magnitudes
        // instead of a division by zero.
        double m = w > 0 ? std::hypot(bins[k].real(), bins[k].imag()) / w : 0.0;
        // For real input, bin k has a mirror image at n - k that the single-sided form drops, so
        // its share is added here. Bin 0 and, for even n, bin n/2 have no separate mirror and stay
        // as they are.
        if (!(k == 0 || (n % 2 == 0 && k == n / 2))) m = m + m;
        out.push_back(m);
    }
    return out;
}

std::vector<double> windowed_magnitude_spectrum(std::span<const double> values) {
    const std::size_t n = values.size();
    std::vector<std::complex<double>> buffer(n);
    double sum = -0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double w = 1.0;
        // The symmetric Hann window, zero at both ends: n = 4 gives weights 0, 0.75, 0.75, 0. A
        // single value keeps weight 1, since n - 1 would be a zero divisor.
        if (n > 1) w = (1.0 - std::cos(static_cast<double>(i) * 6.283185307179586 / static_cast<double>(n - 1))) * 0.5;
        buffer[i] = {values[i] * w, 0.0};
        sum += w;
    }
    forward_fft_in_place(buffer);
    // Equals the plain sum of weights, apart from rounding when n is not a power of two. Dividing
    // by it undoes the window's attenuation, so a constant input of 3 reads about 3 at bin 0.
    const double divisor = (sum / static_cast<double>(n)) * static_cast<double>(n);
    return single_sided_spectrum_magnitudes(buffer, n, divisor, 0, n / 2 + 1);
}

SpectrumPeak find_spectrum_peak(std::span<const double> magnitudes, double bin_width_hz) {
    const std::size_t m = magnitudes.size();
    if (m == 0) return {};
    double best = magnitudes[0];
    std::size_t index = 0;
    for (std::size_t i = 1; i < m; ++i) {
        // The negated comparison lets a tie move the peak to the later bin: {2, 5, 5} picks index
        // 2. A NaN is also taken, and the value after it then replaces it, so the search restarts
        // there.
        if (!(best > magnitudes[i])) {
            best = magnitudes[i];
            index = i;
        }
    }
    double delta = 0;
    // The first and last bins lack a neighbour on one side, so a peak there keeps offset 0.
    if (index > 0 && index + 1 < m) {
        double sq[3];
        bool usable = true;
        for (int j = 0; j < 3 && usable; ++j) {
            const double v = magnitudes[index - 1 + j];
            if (!std::isfinite(v)) {
                usable = false;
                break;
            }
            const double c = std::max(v, 0.0);
            sq[j] = c * c;
            if (sq[j] == INFINITY) usable = false;
        }
        if (usable) {
            // Fits a parabola through the squared magnitudes of the peak and its neighbours.
            // Squares 1, 4, 2 give d = -5 and an offset of (1 - 2) * 0.5 / -5 = 0.1 bin, so index
            // 10 at 2 Hz per bin reads 20.2 Hz. A nearly flat triple has no usable vertex and
            // leaves the offset at 0.
            const double d = (sq[0] - (sq[1] + sq[1])) + sq[2];
            if (std::isfinite(d) && std::fabs(d) > 2.220446049250313e-16) {
                const double candidate = std::clamp((sq[0] - sq[2]) * 0.5 / d, -0.5, 0.5);
                if (std::isfinite(candidate)) delta = candidate;
            }
        }
    }
    // Only the frequency is interpolated; the magnitude is that of the chosen bin.
    return {bin_width_hz * (static_cast<double>(index) + delta), best};
}

std::optional<std::uint64_t> find_first_missing_sample(const SampleStreamRecording& recording, FrameRange frames,
                                                       std::size_t channel) {
    const bool has_channel = channel < recording.slots.size();
    for (std::uint64_t k = frames.first; k < frames.end; ++k) {
        // The order matters: sample() is reached only when the channel exists. The result counts
        // from frames.first, not from the start of the recording.
        if (!has_channel || (recording.service(k) & kServiceExcludedMask) ||
            !std::isfinite(recording.sample(k, channel).as_f64()))
            return k - frames.first;
    }
    return std::nullopt;
}

std::expected<ChannelSpectrum, SpectrumError> compute_channel_spectrum(const SampleStreamRecording& recording,
                                                                       const ChannelSpectrumQuery& query) {
    if (query.start_us >= query.end_us) return spectrum_fail(SpectrumError::WindowEmpty{query.start_us, query.end_us});
    if (query.max_bin_count && *query.max_bin_count < 2)
        return spectrum_fail(SpectrumError::MaxBinCountTooSmall{*query.max_bin_count, 2});
    const auto& channels = recording.descriptor.channels;
    auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == query.channel_id; });
    if (it == channels.end()) {
        std::vector<std::string> ids;
        ids.reserve(channels.size());
        for (const auto& c : channels) ids.push_back(c.id);
        return spectrum_fail(SpectrumError::ChannelUnknown{query.channel_id, std::move(ids)});
    }
    const std::size_t channel = static_cast<std::size_t>(it - channels.begin());
    const std::uint64_t frames = recording.frame_count();
    if (frames == 0) return spectrum_fail(SpectrumError::WindowOutOfRange{query.start_us, query.end_us, 0, 0});

    const RateScale rate = rate_of(recording.descriptor);
    if (rate.numerator == 0 || frames > std::numeric_limits<std::uint64_t>::max() - recording.first_sample_index)
        return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    // The recorded span is rounded outward to whole microseconds, so a window that touches only a
    // fraction of one at either edge is not rejected as out of range.
    const auto recorded_start = rate.time_floor(recording.first_sample_index);
    const auto recorded_end = rate.time_ceil(recording.first_sample_index + frames);
    if (!recorded_start || !recorded_end) return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    if (query.end_us <= *recorded_start || query.start_us >= *recorded_end)
        return spectrum_fail(
            SpectrumError::WindowOutOfRange{query.start_us, query.end_us, *recorded_start, *recorded_end});

    auto range = sample_index_range_for_window(recording, query.start_us, query.end_us);
    if (!range) return std::unexpected(std::move(range.error()));
    // A window can overlap the recording and still fall between two samples: at 1000 Hz, 100 to
    // 900 us contains none.
    if (range->end <= range->first)
        return spectrum_fail(SpectrumError::ChannelWindowEmpty{query.channel_id, query.start_us, query.end_us});
    // Covers the whole window, including samples the transform will not use. Adding range->first
    // and the recording's first index turns the offset into a sample index.
    if (auto p = find_first_missing_sample(recording, *range, channel))
        return spectrum_fail(SpectrumError::MissingSamples{recording.first_sample_index + range->first + *p});
    const std::uint64_t sample_count = range->end - range->first;
    if (sample_count < 2) return spectrum_fail(SpectrumError::TooFewSamples{2, sample_count});
    auto n = spectrum_transform_length(sample_count, query.max_bin_count);
    if (!n) return std::unexpected(std::move(n.error()));
    if (*n < 2) return spectrum_fail(SpectrumError::TooFewSamples{2, sample_count});

    ChannelSpectrum result;
    // Samples past the transform length are left out and reported: 3000 samples use the first
    // 2048.
    if (*n < sample_count)
        result.diagnostics.push_back(
            {"observation_replay_plorimeth_spectrum_transform_capped",
             "spectrum transform uses " + std::to_string(*n) + " of " + std::to_string(sample_count) + " samples"});
    std::vector<double> values;
    values.reserve(*n);
    const SampleChannelDescriptor& descriptor = channels[channel];
    for (std::uint64_t i = 0; i < *n; ++i) {
        const std::uint64_t k = range->first + i;
        if (k >= frames || channel >= recording.slots.size())
            return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
        const double v = scaled_sample_value(descriptor, recording.sample(k, channel));
        // Repeated after scaling, because the earlier check saw only stored values. This error
        // carries a stored position, whereas MissingSamples carries a sample index.
        if (!std::isfinite(v)) return spectrum_fail(SpectrumError::NonFiniteSample{query.channel_id, k});
        values.push_back(v);
    }
    result.magnitudes = windowed_magnitude_spectrum(values);
    if (rate.denominator == 0) return spectrum_fail(SpectrumError::RuntimeIntegerBounds{});
    result.sample_rate_hz = static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
    // Bin spacing follows the transform length, not the window's sample count: 1024 Hz over 512
    // samples gives 2 Hz.
    result.bin_width_hz = result.sample_rate_hz / static_cast<double>(*n);
    result.nyquist_hz = 0.5 * result.sample_rate_hz;
    const SpectrumPeak peak = find_spectrum_peak(result.magnitudes, result.bin_width_hz);
    result.peak_frequency_hz = peak.frequency_hz;
    result.peak_magnitude = peak.magnitude;
    result.channel_id = query.channel_id;
    // Reports the overlap of query and recording, which can be longer than the stretch transformed
    // when the length was capped.
    result.window_start_us = std::max(query.start_us, *recorded_start);
    result.window_end_us = std::min(query.end_us, *recorded_end);
    result.sample_timing = project_sample_timing(recording.descriptor);
    result.sample_count = sample_count;
    result.transform_sample_count = *n;
    return result;
}

}  // namespace sample_stream
