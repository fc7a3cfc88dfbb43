#include "protocol/replay/awaiting_records.h"

#include "protocol/codec/declare.h"
#include "protocol/replay/replay_text.h"

template <> struct codec::RecordSpec<ProtocolPlorimethEventOverlayFilter> {
    using T = ProtocolPlorimethEventOverlayFilter;
    static constexpr std::string_view type_name = "ProtocolPlorimethEventOverlayFilter";
    static constexpr auto fields = codec::fields(
        codec::defaulted("event_kind_ids", &T::event_kind_ids).checked(&replay::identifiers_rule),
        codec::defaulted("event_kind_indexes", &T::event_kind_indexes),
        codec::defaulted("source_ids", &T::source_ids).checked(&replay::identifiers_rule),
        codec::defaulted("source_indexes", &T::source_indexes),
        codec::defaulted("event_kind_roles", &T::event_kind_roles));
};

template struct codec::Codec<ProtocolPlorimethEventOverlayFilter>;
