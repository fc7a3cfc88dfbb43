// The publication store's document, `observation-publications/records.json`:
// its records must read back and write out byte for byte, since the library
// and every package written before hold them in exactly this form.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/declare.h"
#include "protocol/observation/observation_record.h"
#include "tests/protocol/observation/observation_fixtures.h"

namespace {

// The snapshot record itself belongs to the stored-document family; this
// stand-in has its shape and its name, and only serves to frame the records.
struct StoreDocument {
    std::string schema_version;
    std::vector<ProtocolObservationRecord> records;
    PLORIMETH_CODEC_TYPE(StoreDocument);
};

}  // namespace

PLORIMETH_RECORD_SPEC(StoreDocument, "RuntimeObservationStoreSnapshot", skip,
                      required("schema_version", &T::schema_version), required("records", &T::records));

namespace {

// Records as the store writes them: two-space indentation, ": " after keys,
// every member present (null when absent), `[]` for an empty list, no line
// break after the last brace.  Among them a lifecycle record without a
// terminal reason, a channel with an empty retention list, an open marker
// whose range has an end, a provider record with only its required members,
// an anchor of five nulls, escaped texts, and a record whose kind disagrees
// with its payload, which the document keeps as written.
constexpr std::string_view kGolden = R"({
  "schema_version": "runtime-observation-store-v1",
  "records": [
    {
      "record_id": "record-1",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000001",
      "record_kind": "lifecycle",
      "payload": {
        "lifecycle": {
          "session_id": "observation-session-runtime-3",
          "state": "running",
          "terminal_reason": null
        }
      }
    },
    {
      "record_id": "record-2",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000002",
      "record_kind": "channel_declared",
      "payload": {
        "channel_declared": {
          "session_id": "observation-session-runtime-3",
          "channel_id": "temp",
          "display_name": "Temperature",
          "channel_kind": "analog",
          "units": "°C",
          "value_shape": "scalar",
          "sample_policy": "periodic",
          "direction": "in",
          "declared_rate": "10 Hz",
          "clock_domain_id": null,
          "safety": {
            "start": "read_only",
            "stop": "read_only",
            "read": "read_only",
            "teardown": "read_only",
            "channel_direction": "in"
          },
          "buffer_policy": {
            "policy_kind": "ring",
            "byte_budget": null,
            "sample_budget": 4096,
            "event_budget": null,
            "time_budget": "",
            "retention": []
          }
        }
      }
    },
    {
      "record_id": "record-3",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000003",
      "record_kind": "marker",
      "payload": {
        "marker": {
          "session_id": "observation-session-runtime-3",
          "marker_id": "marker-1",
          "channel_id": "temp",
          "role": "start",
          "shape": "interval",
          "time_range": {
            "start": {
              "runtime_wall_time": "2024-05-01T10:00:00Z",
              "runtime_ordering_token": "00000000000000000003",
              "provider_timestamp": null,
              "clock_domain_id": "clock-main",
              "clock_quality": "ntp"
            },
            "end": {
              "runtime_wall_time": null,
              "runtime_ordering_token": null,
              "provider_timestamp": null,
              "clock_domain_id": null,
              "clock_quality": null
            }
          },
          "open": true,
          "label": "Overheat \"A\"\tzone/1",
          "tags": [
            "",
            "trip"
          ],
          "payload_ref": {
            "artifact_id": "artifact-9",
            "uri": "stream-artifact://capture-7/artifact-9",
            "retention_class": "raw",
            "status": "available",
            "schema_ref": null
          },
          "presentation": {
            "label": null,
            "severity": "warning",
            "color": "#a0b1c2",
            "icon": null,
            "group": "alarms"
          }
        }
      }
    },
    {
      "record_id": "record-4",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000004",
      "record_kind": "provider_record",
      "payload": {
        "provider_record": {
          "session_id": "observation-session-runtime-3",
          "record_id": "provider-1",
          "channel_id": null,
          "provider_record_kind": "",
          "time_range": null,
          "depends_on_artifact": null,
          "depends_on_marker_id": null,
          "label": null,
          "presentation": null
        }
      }
    },
    {
      "record_id": "record-5",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000005",
      "record_kind": "quality",
      "payload": {
        "quality": {
          "session_id": "observation-session-runtime-3",
          "channel_id": "temp",
          "completeness": "overflowed",
          "source_classification": "real",
          "dropped_sample_count": 0,
          "missed_event_count": 18446744073709551615,
          "limitation_summary": "control\u0001char"
        }
      }
    },
    {
      "record_id": "record-6",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000006",
      "record_kind": "artifact_reference",
      "payload": {
        "artifact_reference": {
          "artifact_id": "artifact-9",
          "uri": "stream-artifact://capture-7/artifact-9",
          "retention_class": "summary",
          "status": "expired",
          "schema_ref": "schema/trace-v2"
        }
      }
    },
    {
      "record_id": "record-7",
      "session_id": "observation-session-runtime-3",
      "ordering_token": "00000000000000000007",
      "record_kind": "quality",
      "payload": {
        "marker": {
          "session_id": "observation-session-runtime-3",
          "marker_id": "marker-2",
          "channel_id": null,
          "role": "marker",
          "shape": "point",
          "time_range": {
            "start": {
              "runtime_wall_time": null,
              "runtime_ordering_token": null,
              "provider_timestamp": "t+5",
              "clock_domain_id": null,
              "clock_quality": null
            },
            "end": null
          },
          "open": false,
          "label": null,
          "tags": [],
          "payload_ref": null,
          "presentation": null
        }
      }
    }
  ]
})";

