// The embedded front end: lookups, content types, and the three.js release
// carried byte for byte with its note.
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <string>

#include "plorimeth-replay-viewer/assets/front_end_asset.h"

namespace {

// Gives two lowercase hex digits per digest byte, 64 for SHA-256, the form in which the note lists
// its digests.
std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and the terminating zero that snprintf writes.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

struct ThreeAsset {
    const char* path;
    std::size_t length;
};
// Exact byte counts, compared with both the embedded file and its row in the note. Replacing the
// release means updating these lengths, the note's rows and the version text looked for below.
constexpr ThreeAsset kThreeAssets[] = {
    {"three/build/three.module.js", 662772},
    {"three/build/three.core.js", 1458113},
    {"three/examples/jsm/loaders/GLTFLoader.js", 117570},
    {"three/examples/jsm/controls/OrbitControls.js", 40755},
    {"three/examples/jsm/utils/BufferGeometryUtils.js", 37712},
    {"three/examples/jsm/utils/SkeletonUtils.js", 11535},
    {"three/LICENSE", 1081},
};

TEST(FrontEndAssets, ThreeReleaseIsEmbeddedWholeAndListedInItsNote) {
    auto note = viewer::front_end_asset("three/VENDORED.md");
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->content_type, "text/plain");
    EXPECT_NE(note->bytes.find("0.186.1"), std::string::npos);
    for (const ThreeAsset& asset : kThreeAssets) {
        auto found = viewer::front_end_asset(asset.path);
        // Stops the test on a missing asset, since the lines below dereference the result.
        ASSERT_TRUE(found.has_value()) << asset.path;
        EXPECT_EQ(found->bytes.size(), asset.length) << asset.path;
        EXPECT_EQ(found->content_type,
                  std::string_view(asset.path).ends_with(".js") ? "text/javascript" : "text/plain");
        // Adding 6 skips "three/", so each path in the table must begin with it. The license gives
        // a row starting "| LICENSE | 1081 | " followed by its digest.
        const std::string row = std::string("| ") + (asset.path + 6) + " | " + std::to_string(asset.length) + " | " +
                                sha256_hex(found->bytes) + " |";
        EXPECT_NE(note->bytes.find(row), std::string::npos) << row;
    }
    // The module entry and the loader import their neighbours relatively.
    EXPECT_NE(viewer::front_end_asset("three/build/three.module.js")->bytes.find("from './three.core.js'"),
              std::string::npos);
    EXPECT_EQ(viewer::front_end_asset("three/LICENSE")->bytes.substr(0, 15), "The MIT License");
}

TEST(FrontEndAssets, PathsMatchWholeAndExactly) {
    // Near misses of real paths come first: a leading or trailing slash, changed case and a
    // cut-off name must not be found.
    for (const char* path : {"/three/LICENSE", "Three/LICENSE", "three/license", "three/build/three",
                             "three/build/three.module.js/", "", "index.html", "plorimeth.png", "package.json"}) {
        EXPECT_FALSE(viewer::front_end_asset(path).has_value()) << path;
    }
    EXPECT_EQ(viewer::front_end_content_type("viewer.js"), "text/javascript");
    // The name contains ".js" but does not end in it, so it falls back to plain text.
    EXPECT_EQ(viewer::front_end_content_type("viewer.json"), "text/plain");
    EXPECT_EQ(viewer::front_end_content_type("three/VENDORED.md"), "text/plain");
}

TEST(FrontEndAssets, EachLookupIsAFreshCopy) {
    auto first = viewer::front_end_asset("three/LICENSE");
    auto second = viewer::front_end_asset("three/LICENSE");
    ASSERT_TRUE(first && second);
    // Writing to one result must change neither a copy taken earlier nor one looked up afterwards,
    // so both are compared.
    first->bytes[0] = 'X';
    EXPECT_EQ(second->bytes[0], 'T');
    EXPECT_EQ(viewer::front_end_asset("three/LICENSE")->bytes[0], 'T');
}

}  // namespace
