#include "protocol/replay/observation_model.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolObservationModelSourceLive> {
    using T = ProtocolObservationModelSourceLive;
    static constexpr std::string_view type_name = "ProtocolObservationModelSourceLive";
    static constexpr auto fields = codec::fields(codec::optional("live_session_id", &T::live_session_id));
};

template <> struct codec::UnionSpec<ProtocolObservationModelSource> {
    static constexpr std::string_view type_name = "ProtocolObservationModelSource";
    static constexpr auto variants = codec::variants(codec::fields_variant("live", "Live"),
                                                     codec::newtype("replay", "Replay"));
};

template <> struct codec::RecordSpec<ProtocolReadObservationModel> {
    using T = ProtocolReadObservationModel;
    static constexpr std::string_view type_name = "ProtocolReadObservationModel";
    static constexpr auto fields = codec::fields(codec::required("source", &T::source),
                                                 codec::required("sha256", &T::sha256));
};

template <> struct codec::RecordSpec<ProtocolObservationModel> {
    using T = ProtocolObservationModel;
    static constexpr std::string_view type_name = "ProtocolObservationModel";
    static constexpr auto fields = codec::fields(
        codec::required("model_id", &T::model_id), codec::required("display_name", &T::display_name),
        codec::required("format", &T::format), codec::required("byte_len", &T::byte_len),
        codec::required("sha256", &T::sha256), codec::required("bytes_base64", &T::bytes_base64));
};

template <> struct codec::RecordSpec<ProtocolObservationModelResult> {
    using T = ProtocolObservationModelResult;
    static constexpr std::string_view type_name = "ProtocolObservationModelResult";
    static constexpr auto fields = codec::fields(codec::required("model", &T::model),
                                                 codec::required("diagnostics", &T::diagnostics));
};

template struct codec::Codec<ProtocolObservationModelSource>;
template struct codec::Codec<ProtocolReadObservationModel>;
template struct codec::Codec<ProtocolObservationModel>;
template struct codec::Codec<ProtocolObservationModelResult>;
