#pragma once
// "observation-publications/records.json" (and an import's "old-records.json"):
// the publication store's schema version and its records in stored order.
// The callers refuse a version other than "runtime-observation-store-v1".

#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/observation_record.h"

struct RuntimeObservationStoreSnapshot {
    std::string schema_version;
    std::vector<ProtocolObservationRecord> records;
    friend bool operator==(const RuntimeObservationStoreSnapshot&, const RuntimeObservationStoreSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeObservationStoreSnapshot);
};