TEST(ObservationStoreSnapshot, GoldenDocumentReadsAndWritesByteForByte) {
    auto document = codec::read_json_text<StoreDocument>(kGolden);
    ASSERT_TRUE(document) << document.error().to_string();
    EXPECT_EQ(document->schema_version, "runtime-observation-store-v1");
    ASSERT_EQ(document->records.size(), 7u);
    EXPECT_EQ(codec::write_json_pretty(*document), kGolden);

    // What was read is what the store holds: spot checks of the texts that
    // carry escapes, the largest count, and the kind kept apart from its payload.
    const auto& marker = std::get<ProtocolObservationMarkerRecord>(document->records[2].payload.value);
    EXPECT_EQ(marker.label, "Overheat \"A\"\tzone/1");
    EXPECT_EQ(marker.time_range.end, ProtocolObservationTimeAnchor{});
    const auto& quality = std::get<ProtocolObservationQualityRecord>(document->records[4].payload.value);
    EXPECT_EQ(quality.missed_event_count, 18446744073709551615ull);
    EXPECT_EQ(quality.limitation_summary,
              "control\x01"
              "char");
    EXPECT_EQ(document->records[6].record_kind, ProtocolObservationRecordKind::quality);
    EXPECT_EQ(payload_kind(document->records[6].payload), ProtocolObservationRecordKind::marker);
}

TEST(ObservationStoreSnapshot, RecordsBuiltInCodeSurviveTheDocument) {
    StoreDocument document{"runtime-observation-store-v1", observation_fixtures::every_kind()};
    const std::string text = codec::write_json_pretty(document);
    auto back = codec::read_json_text<StoreDocument>(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->records, document.records);
    EXPECT_EQ(codec::write_json_pretty(*back), text);
}

TEST(ObservationStoreSnapshot, EmptyStoreIsWrittenWithAnInlineEmptyList) {
    StoreDocument document{"runtime-observation-store-v1", {}};
    EXPECT_EQ(codec::write_json_pretty(document),
              "{\n  \"schema_version\": \"runtime-observation-store-v1\",\n  \"records\": []\n}");
}

// A record the envelope refuses fails the whole document with its own error;
// no partial list reaches the store.
TEST(ObservationStoreSnapshot, OneBadRecordFailsTheDocument) {
    std::string text(kGolden);
    const std::string good = R"("state": "running")";
    text.replace(text.find(good), good.size(), R"("state": "Running")");
    auto document = codec::read_json_text<StoreDocument>(text);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().to_string(),
              "unknown variant `Running`, expected one of `configured`, `starting`, `running`, "
              "`stopping`, `completed`, `failed`, `canceled` at line 12 column 28");
}

}  // namespace
