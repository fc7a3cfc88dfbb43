/*
 * Checks the spectrum code against a direct transform, against magnitudes worked out by hand and
 * against whole recordings. The first tests call the numeric helpers one at a time: windowed
 * transform, single-sided scaling, peak search and transform length. The later ones run
 * compute_channel_spectrum on recordings made by signal, and check which error is reported or what
 * a successful result contains. Times are in microseconds, and at the usual 1000 samples a second
 * one sample index spans 1000 of them.
 */
#include "observation-core/sample_stream/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;

// The same single-sided Hann spectrum with a direct O(N^2) transform.
std::vector<double> reference_spectrum(const std::vector<double>& x) {
    const std::size_t n = x.size();
    // Negative zero is the exact identity of floating-point addition, so the starting value cannot
    // alter the first term, not even its sign.
    double sum = -0.0;
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A single sample gets weight 1, because the general formula would divide by n - 1 = 0.
        w[i] = n == 1 ? 1.0 : (1.0 - std::cos(double(i) * 2 * std::numbers::pi / double(n - 1))) * 0.5;
        sum += w[i];
    }
    std::vector<double> out;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> acc = 0;
        for (std::size_t i = 0; i < n; ++i)
            acc += x[i] * w[i] * std::polar(1.0, -2 * std::numbers::pi * double(k) * double(i) / double(n));
        const double d = (sum / double(n)) * double(n);
        // For n = 2 both Hann weights are 0, so d is 0 and the bins are set to 0 instead of
        // becoming NaN from 0 / 0. The two-sample case below relies on this.
        double m = d > 0 ? std::abs(acc) / d : 0.0;
        // Doubling folds in the energy of the mirrored negative frequencies. Bin 0 has no mirror,
        // nor has the Nyquist bin of an even n: for n = 8 bins 0 and 4 stay as they are, while for
        // n = 7 just bin 0 does.
        if (!(k == 0 || (n % 2 == 0 && k == n / 2))) m *= 2;
        out.push_back(m);
    }
    return out;
}

// Each part is a frequency and an amplitude, with phase 0 at the first sample. The offset is added
// to each sample and so ends up mainly in bin 0.
std::vector<double> sines(std::size_t n, double rate, std::initializer_list<std::pair<double, double>> parts,
                          double offset = 0) {
    std::vector<double> x(n, offset);
    for (std::size_t i = 0; i < n; ++i)
        for (auto [freq, amp] : parts) x[i] += amp * std::sin(2 * std::numbers::pi * freq * double(i) / rate);
    return x;
}

TEST(Spectrum, MatchesReferenceDftOnKnownSines) {
    struct Case {
        std::size_t n;
        std::vector<double> x;
    };
    // 200.5 Hz and 333.3 Hz lie between bins (200.5 * 256 / 1000 is about 51.3), so the comparison
    // also covers energy that leaks into neighbouring bins.
    const Case cases[] = {
        {2, {1, -1}},
        {8, sines(8, 8, {{1, 1}})},
        {256, sines(256, 1000, {{125, 3}, {200.5, 0.5}}, 2)},
        {1024, sines(1024, 1000, {{125, 1}, {333.3, 0.25}})},
    };
    for (const auto& c : cases) {
        const auto got = windowed_magnitude_spectrum(c.x);
        const auto want = reference_spectrum(c.x);
        ASSERT_EQ(got.size(), c.n / 2 + 1);
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "n " << c.n << " bin " << k;
    }
    // A sine at a bin centre comes out at its amplitude, with the peak on that bin.
    const auto m = windowed_magnitude_spectrum(sines(4096, 1000, {{125, 1}}));
    // Bins are 1000 / 4096 Hz apart, so 125 Hz falls on bin 125 * 4096 / 1000 = 512.
    EXPECT_NEAR(m[512], 1.0, 1e-3);
    const auto peak = find_spectrum_peak(m, 1000.0 / 4096);
    EXPECT_NEAR(*peak.frequency_hz, 125.0, 1e-6);
    EXPECT_EQ(*peak.magnitude, m[512]);
}

