// The entries of a package are copied on several threads at once.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "exchange_fixture.h"
#include "observation-core/common/encoding.h"
#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"
#include "tests/support/sanitizer.h"

namespace import_staging_test {

using namespace exchange_test;
using namespace recording_exchange;

struct Scene {
    TempFolder lib_dir, out_dir;
    Library lib = build_library(lib_dir.path);
    fs::path package = out_dir.path / "run.rcrd";
    Scene() {
        auto size = check_export_destination(lib.storage, lib.catalog, lib.store.records, kCaptureId, package);
        EXPECT_TRUE(size) << size.error().to_string();
    }
    std::expected<ImportResult, ExchangeError> import() {
        return import_recording_package(lib.storage, lib.catalog, lib.store, package);
    }
};

// Bodies that run on past what their index needs: every byte is inflated
// and hashed, none past that reaches the disk.  A few megabytes each keep
// the copies busy long enough to overlap.
PackageParts with_long_bodies(PackageParts parts) {
    for (auto& [name, bytes] : parts.entries) {
        if (!name.ends_with("/chunk-0.bin") && !name.ends_with("/body-0.bin")) continue;
        bytes.append(std::size_t{4} << 20, 'x');
        for (auto& f : parts.metadata.files)
            if (f.path == name) f.size = bytes.size(), f.sha256 = sha256_hex(bytes);
    }
    return parts;
}

TEST(ImportStaging, CopiesMadeAtOnceStoreWhatOneAtATimeWould) {
    Scene plain;
    ASSERT_TRUE(plain.import());

    Scene padded;
    write_package(padded.package, with_long_bodies(read_package(padded.package)));
    auto imported = padded.import();
    ASSERT_TRUE(imported) << imported.error().to_string();
    EXPECT_EQ(snapshot(padded.lib_dir.path), snapshot(plain.lib_dir.path));
}

TEST(ImportStaging, TheFailureNamedIsTheFirstInPackageOrder) {
    Scene scene;
    PackageParts parts = with_long_bodies(read_package(scene.package));
    for (auto& f : parts.metadata.files) f.sha256 = std::string(64, '0');
    const std::string first = parts.entries.front().first;
    write_package(scene.package, parts);
    const Snapshot before = snapshot(scene.lib_dir.path);
    auto imported = scene.import();
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().to_string(), "entry checksum mismatch: " + first);
    EXPECT_EQ(snapshot(scene.lib_dir.path), before);
}

// Each copying thread holds a few descriptors.  With too few to spare for
// all of them, threads that run out give their entry back and stop, or the
// first goes on alone; the import stores what it would with all of them.
TEST(ImportStaging, DescriptorsTooFewForEveryThreadLeaveFewerThreads) {
    if (test_support::kVptrCheckNeedsDescriptors) GTEST_SKIP() << test_support::kVptrCheckSkipReason;
    Scene plain;
    ASSERT_TRUE(plain.import());
    for (const int spare : {3, 4, 5, 6, 7, 9}) {
        SCOPED_TRACE("spare descriptors: " + std::to_string(spare));
        Scene padded;
        write_package(padded.package, with_long_bodies(read_package(padded.package)));
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
        const rlimit low{static_cast<rlim_t>(test_support::open_descriptors() + spare), old.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        auto imported = padded.import();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
        ASSERT_TRUE(imported) << imported.error().to_string();
        EXPECT_EQ(snapshot(padded.lib_dir.path), snapshot(plain.lib_dir.path));
    }
}

}  // namespace import_staging_test
