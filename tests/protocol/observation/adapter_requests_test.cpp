// The adapter hardware, adapter selection, catalog and connection-authority
// requests: presence in both forms, where a short array fails, the defaults
// that are not a type's first value, and the records that refuse undeclared
// keys at the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/observation/adapter_requests.h"
#include "protocol/observation/catalog_connection_requests.h"
#include "tests/support/codec_cases.h"

namespace {

using test_support::read_ok;

using Case = test_support::BuiltCase;

// Lets the tables below name only the record type; the element type of the vector is fixed, so a
// braced list of cases converts without being spelled out.
template <class T> void run(const std::vector<Case>& cases) { test_support::run_built_cases<T>(cases); }

// The first of two messages given by the cases whose array is too long. The second one names the
// actual length, so those cases expect different wording from the two forms.
const char* kSurplus = "trailing characters";
// A valid subject for splicing into larger inputs. Its empty provenance identity is accepted,
// while a blank adapter id is refused in the table below, so the two texts follow different rules.
const std::string kSubject = R"({"backend_id":"b","adapter_id":"a","provenance_identity":""})";

// Both members may be left out, so {} and [] are valid, but a null list is refused: absence and
// null are not the same for trust_overrides. Inside an override the subject is required, which is
// why an empty array fails there although it passes one level up. Names are case-sensitive, so
// "Trusted" is unknown. When both ids of a subject are missing, the error names the first one,
// backend_id.
TEST(AdapterHardwarePolicy, UpdateAndItsOverrides) {
    run<ProtocolUpdateObservationAdapterHardwarePolicy>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"undeclared only", R"({"x":[1]})", "ok"},
        {"overrides null", R"({"trust_overrides":null})", "invalid type: null, expected a sequence"},
        {"unknown enforcement", R"({"enforcement":"maybe"})", "unknown variant `maybe`, expected `off` or `on`"},
        {"three elements", R"([null,[],1])", kSurplus, "invalid length 3, expected fewer elements in array"},
        {"override of subject only", R"({"trust_overrides":[{"subject":)" + kSubject + "}]}", "ok"},
        {"override without subject", R"({"trust_overrides":[{"override_trust":"trusted"}]})",
         "missing field `subject`"},
        {"override as empty array", R"({"trust_overrides":[[]]})",
         "invalid length 0, expected struct ProtocolObservationAdapterHardwareTrustOverrideUpdate with 2 elements"},
        {"unknown override", R"({"trust_overrides":[[)" + kSubject + R"(,"Trusted"]]})",
         "unknown variant `Trusted`, expected `trusted` or `untrusted`"},
        {"blank adapter",
         R"({"trust_overrides":[{"subject":{"backend_id":"b","adapter_id":" ","provenance_identity":""}}]})",
         "identifier: must not be empty"},
        {"subject lacking both ids", R"({"trust_overrides":[{"subject":{"provenance_identity":"p"}}]})",
         "missing field `backend_id`"},
    });
    // Three spellings in one list: an object with a null override, an array whose override is the
    // one-key object {"untrusted":null}, and an object without the override key.
    const auto r = read_ok<ProtocolUpdateObservationAdapterHardwarePolicy>(
        R"({"trust_overrides":[{"subject":)" + kSubject + R"(,"override_trust":null},[)" + kSubject +
        R"(,{"untrusted":null}],{"subject":)" + kSubject + "}]}");
    // Must hold before the elements are indexed, so this stops the test where a plain expectation
    // would go on to read past the end.
    ASSERT_EQ(r.trust_overrides.size(), 3u);
    EXPECT_FALSE(r.trust_overrides[0].override_trust);
    EXPECT_EQ(r.trust_overrides[1].override_trust, ProtocolObservationAdapterHardwareTrustOverride::untrusted);
    // A null override and a missing one give equal records, so after reading there is no way to
    // tell which was sent.
    EXPECT_TRUE(r.trust_overrides[0] == r.trust_overrides[2]);
}