TEST(Spectrum, SingleSidedMagnitudes) {
    // Each bin has length 4, and dividing by the window sum 4 gives 1, or 2 where the bin is
    // doubled. Length 8 leaves bins 0 and 4 single, while length 7 has no Nyquist bin, so its bin
    // 3 is doubled. A window sum of 0 gives zeros, and the empty bin range 3 to 3 gives an empty
    // list.
    const std::vector<std::complex<double>> bins(5, {0, 4});
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 8, 4, 0, 5), (std::vector<double>{1, 2, 2, 2, 1}));
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 7, 4, 0, 4), (std::vector<double>{1, 2, 2, 2}));
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 8, 0, 0, 5), (std::vector<double>(5, 0.0)));
    EXPECT_TRUE(single_sided_spectrum_magnitudes(bins, 8, 4, 3, 3).empty());
    // The length of a bin's vector is taken without intermediate overflow.
    const std::vector<std::complex<double>> huge(1, {std::ldexp(3.0, 1000), std::ldexp(4.0, 1000)});
    // Squaring 3 * 2^1000 would exceed the range of double, yet the length 5 * 2^1000 is
    // representable. Divided by the same value it gives exactly 1, and bin 0 is not doubled.
    EXPECT_EQ(single_sided_spectrum_magnitudes(huge, 8, std::ldexp(5.0, 1000), 0, 1), (std::vector<double>{1}));
}

TEST(Spectrum, PeakRules) {
    const std::vector<double> flat(5, 0.0);
    EXPECT_EQ(*find_spectrum_peak(flat, 10).frequency_hz, 40.0);  // ties move to the last bin
    // A peak in bin 0 has no left neighbour to interpolate with, so its frequency is exactly that
    // of the bin.
    EXPECT_EQ(*find_spectrum_peak(std::vector<double>{5, 1, 0}, 10).frequency_hz, 0.0);
    EXPECT_FALSE(find_spectrum_peak({}, 10).frequency_hz);
    // The parabola goes through the squared magnitudes, not through 1, 2 and 1.5. It shifts the
    // peak by about 0.13 bins towards the larger neighbour, to roughly 11.32 Hz.
    const auto interpolated = find_spectrum_peak(std::vector<double>{1, 2, 1.5}, 10);
    // alpha 1, beta 4, gamma 2.25: delta = (1 - 2.25) * 0.5 / (1 - 8 + 2.25)
    EXPECT_DOUBLE_EQ(*interpolated.frequency_hz, 10 * (1 + (-1.25 * 0.5) / -4.75));
}

TEST(Spectrum, TransformLength) {
    struct Case {
        std::uint64_t count;
        std::optional<std::uint32_t> bins;
        std::uint64_t n;
    };
    // Without a bin limit the length is a power of two that fits the sample count: 3 gives 2 and
    // 5000 gives 4096. With a limit, the n / 2 + 1 resulting bins must fit it, so a limit of 5
    // gives 8. A limit of 1 gives length 0, whereas a limit of 0 gives no value at all.
    const Case cases[] = {
        {3, std::nullopt, 2}, {4096, std::nullopt, 4096}, {5000, std::nullopt, 4096}, {1000, 2, 2}, {1000, 5, 8},
        {1000, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(*spectrum_transform_length(c.count, c.bins), c.n) << c.count;
    EXPECT_FALSE(spectrum_transform_length(10, 0));
}

// Builds a recording of n frames with channels "a" and "f" at 1000 samples a second. The argument
// first is the absolute index of the first frame, so first = 5 starts the recording at 5000 us. A
// frame callback replaces the default values and must write the frame itself.
SampleStreamRecording signal(std::size_t n, std::uint64_t first = 0,
                             std::function<void(fixture::FrameWriter&, std::size_t)> frame = {}) {
    auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("f", SampleType::F32)}, 1000, 1);
    fixture::FrameWriter w(d);
    for (std::size_t i = 0; i < n; ++i) {
        if (frame)
            frame(w, i);
        else
            w.frame(0, {double(i % 7), 0.5});
    }
    return fixture::recording(d, w.bytes, first);
}

