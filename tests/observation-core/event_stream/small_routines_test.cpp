/*
 * Checks small filtering and lookup helpers against tables built in place. The collection filters
 * change the vector they are given, so each check works on its own copy of the shared records. The
 * artifact and chunk selectors leave their source in place and return references to the matches,
 * whose order is part of what is tested.
 */
#include <gtest/gtest.h>

#include "observation-core/event_stream/artifact_selection.h"
#include "observation-core/event_stream/collection_filters.h"

namespace {

TEST(SmallRoutinesTest, CollectionFilters) {
    struct Rec {
        std::string key, ref;
    };
    std::vector<Rec> records = {{"a", "x"}, {"b", "y"}, {"a", "z"}, {"c", "x"}};
    auto key = [](const Rec& r) { return r.key; };
    EXPECT_EQ(index_records_by_first_text(records, key).size(), 3u);
    auto kept = records;
    // Both "a" records go, "b" is in the removal set but the second set exempts it, and "c" was
    // never listed for removal. That leaves "b" and "c".
    remove_records_in_set_unless_kept(kept, {"a", "b"}, {"b"}, key);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "b");
    auto without_a = records;
    remove_records_with_key(without_a, "a", key);
    ASSERT_EQ(without_a.size(), 2u);
    EXPECT_EQ(without_a[0].key, "b");
    auto by_ref = records;
    remove_records_whose_text_in_set(by_ref, {"x"}, [](const Rec& r) { return r.ref; });
    EXPECT_EQ(by_ref.size(), 2u);
    std::vector<std::string> texts = {"q", "r", "q"};
    // An empty removal set must leave the list untouched, duplicates included.
    remove_texts_in_set(texts, {});
    EXPECT_EQ(texts.size(), 3u);
    remove_texts_in_set(texts, {"q"});
    EXPECT_EQ(texts, (std::vector<std::string>{"r"}));
}

TEST(SmallRoutinesTest, ArtifactSelections) {
    std::unordered_map<std::string, RuntimeStreamArtifactManifest> table;
    auto add = [&](std::string id, std::string capture, RuntimeStreamArtifactKind kind, bool uri) {
        RuntimeStreamArtifactManifest m;
        m.artifact_id = id;
        m.capture_id = capture;
        m.artifact_kind = kind;
        if (uri) m.artifact_uri = "u:" + id;
        table.emplace(id, m);
    };
    add("e", "cap", RuntimeStreamArtifactKind::EventStream, true);
    add("s", "cap", RuntimeStreamArtifactKind::SampleStream, true);
    add("o", "cap", RuntimeStreamArtifactKind::ObservationArtifact, true);
    add("x", "other", RuntimeStreamArtifactKind::EventStream, true);
    add("n", "cap", RuntimeStreamArtifactKind::EventStream, false);
    // Results follow the requested order, so "s" precedes "e". The rest drop out for separate
    // reasons: "missing" is not in the table, "o" has an unsuitable kind, "x" belongs to another
    // capture and "n" has no URI.
    auto picked = select_capture_stream_artifacts({"s", "missing", "o", "x", "n", "e"}, table, "cap");
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0]->artifact_id, "s");
    EXPECT_EQ(picked[1]->artifact_id, "e");

    RuntimeEventStreamPackedChunkIndex index;
    index.chunks.resize(4);
    auto raster_of = [](const char* view_id) {
        RuntimeRasterChunkIndexEntry entry;
        entry.view_id = view_id;
        return entry;
    };
    index.chunks[1].raster = raster_of("cam");
    index.chunks[3].raster = raster_of("cam");
    index.chunks[2].raster = raster_of("other");
    auto refs = select_view_chunk_refs(index, "cam");
    ASSERT_EQ(refs.size(), 2u);
    // Positions refer to the full chunk list, not to the filtered result. Chunk 0 has no raster
    // and chunk 2 shows another view, so the matches are 1 and 3.
    EXPECT_EQ(refs[0].position, 1u);
    EXPECT_EQ(refs[1].position, 3u);
}

}  // namespace
