#pragma once
// The limits of a ranking that ranks unverified scores as an operator's --rank-unverified does:
// for the tests of the rankings' own rules (one record per name, ties, counts, pages), which are
// the same whatever a score's state, and which send their scores without plays.
#include "platform/backend/Service.h"

namespace bbtest {

inline platform::backend::Service::Limits unverifiedRanked() {
    platform::backend::Service::Limits l;
    l.rankUnverified = true;
    return l;
}

}  // namespace bbtest