std::string kind_of(const SpectrumError& e) {
    // The names are looked up by variant index, so they must stay in the same order as the
    // alternatives of SpectrumError. A reordering there would still compile and give wrong names
    // here.
    static const char* names[] = {"WindowEmpty",      "ChannelUnknown",     "MaxBinCountTooSmall",
                                  "WindowOutOfRange", "ChannelWindowEmpty", "TooFewSamples",
                                  "MissingSamples",   "NonFiniteSample",    "RuntimeIntegerBounds"};
    return names[e.value.index()];
}

TEST(Spectrum, ComputeChannelSpectrumChecksInOrder) {
    const auto ten = signal(10);      // times 0 .. 9000, recorded end 10000
    const auto late = signal(10, 5);  // recorded 5000 .. 15000
    struct Case {
        const char* name;
        const SampleStreamRecording* rec;
        ChannelSpectrumQuery q;
        std::string kind;
    };
    const auto empty = signal(0);
    // Windows include their start and exclude their end. The late recording begins at 5000, so a
    // window ending there holds nothing, and neither does one starting at its end, 15000. The
    // window 1001 to 1999 falls between samples 1 and 2, and 1000 to 2000 holds sample 1 alone. An
    // empty kind means that the call succeeds.
    const Case cases[] = {
        {"empty window before channel lookup", &ten, {"zz", std::nullopt, 5, 5}, "WindowEmpty"},
        {"bins 1", &ten, {"a", 1, 0, 10000}, "MaxBinCountTooSmall"},
        {"unknown channel", &ten, {"zz", std::nullopt, 0, 10000}, "ChannelUnknown"},
        {"no frames", &empty, {"a", std::nullopt, 0, 10000}, "WindowOutOfRange"},
        {"ends at recorded start", &late, {"a", std::nullopt, 0, 5000}, "WindowOutOfRange"},
        {"starts at recorded end", &late, {"a", std::nullopt, 15000, 16000}, "WindowOutOfRange"},
        {"between two samples", &ten, {"a", std::nullopt, 1001, 1999}, "ChannelWindowEmpty"},
        {"one sample", &ten, {"a", std::nullopt, 1000, 2000}, "TooFewSamples"},
        {"huge window end is clamped", &ten, {"a", std::nullopt, 0, UINT64_MAX}, ""},
    };
    for (const auto& c : cases) {
        auto r = compute_channel_spectrum(*c.rec, c.q);
        EXPECT_EQ(r ? std::string() : kind_of(r.error()), c.kind) << c.name;
    }
    // At (2^64 - 1) samples a second the window's end index leaves 64 bits:
    // refused rather than clamped to the last frame.
    auto fast = fixture::descriptor({fixture::channel("a")}, UINT64_MAX, 1);
    fixture::FrameWriter w(fast);
    for (int i = 0; i < 4; ++i) w.frame(0, {double(i)});
    // At this rate the first index, 2^63, lies at about 500000 us, where the window starts. The
    // window end at 2000000 us would be index 2 * (2^64 - 1), which 64 bits cannot hold.
    const auto wide = fixture::recording(fast, w.bytes, std::uint64_t{1} << 63);
    auto refused = compute_channel_spectrum(wide, {"a", std::nullopt, 500000, 2000000});
    ASSERT_FALSE(refused);
    EXPECT_EQ(kind_of(refused.error()), "RuntimeIntegerBounds");
    EXPECT_EQ(kind_of(sample_index_range_for_window(wide, 500000, 2000000).error()), "RuntimeIntegerBounds");
    // 500000 us corresponds to index (2^64 - 1) / 2, which is not past the first recorded index
    // 2^63. No frame lies before the window end, so the range ends at 0, counted from the first
    // frame.
    EXPECT_EQ(sample_index_range_for_window(wide, 0, 500000)->end, 0u);
    auto none = compute_channel_spectrum(empty, {"a", std::nullopt, 0, 10});
    EXPECT_EQ(none.error().get<SpectrumError::WindowOutOfRange>()->recorded_end_us, 0u);
    auto unknown = compute_channel_spectrum(ten, {"zz", std::nullopt, 0, 10});
    EXPECT_EQ(unknown.error().get<SpectrumError::ChannelUnknown>()->eligible_channel_ids,
              (std::vector<std::string>{"a", "f"}));
}