// The generation covers the full unsigned 64-bit range: 18446744073709551615 is 2^64 - 1 and
// passes. A negative integer has the right type but a bad value, while 1.0 has the wrong type even
// though it is a whole number, hence the two different messages. Both members are required, so an
// array shorter than two fails with its own length.
TEST(AdapterHardwarePolicy, Revocation) {
    const std::string short_array = "expected struct ProtocolRevokeObservationHardwareAccess with 2 elements";
    run<ProtocolRevokeObservationHardwareAccess>({
        {"largest generation", R"({"adapter_session_id":"s","interaction_generation":18446744073709551615})", "ok"},
        {"generation -1", R"({"adapter_session_id":"s","interaction_generation":-1})",
         "invalid value: integer `-1`, expected u64"},
        {"generation 1.0", R"({"adapter_session_id":"s","interaction_generation":1.0})",
         "invalid type: floating point `1.0`, expected u64"},
        {"no session", R"({"interaction_generation":1})", "missing field `adapter_session_id`"},
        {"session null", R"({"adapter_session_id":null,"interaction_generation":1})",
         "invalid type: null, expected a string"},
        {"empty array", "[]", "invalid length 0, " + short_array},
        {"one element", R"(["s"])", "invalid length 1, " + short_array},
    });
}

// The array order is session, action, policy, payload, acknowledgment. A missing session is filled
// in without an error, so [] fails only at the action and reports length 1, not 0; [null,"a"] gets
// as far as the policy and reports 2. With three elements the required members are complete and
// the rest take defaults. A payload that is given must be valid: null or an object without
// payload_kind does not fall back to the command.
TEST(AdapterActionInvocation, PayloadDefaultsToCommand) {
    const std::string short_array = "expected struct ProtocolInvokeObservationAdapterAction with 5 elements";
    run<ProtocolInvokeObservationAdapterAction>({
        {"action and policy", R"({"action_id":"a","actor_policy":"assistant"})", "ok"},
        {"nothing", "{}", "missing field `action_id`"},
        {"no policy", R"({"action_id":"a"})", "missing field `actor_policy`"},
        {"payload null", R"({"action_id":"a","actor_policy":"assistant","payload":null})",
         "invalid type: null, expected internally tagged enum ProtocolObservationAdapterActionPayload"},
        {"payload without kind", R"({"action_id":"a","actor_policy":"assistant","payload":{}})",
         "missing field `payload_kind`"},
        {"empty array", "[]", "invalid length 1, " + short_array},
        {"null and action", R"([null,"a"])", "invalid length 2, " + short_array},
        {"null, action, policy", R"([null,"a","user_mediated"])", "ok"},
        {"payload before acknowledgment",
         R"([null,"a","user_mediated",{"payload_kind":"toggle","value":true},)"
         R"({"confirmation_kind":"k","expected_acknowledgment_id":"e","policy_fingerprint":""}])",
         "ok"},
        {"blank acknowledgment id",
         R"({"action_id":"a","actor_policy":"assistant","hardware_confirmation_acknowledgment":)"
         R"({"confirmation_kind":"k","expected_acknowledgment_id":" ","policy_fingerprint":""}})",
         "identifier: must not be empty"},
        {"six elements", R"([null,"a","assistant",["command"],null,1])", kSurplus,
         "invalid length 6, expected fewer elements in array"},
    });
    const auto r = read_ok<ProtocolInvokeObservationAdapterAction>(R"({"action_id":"a","actor_policy":"assistant"})");
    EXPECT_FALSE(r.adapter_session_id);
    EXPECT_EQ(r.payload.value.index(), 1u);  // command, not the first variant
    EXPECT_FALSE(r.hardware_confirmation_acknowledgment);
    // An array that ends after the policy must give the same default payload as an object without
    // the key.
    EXPECT_EQ(read_ok<ProtocolInvokeObservationAdapterAction>(R"([null,"a","user_mediated"])").payload.value.index(),
              1u);
}

