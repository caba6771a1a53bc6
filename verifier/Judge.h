#pragma once
// What a replay says of the score a record claims: the verdict the verifier stores.
#include "platform/backend/Store.h"
#include "verifier/Replay.h"

namespace verifier {

// Verified when the play is of the record's stage and seed, reached its result, and scored
// exactly the claimed points, distance, home runs and crushes; rejected with the reason
// otherwise; waiting when the play is of rules this verifier does not have.
platform::backend::Verdict judge(const platform::backend::StoredPlay& claimed, const ReplayReport& replay);

}  // namespace verifier
