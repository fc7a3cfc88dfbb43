#include "protocol/replay/live_crossings_discovery.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationSampleCrossing, required("t_us", &T::t_us),
                 required("previous_sample_time_us", &T::previous_sample_time_us),
                 required("sample_time_us", &T::sample_time_us),
                 required("previous_sample_sequence", &T::previous_sample_sequence),
                 required("sample_sequence", &T::sample_sequence), required("previous_value", &T::previous_value),
                 required("value", &T::value));

PLORIMETH_RECORD(ProtocolConnectionDiscoveryRefresh, required("scope", &T::scope), required("state", &T::state),
                 required("source_count", &T::source_count), required("pending_source_count", &T::pending_source_count),
                 required("endpoint_count", &T::endpoint_count),
                 required("failed_source_count", &T::failed_source_count));
