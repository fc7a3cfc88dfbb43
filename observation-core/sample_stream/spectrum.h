#pragma once
// Magnitude spectrum of one channel over a time window: the first
// power-of-two count of the window's samples (at most 4096), Hann window,
// forward FFT, single-sided linear magnitudes, peak by parabolic
// interpolation.  Also the conversion of a microsecond window into a range
// of stored frames, which the sample-state timeline shares.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"

namespace sample_stream {

struct ChannelSpectrumQuery {
    std::string channel_id;
    std::optional<std::uint32_t> max_bin_count;
    std::uint64_t start_us = 0;  // inclusive
    std::uint64_t end_us = 0;    // exclusive
};

struct ChannelSpectrum {
    std::string channel_id;
    std::uint64_t window_start_us = 0;
    std::uint64_t window_end_us = 0;
    double sample_rate_hz = 0;
    ProtocolSampleStreamProjectedTiming sample_timing;
    std::uint64_t sample_count = 0;
    std::uint64_t transform_sample_count = 0;
    std::string window_function = "hann";
    std::string scaling = "linear_magnitude_single_sided";
    double bin_width_hz = 0;
    std::vector<double> magnitudes;
    std::optional<double> peak_frequency_hz;
    std::optional<double> peak_magnitude;
    double nyquist_hz = 0;
    std::vector<ProtocolDiagnostic> diagnostics;
};

struct SpectrumError {
    struct WindowEmpty {
        std::uint64_t start_us, end_us;
    };
    struct ChannelUnknown {
        std::string channel_id;
        std::vector<std::string> eligible_channel_ids;
    };
    struct MaxBinCountTooSmall {
        std::uint32_t max_bin_count, minimum;
    };
    struct WindowOutOfRange {
        std::uint64_t start_us, end_us, recorded_start_us, recorded_end_us;
    };
    struct ChannelWindowEmpty {
        std::string channel_id;
        std::uint64_t start_us, end_us;
    };
    struct TooFewSamples {
        std::uint64_t minimum, actual;
    };
    struct MissingSamples {
        std::uint64_t frame_index;
    };  // a sample index
    struct NonFiniteSample {
        std::string channel_id;
        std::uint64_t frame_index;
    };  // a stored-frame position
    struct RuntimeIntegerBounds {};
    std::variant<WindowEmpty, ChannelUnknown, MaxBinCountTooSmall, WindowOutOfRange, ChannelWindowEmpty, TooFewSamples,
                 MissingSamples, NonFiniteSample, RuntimeIntegerBounds>
        value;
    template <class V> const V* get() const { return std::get_if<V>(&value); }
};

template <class T> using SpectrumResult = std::expected<T, SpectrumError>;

std::expected<ChannelSpectrum, SpectrumError> compute_channel_spectrum(const SampleStreamRecording& recording,
                                                                       const ChannelSpectrumQuery& query);

struct FrameRange {
    std::uint64_t first = 0;  // stored-frame positions [first, end)
    std::uint64_t end = 0;
    friend bool operator==(const FrameRange&, const FrameRange&) = default;
};
// The stored frames whose sample times lie in [start_us, end_us), clamped to
// the recording's frames.  A bound whose sample index leaves 64 bits is
// refused (RuntimeIntegerBounds), not clamped.
std::expected<FrameRange, SpectrumError> sample_index_range_for_window(const SampleStreamRecording& recording,
                                                                       std::uint64_t start_us, std::uint64_t end_us);

// N: the largest power of two not above min(sample_count, 2c - 2, 4096).
std::expected<std::uint64_t, SpectrumError> spectrum_transform_length(std::uint64_t sample_count,
                                                                      std::optional<std::uint32_t> max_bin_count);
// The single-sided magnitudes of bins [first, end): |X_k| / W, doubled except
// at 0 and, for even N, at N/2; 0 when W <= 0.
std::vector<double> single_sided_spectrum_magnitudes(std::span<const std::complex<double>> bins, std::uint64_t n,
                                                     double w, std::size_t first, std::size_t end);
std::vector<double> windowed_magnitude_spectrum(std::span<const double> values);
struct SpectrumPeak {
    std::optional<double> frequency_hz;
    std::optional<double> magnitude;
};
SpectrumPeak find_spectrum_peak(std::span<const double> magnitudes, double bin_width_hz);
// Position of the first frame of [first, end) that is invalid, a gap, lacks
// the channel or holds a non-finite value.
std::optional<std::uint64_t> find_first_missing_sample(const SampleStreamRecording& recording, FrameRange frames,
                                                       std::size_t channel);

// The unnormalised forward DFT of `data` in place, any length; plans are made
// once per length and kept per thread.
void forward_fft_in_place(std::vector<std::complex<double>>& data);

}  // namespace sample_stream
