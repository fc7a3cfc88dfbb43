#include "observation-core/recording_exchange/package_format.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;
using namespace recording_exchange;

namespace {

constexpr const char* kOk = "";

struct PathCase {
    const char* path;
    const char* error;  // "" when accepted
};

const PathCase kPathCases[] = {
    {"artifacts/sample-1/descriptor.json", kOk},
    {"artifacts/sample-1/model.glb", kOk},
    {"artifacts/sample-1/manifest.txt", kOk},
    {"artifacts/event-2/behavior-timeline.json", kOk},
    {"artifacts/sample-1/frames/packed-index.json", kOk},
    {"artifacts/sample-1/frames/body-0.bin", kOk},
    {"artifacts/sample-1/frames/.json", kOk},
    {"artifacts/sample-1/frames/.bin", kOk},
    {"artifacts/event-2/chunks/packed-index.json.gz", kOk},
    {"artifacts/sample-1/plorimeth-tiles/manifest.json", kOk},
    {"artifacts/sample-1/plorimeth-tiles/tiles/t-0.bin", kOk},
    {"artifacts/sample-1/plorimeth-tiles/tiles/.bin", kOk},
    {"artifacts/COM/descriptor.json", kOk},
    {"artifacts/COM0/descriptor.json", kOk},
    {"artifacts/COM10/descriptor.json", kOk},
    {"recording.json", "invalid recording package path: recording.json"},
    {"artifacts/sample-1", "invalid recording package path: artifacts/sample-1"},
    {"other/sample-1/descriptor.json", "invalid recording package path: other/sample-1/descriptor.json"},
    {"artifacts/../descriptor.json", "invalid recording package path: artifacts/../descriptor.json"},
    {"artifacts/./descriptor.json", "invalid recording package path: artifacts/./descriptor.json"},
    {"artifacts//descriptor.json", "invalid recording package path: artifacts//descriptor.json"},
    {"artifacts/c:x/descriptor.json", "invalid recording package path: artifacts/c:x/descriptor.json"},
    {"artifacts/a\\b/descriptor.json", "invalid recording package path: artifacts/a\\b/descriptor.json"},
    {"artifacts/dot./descriptor.json", "invalid recording package path: artifacts/dot./descriptor.json"},
    {"artifacts/space /descriptor.json", "invalid recording package path: artifacts/space /descriptor.json"},
    {"artifacts/aux.tar/descriptor.json", "invalid recording package path: artifacts/aux.tar/descriptor.json"},
    {"artifacts/cOm7/descriptor.json", "invalid recording package path: artifacts/cOm7/descriptor.json"},
    {"artifacts/Lpt1.x/descriptor.json", "invalid recording package path: artifacts/Lpt1.x/descriptor.json"},
    {"/artifacts/sample-1/descriptor.json", "invalid recording package path: /artifacts/sample-1/descriptor.json"},
    {"artifacts/sample-1/notes.txt", "unsupported recording package file: artifacts/sample-1/notes.txt"},
    {"artifacts/sample-1/frames/notes.txt", "unsupported recording package file: artifacts/sample-1/frames/notes.txt"},
    {"artifacts/sample-1/other/x.bin", "unsupported recording package file: artifacts/sample-1/other/x.bin"},
    {"artifacts/sample-1/plorimeth-tiles/tiles/a.json",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/tiles/a.json"},
    {"artifacts/sample-1/frames/tiles/a.bin", "unsupported recording package file: artifacts/sample-1/frames/tiles/a.bin"},
    {"artifacts/sample-1/plorimeth-tiles/tiles/a/b.bin",
     "unsupported recording package file: artifacts/sample-1/plorimeth-tiles/tiles/a/b.bin"},
};

TEST(PackagePath, TableOfAcceptedAndRefusedNames) {
    for (const auto& c : kPathCases) {
        auto r = check_recording_package_path(c.path);
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << c.path << ": " << r.error();
        } else {
            ASSERT_FALSE(r) << c.path;
            EXPECT_EQ(r.error(), c.error);
        }
    }
}

TEST(PackagePath, NulInsideAComponentIsRefused) {
    const std::string path("artifacts/a\0b/descriptor.json", 29);
    auto r = check_recording_package_path(path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "invalid recording package path: " + path);
}

TEST(PackageIdentity, PrefixAndDigitsPerKind) {
    struct Case {
        const char* id;
        PackageArtifactKind kind;
        const char* error;
    };
    const Case cases[] = {
        {"sample-12", PackageArtifactKind::sample_stream, kOk},
        {"event-0", PackageArtifactKind::event_stream, kOk},
        {"sample-", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"sample-1a", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"event-3", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"xsample-3", PackageArtifactKind::sample_stream, "invalid recording artifact identity"},
        {"sample-3", PackageArtifactKind::other, "unsupported artifact kind"},
    };
    for (const auto& c : cases) {
        auto r = check_recording_artifact_identity(c.id, c.kind);
        if (*c.error == '\0') {
            EXPECT_TRUE(r) << c.id;
        } else {
            ASSERT_FALSE(r) << c.id;
            EXPECT_EQ(r.error(), c.error) << c.id;
        }
    }
}

class ArtifactFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("package-format-" + std::to_string(rd()) + std::to_string(::getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    void write_gz(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root_ / rel).parent_path());
        gzFile gz = gzopen((root_ / rel).c_str(), "wb");
        gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(gz);
    }
    fs::path root_;
};

TEST_F(ArtifactFolder, BodyFilesInsideTheArtifactPass) {
    write("frames/packed-index.json", R"({"segments":[{"body_file":"frames/body-0.bin"}]})");
    write_gz("chunks/packed-index.json.gz", R"([{"x":{"body_file":"chunks/c-1.bin"}}])");
    write("plorimeth-tiles/manifest.json", R"({"levels":[{"tiles":[{"body_file":"tiles/t-0.bin"}]}]})");
    EXPECT_TRUE(check_package_index_body_references(root_));
}

TEST_F(ArtifactFolder, NoIndexFilesPass) { EXPECT_TRUE(check_package_index_body_references(root_)); }

TEST_F(ArtifactFolder, RefusedReferences) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames/packed-index.json", R"({"body_file":"../../etc/passwd"})",
         "invalid recording package path: artifacts/check/../../etc/passwd"},
        {"frames/packed-index.json", R"({"a":[{"body_file":7}]})", "invalid body file reference"},
        {"plorimeth-tiles/manifest.json", R"({"body_file":"frames/x.bin"})",
         "unsupported recording package file: artifacts/check/plorimeth-tiles/frames/x.bin"},
        {"frames/packed-index.json", R"({"body_file":)", "EOF while parsing a value at line 1 column 13"},
    };
    for (const auto& c : cases) {
        fs::remove_all(root_);
        write(c.file, c.text);
        auto r = check_package_index_body_references(root_);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST_F(ArtifactFolder, OversizedIndexIsRefusedEvenWhenCompressed) {
    // Zeros compress to almost nothing; the bound applies to the inflated bytes.
    std::string big = "[" + std::string(kPackageDocumentLimit, ' ') + "]";
    write_gz("chunks/packed-index.json.gz", big);
    auto r = check_package_index_body_references(root_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "recording index is too large");
    EXPECT_LT(fs::file_size(root_ / "chunks/packed-index.json.gz"), 100000u);
}

TEST_F(ArtifactFolder, IndexAtTheLimitIsRead) {
    std::string exact = "[" + std::string(kPackageDocumentLimit - 2, ' ') + "]";
    write("frames/packed-index.json", exact);
    EXPECT_TRUE(check_package_index_body_references(root_));
}

}  // namespace
