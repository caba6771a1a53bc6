/*
 * Turns a replay's report and the claimed record into one verdict. The checks run in a fixed order
 * and the first that fails decides, so the reason names only that one mismatch. A Verified
 * verdict, the only one to carry the digest, is left when none did.
 */
#include "verifier/Judge.h"

#include "game/online/QuickRanking.h"

namespace verifier {

namespace pb = platform::backend;

namespace {

pb::Verdict rejected(std::string why) {
    pb::Verdict v;
    v.kind = pb::Verdict::Kind::Rejected;
    v.reason = std::move(why);
    return v;
}

std::string outcome(std::int32_t point, std::int32_t distance, std::int32_t homeruns, std::int32_t crushes) {
    return std::to_string(point) + " points (" + std::to_string(distance) + " m, " + std::to_string(homeruns) +
           " home runs, " + std::to_string(crushes) + " crushes)";
}

}  // namespace

pb::Verdict judge(const pb::StoredPlay& claimed, const ReplayReport& r) {
    // This comes before the test of played: a play of other rules also has played false and would
    // otherwise be rejected instead of left waiting.
    if (r.otherRules) {
        pb::Verdict v;
        v.kind = pb::Verdict::Kind::Waiting;
        v.reason = r.refused;
        v.rules = r.rules;
        return v;
    }
    if (!r.played) return rejected(r.refused);
    const std::string_view cls = game::QuickRanking::ClassName(static_cast<int>(r.stage));
    if (cls != claimed.className)
        return rejected("the play is of stage " + std::to_string(r.stage) + ", not of the ranking " +
                        claimed.className);
    if (r.seed != claimed.seed)
        return rejected("the play's seed is " + std::to_string(r.seed) + ", not the record's " +
                        std::to_string(claimed.seed));
    if (!r.reachedResult) return rejected("the play never reaches its result");
    // All four must be equal, with no tolerance: a claim of 1201 points against a replayed 1200 is
    // rejected even when the other three agree.
    if (r.point != claimed.score || r.highDistance != claimed.distance || r.homerunNum != claimed.homeruns ||
        r.crushNum != claimed.crushes)
        return rejected("the replay scores " + outcome(r.point, r.highDistance, r.homerunNum, r.crushNum) +
                        ", not the claimed " +
                        outcome(claimed.score, claimed.distance, claimed.homeruns, claimed.crushes));
    pb::Verdict v;
    v.kind = pb::Verdict::Kind::Verified;
    v.digest = r.digest;
    return v;
}

}  // namespace verifier