// Undeclared keys are refused as they are met, so the order of the input decides which error wins.
// {"x":1} reports the unknown key although kind is missing as well, because missing members are
// only noticed at the end of the object. In {"kind":"shelf","x":1} the bad value comes first and
// is the one reported.
TEST(CatalogEntryArchived, RefusesUndeclaredKeysAtTheKey) {
    const std::string short_array = "expected struct ProtocolSetProjectCatalogEntryArchived with 3 elements";
    run<ProtocolSetProjectCatalogEntryArchived>({
        {"full", R"({"kind":"flash_adapter","entry_id":"e","archived":true})", "ok"},
        {"extra key", R"({"kind":"flash_adapter","entry_id":"e","archived":true,"x":[[[]]]})",
         "unknown field `x`, expected one of `kind`, `entry_id`, `archived`"},
        {"extra key before a missing one", R"({"x":1})",
         "unknown field `x`, expected one of `kind`, `entry_id`, `archived`"},
        {"bad value before the extra key", R"({"kind":"shelf","x":1})",
         "unknown variant `shelf`, expected one of `build_variant`, `observation_adapter`, `flash_adapter`, "
         "`verify_adapter`"},
        {"nothing", "{}", "missing field `kind`"},
        {"only kind", R"({"kind":"build_variant"})", "missing field `entry_id`"},
        {"archived null", R"({"kind":"build_variant","entry_id":"e","archived":null})",
         "invalid type: null, expected a boolean"},
        {"empty array", "[]", "invalid length 0, " + short_array},
        {"two elements", R"(["verify_adapter","e"])", "invalid length 2, " + short_array},
    });
}

// Null means different things for the two members: a null backend counts as none, but a null
// confirmation is refused and does not become false. Undeclared keys are ignored here, so
// {"adapter":"x"} reads as an empty request. A backend id of only spaces is an error and not the
// same as no backend.
TEST(AdapterSelection, ConfirmationDefaultsToFalse) {
    run<ProtocolApplyObservationAdapterSelection>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"undeclared only", R"({"adapter":"x"})", "ok"},
        {"confirmation null", R"({"compatibility_risk_confirmed":null})", "invalid type: null, expected a boolean"},
        {"backend null", R"({"backend_id":null})", "ok"},
        {"blank backend", R"({"backend_id":"   "})", "identifier: must not be empty"},
        {"three elements", R"([true,"b",1])", kSurplus, "invalid length 3, expected fewer elements in array"},
    });
    // Reads the array form on purpose, to show that a short array leaves the confirmation false
    // and the backend absent just as an empty object does.
    const auto r = read_ok<ProtocolApplyObservationAdapterSelection>("[]");
    EXPECT_FALSE(r.compatibility_risk_confirmed);
    EXPECT_FALSE(r.backend_id);
}

// The flag is first in the array and has a default, while the scope after it is required. So []
// gets past the flag and fails at the scope with length 1. The default covers only a missing flag:
// [null,{...}] is refused, and the caller has to send false to reach the scope by position.
TEST(ConnectionAuthoritySnapshotRead, ScopeRequiredFlagFirst) {
    const std::string short_array = "expected struct ProtocolReadConnectionAuthoritySnapshot with 3 elements";
    run<ProtocolReadConnectionAuthoritySnapshot>({
        {"only scope", R"({"scope":{"project_id":"p"}})", "ok"},
        {"extra key", R"({"scope":{"project_id":"p"},"x":1})",
         "unknown field `x`, expected one of `observe_serial_presence`, `scope`, `assignment_receipt_query`"},
        {"no scope", R"({"observe_serial_presence":true})", "missing field `scope`"},
        {"flag null", R"({"observe_serial_presence":null,"scope":{"project_id":"p"}})",
         "invalid type: null, expected a boolean"},
        {"blank project", R"({"scope":{"project_id":""}})", "identifier: must not be empty"},
        {"empty array", "[]", "invalid length 1, " + short_array},
        {"flag and scope", R"([false,{"project_id":"p"}])", "ok"},
        {"null before scope", R"([null,{"project_id":"p"}])", "invalid type: null, expected a boolean"},
    });
    // With only the scope given, the flag must be false and the receipt query absent.
    const auto r = read_ok<ProtocolReadConnectionAuthoritySnapshot>(R"({"scope":{"project_id":"p"}})");
    EXPECT_FALSE(r.observe_serial_presence);
    EXPECT_FALSE(r.assignment_receipt_query);
}

