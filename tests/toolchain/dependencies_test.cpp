// Recordings are zip packages with compressed, checksummed, spectrally
// analysed and VPx-coded streams. These checks exercise each third-party
// library through plorimeth_observation_core's link interface, so a library
// that is missing, mislinked or the wrong build fails here with a clear name.
#include <openssl/evp.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kissfft/kissfft.hh"

namespace {

TEST(Dependencies, ZlibRoundTripsAndChecksums) {
    const std::string text(4096, 'a');
    // compressBound gives the worst-case size for this input, so compress cannot fail for lack of
    // room.
    uLongf packed_size = compressBound(text.size());
    std::vector<Bytef> packed(packed_size);
    // packed_size goes in as the buffer's capacity and comes back as the length written. The
    // vector keeps its full size, so later steps must use packed_size and not packed.size().
    ASSERT_EQ(compress(packed.data(), &packed_size,
                       reinterpret_cast<const Bytef*>(text.data()), text.size()),
              Z_OK);
    EXPECT_LT(packed_size, text.size());

    std::string unpacked(text.size(), '\0');
    uLongf unpacked_size = unpacked.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpacked_size,
                         packed.data(), packed_size),
              Z_OK);
    EXPECT_EQ(unpacked, text);

    // The nine digits are the customary check input for CRC-32, and 0xCBF43926 is its published
    // result.
    const std::string check = "123456789";
    EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>(check.data()), check.size()),
              0xCBF43926u);
}

TEST(Dependencies, OpenSslSha256MatchesKnownDigest) {
    const std::string input = "abc";
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(input.data(), input.size(), digest.data(), &length,
                         EVP_sha256(), nullptr),
              1);
    // The buffer has room for the largest digest OpenSSL offers, so the length must be settled
    // first: the tail comparison starts at byte 28 and covers the last four of 32 bytes.
    ASSERT_EQ(length, 32u);
    const std::array<unsigned char, 4> head{0xba, 0x78, 0x16, 0xbf};
    const std::array<unsigned char, 4> tail{0xf2, 0x00, 0x15, 0xad};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), digest.begin()));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), digest.begin() + 28));
}

TEST(Dependencies, LibzipWritesAndReadsDeflatedEntry) {
    const auto path = std::filesystem::path(testing::TempDir()) / "dependencies_test.zip";
    // ZIP_EXCL makes zip_open fail when the file exists, so one left by a run that stopped at a
    // failed assertion has to go first.
    std::filesystem::remove(path);
    const std::string payload(10000, 'z');

    int error = 0;
    zip_t* out = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(out, nullptr) << "zip_open error " << error;
    // The last argument 0 leaves ownership of the bytes with the test. libzip reads them only when
    // the archive is closed, so payload must stay alive and unchanged until zip_close.
    zip_source_t* source = zip_source_buffer(out, payload.data(), payload.size(), 0);
    ASSERT_NE(source, nullptr);
    // A successful add hands the source over to the archive, so the test must not free it.
    const zip_int64_t index = zip_file_add(out, "streams/samples.bin", source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(out, index, ZIP_CM_DEFLATE, 0), 0);
    // Closing is what compresses the entry and writes the file, and it also frees the handle. It
    // must succeed before the archive is opened again for reading.
    ASSERT_EQ(zip_close(out), 0);

    zip_t* in = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(in, nullptr) << "zip_open error " << error;
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(in, "streams/samples.bin", 0, &stat), 0);
    EXPECT_EQ(stat.size, payload.size());
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LT(stat.comp_size, stat.size);

    zip_file_t* file = zip_fopen(in, "streams/samples.bin", 0);
    ASSERT_NE(file, nullptr);
    std::string read_back(payload.size(), '\0');
    EXPECT_EQ(zip_fread(file, read_back.data(), read_back.size()),
              static_cast<zip_int64_t>(payload.size()));
    zip_fclose(file);
    zip_close(in);
    std::filesystem::remove(path);
    EXPECT_EQ(read_back, payload);
}

TEST(Dependencies, KissFftTransformsImpulseAndConstant) {
    constexpr std::size_t n = 16;
    // false selects the forward transform. It is not scaled, which is why the constant input below
    // gives 16 in bin 0 and not 1.
    kissfft<double> fft(n, false);

    std::vector<std::complex<double>> impulse(n), spectrum(n);
    // A unit impulse at sample 0 has the same value, 1 + 0i, in every bin.
    impulse[0] = 1.0;
    fft.transform(impulse.data(), spectrum.data());
    for (const auto& bin : spectrum) {
        EXPECT_NEAR(bin.real(), 1.0, 1e-12);
        EXPECT_NEAR(bin.imag(), 0.0, 1e-12);
    }

    // Sixteen ones add up to 16 in bin 0 and cancel out in every other bin.
    std::vector<std::complex<double>> constant(n, 1.0);
    fft.transform(constant.data(), spectrum.data());
    EXPECT_NEAR(std::abs(spectrum[0]), static_cast<double>(n), 1e-9);
    for (std::size_t k = 1; k < n; ++k) {
        EXPECT_NEAR(std::abs(spectrum[k]), 0.0, 1e-9) << "bin " << k;
    }
}

TEST(Dependencies, LibvpxOpensVp8AndVp9Decoders) {
    for (vpx_codec_iface_t* iface : {vpx_codec_vp8_dx(), vpx_codec_vp9_dx()}) {
        vpx_codec_ctx_t decoder;
        // The init macro passes along the ABI version of the headers, so headers and a library
        // that do not match are reported here as an error.
        ASSERT_EQ(vpx_codec_dec_init(&decoder, iface, nullptr, 0), VPX_CODEC_OK)
            << vpx_codec_iface_name(iface);
        EXPECT_EQ(vpx_codec_destroy(&decoder), VPX_CODEC_OK);
    }
}

}  // namespace
