#include "protocol/presentation/compatibility.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ArtifactCompatibilitySelector, required("artifact_kind", &T::artifact_kind),
                 optional("logical_artifact_id", &T::logical_artifact_id, WriteRule::omit_absent),
                 optional("artifact_role", &T::artifact_role, WriteRule::omit_absent));

PLORIMETH_RECORD(ArtifactCompatibilityRequirement, required("selector", &T::selector),
                 required("requirements", &T::requirements));

PLORIMETH_RECORD(CompatibilityDeclaration, optional("deployment", &T::deployment, WriteRule::omit_absent),
                 defaulted("artifact_outputs", &T::artifact_outputs, WriteRule::omit_empty));

PLORIMETH_RECORD(CompatibilityAssessmentContext, required("adapter_identity", &T::adapter_identity),
                 required("declaration_revision", &T::declaration_revision),
                 required("reference_identity", &T::reference_identity),
                 required("snapshot_fingerprint", &T::snapshot_fingerprint));

PLORIMETH_RECORD(CompatibilityAssessment, required("state", &T::state),
                 optional("unknown_reason", &T::unknown_reason, WriteRule::omit_absent),
                 required("context", &T::context), optional("required", &T::required, WriteRule::omit_absent),
                 optional("available_features", &T::available_features, WriteRule::omit_absent),
                 required("fingerprint", &T::fingerprint));