TEST(Spectrum, CapsClipsAndSampleFaults) {
    const auto late = signal(5000, 5);
    // The window is cut down to what was recorded, from 5 * 1000 to (5 + 5000) * 1000 us. The 4096
    // samples used give 4096 / 2 + 1 = 2049 magnitudes.
    auto r = compute_channel_spectrum(late, {"a", std::nullopt, 0, UINT64_MAX});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->transform_sample_count, 4096u);
    EXPECT_EQ(r->magnitudes.size(), 2049u);
    EXPECT_EQ(r->window_start_us, 5000u);
    EXPECT_EQ(r->window_end_us, 5005000u);
    ASSERT_EQ(r->diagnostics.size(), 1u);
    EXPECT_EQ(r->diagnostics[0].message, "spectrum transform uses 4096 of 5000 samples");
    EXPECT_EQ(r->sample_rate_hz, 1000.0);
    EXPECT_EQ(r->nyquist_hz, 500.0);

    auto three = compute_channel_spectrum(signal(3), {"a", std::nullopt, 0, 3000});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->magnitudes.size(), 2u);
    EXPECT_EQ(three->diagnostics.at(0).message, "spectrum transform uses 2 of 3 samples");
    // The limit of 5 bins decides the length here, not the 4096 available samples: 8 samples
    // already fill 5 bins.
    auto exact = compute_channel_spectrum(signal(4096), {"a", 5, 0, 5000000});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->magnitudes.size(), 5u);

    // An invalid frame beyond the transformed part still fails, by sample index.
    const auto gap = signal(10, 100, [](fixture::FrameWriter& w, std::size_t i) {
        w.frame(i == 8 ? 0x10 : 0, {1, 1});
    });
    // The bin limit of 2 calls for just two samples, yet frame 8 still makes the call fail. The
    // reported index is absolute: 100 + 8 = 108.
    auto missing = compute_channel_spectrum(gap, {"a", 2, 0, UINT64_MAX});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().get<SpectrumError::MissingSamples>()->frame_index, 108u);
    const auto nan = signal(10, 100, [](fixture::FrameWriter& w, std::size_t i) {
        w.frame(0, {1, i == 3 ? NAN : 1.0});
    });
    auto nonfinite = compute_channel_spectrum(nan, {"f", std::nullopt, 0, UINT64_MAX});
    ASSERT_FALSE(nonfinite);
    // A non-finite raw value is already an unusable sample of the window.
    EXPECT_EQ(nonfinite.error().get<SpectrumError::MissingSamples>()->frame_index, 103u);
    auto zero = compute_channel_spectrum(signal(8, 0,
                                                [](fixture::FrameWriter& w, std::size_t) {
                                                    w.frame(0, {0, 0});
                                                }),
                                         {"a", std::nullopt, 0, 8000});
    ASSERT_TRUE(zero);
    // All magnitudes are 0, and a tie goes to the last bin. For 8 samples that is bin 4, at 4 *
    // 125 = 500 Hz, the Nyquist frequency.
    EXPECT_EQ(*zero->peak_frequency_hz, zero->nyquist_hz);
}

}  // namespace