// The "further key" case uses project_id, a name that is valid inside the scope, to show that the
// outer record accepts only its own key. A repeated scope is an error and neither value wins. With
// no defaulted member ahead of the scope, an empty array reports length 0, unlike the snapshot
// request above.
TEST(ConnectionDiscoveryRefresh, OnlyTheScope) {
    run<ProtocolConnectionDiscoveryRefreshRequest>({
        {"scope", R"({"scope":{"project_id":"p","selector":null}})", "ok"},
        {"further key", R"({"scope":{"project_id":"p"},"project_id":"p"})",
         "unknown field `project_id`, expected `scope`"},
        {"empty object", "{}", "missing field `scope`"},
        {"scope twice", R"({"scope":{"project_id":"p"},"scope":{"project_id":"q"}})", "duplicate field `scope`", ""},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolConnectionDiscoveryRefreshRequest with 1 element"},
        {"one scope", R"([{"project_id":"p"}])", "ok"},
        {"two elements", R"([{"project_id":"p"},1])", kSurplus, "invalid length 2, expected fewer elements in array"},
        {"blank project", R"({"scope":{"project_id":" "}})", "identifier: must not be empty"},
        {"a string", R"("p")", "invalid type: string \"p\", expected struct ProtocolConnectionDiscoveryRefreshRequest"},
    });
}

// The two enumerations these requests add, in declaration order: each name
// reads from a string and from a one-key object holding null, and is
// written back as itself; another letter case is an unknown name.
template <class E> void expect_names(const std::vector<std::string>& names, const std::string& unknown) {
    // The index is cast to the enumeration, so names must be listed in declaration order and the
    // enumerators must count up from zero without gaps. For example, index 1 of the trust override
    // has to be "untrusted".
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(codec::write_json_text(static_cast<E>(i)), "\"" + names[i] + "\"");
        for (const std::string& text : {"\"" + names[i] + "\"", "{\"" + names[i] + "\":null}"}) {
            auto r = codec::read_json_text<E>(text);
            // Stops before the result is dereferenced below, and prints the reader's own error.
            ASSERT_TRUE(r) << r.error().to_string();
            EXPECT_EQ(static_cast<std::size_t>(*r), i);
        }
    }
    // Neither enumeration used here has a name T. Only the message member is compared, so the
    // expected text needs no position.
    auto capital = codec::read_json_text<E>("\"T\"");
    ASSERT_FALSE(capital);
    EXPECT_EQ(capital.error().message, "unknown variant `T`, expected " + unknown);
}

// The list of expected names is worded by its length: two names are joined with "or", while four
// are introduced by "one of" and separated by commas.
TEST(AdapterRequestEnumerations, WireNamesInDeclarationOrder) {
    expect_names<ProtocolObservationAdapterHardwareTrustOverride>({"trusted", "untrusted"}, "`trusted` or `untrusted`");
    expect_names<ProtocolCatalogArchiveKind>(
        {"build_variant", "observation_adapter", "flash_adapter", "verify_adapter"},
        "one of `build_variant`, `observation_adapter`, `flash_adapter`, `verify_adapter`");
}

}  // namespace
