#include "platform/backend/Store.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace platform::backend {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// The value as an unsigned key of the same order.
std::uint32_t key(std::int64_t value) {
    const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::uint32_t>(v) ^ 0x80000000u;
}

}  // namespace

std::int64_t RankTree::bucket(std::int64_t value, int depth) {
    if (depth <= 0) return 0;
    return static_cast<std::int64_t>(key(value) >> (32 - kBits * depth));
}

namespace {

// The n-th parameter in the engine's spelling.
std::string param(bool postgres, int n, const char* type = "bigint") {
    return postgres ? "$" + std::to_string(n) + "::" + type : "?" + std::to_string(n);
}

// The records under a row's children after `digit` (an SQL expression of 0 .. 15): its one column
// s(digit + 1), each s_k holding the records under children k .. 15.
std::string childrenAfter(const std::string& digit) {
    std::string pick = "CASE " + digit;
    for (int k = 0; k < 15; ++k) pick += " WHEN " + std::to_string(k) + " THEN s" + std::to_string(k + 1);
    return pick + " ELSE 0 END";
}

// The node of the record `me` at `depth`, and its digit there, in SQL.
std::string nodeOf(int depth) {
    return depth == 0 ? std::string("0")
                      : "((me.rank_value + 2147483648) >> " + std::to_string(32 - RankTree::kBits * depth) + ")";
}

std::string columns(const char* prefix, const char* separator = ", ") {
    std::string out;
    for (int k = 0; k < 16; ++k) out += (k ? separator : "") + std::string(prefix) + std::to_string(k);
    return out;
}

}  // namespace

std::string RankTree::tableQuery(bool postgres) {
    std::string counts;
    for (int k = 0; k < 16; ++k) counts += ",\n  s" + std::to_string(k) + " BIGINT NOT NULL DEFAULT 0";
    return "CREATE TABLE IF NOT EXISTS rank_nodes (\n  class TEXT NOT NULL,\n  depth INTEGER NOT NULL,\n  prefix "
           "BIGINT NOT "
           "NULL" +
           counts + ",\n  PRIMARY KEY (class, depth, prefix)\n)" + (postgres ? "" : " WITHOUT ROWID");
}

std::vector<std::string> RankTree::buildQueries(bool, const std::string& classes) {
    std::vector<std::string> out{"DELETE FROM rank_nodes"};
    const std::string key = "(rank_value + 2147483648)";
    std::string total = "COUNT(*)";
    for (int k = 1; k < 16; ++k) total += ", 0";
    out.push_back("INSERT INTO rank_nodes(class, depth, prefix, " + columns("s") + ") SELECT class, 0, 0, " + total +
                  " FROM records WHERE class IN " + classes + " AND rank_value IS NOT NULL GROUP BY class");
    for (int d = 1; d <= kDepths; ++d) {
        const std::string prefix = key + " >> " + std::to_string(36 - kBits * d);
        const std::string digit = "((" + key + " >> " + std::to_string(32 - kBits * d) + ") & 15)";
        std::string counts;
        for (int k = 0; k < 16; ++k)
            counts += (k ? ", " : "") + std::string("SUM(CASE WHEN ") + digit + " >= " + std::to_string(k) +
                      " THEN 1 ELSE 0 END)";
        out.push_back("INSERT INTO rank_nodes(class, depth, prefix, " + columns("s") + ") SELECT class, " +
                      std::to_string(d) + ", " + prefix + ", " + counts + " FROM records WHERE class IN " + classes +
                      " AND rank_value IS NOT NULL GROUP BY class, " + prefix);
    }
    return out;
}

std::string RankTree::countsAddQuery(bool postgres) {
    const std::string change = param(postgres, 2);
    std::string sql = "INSERT INTO rank_nodes(class, depth, prefix, " + columns("s") + ") VALUES ";
    for (int d = 0; d <= kDepths; ++d) {
        const std::string digit = param(postgres, 4 + 2 * d);
        sql += std::string(d ? ", " : "") + "(" + param(postgres, 1, "text") + ", " + std::to_string(d) + ", " +
               param(postgres, 3 + 2 * d);
        // A record under child `digit` is under children k .. 15 for every k up to it.
        for (int k = 0; k < 16; ++k)
            sql += ", CASE WHEN " + std::to_string(k) + " <= " + digit + " THEN " + change + " ELSE 0 END";
        sql += ")";
    }
    sql += " ON CONFLICT (class, depth, prefix) DO UPDATE SET ";
    for (int k = 0; k < 16; ++k) {
        const std::string c = "s" + std::to_string(k);
        sql += (k ? ", " : "") + c + " = rank_nodes." + c + " + excluded." + c;
    }
    return sql;
}

std::string RankTree::aboveQuery(bool postgres) {
    std::string sql = "SELECT ";
    for (int d = 1; d <= kDepths; ++d)
        sql += std::string(d > 1 ? " + " : "") + "COALESCE((SELECT " + childrenAfter(param(postgres, 2 * d + 1)) +
               " FROM rank_nodes WHERE class = " + param(postgres, 1, "text") + " AND depth = " + std::to_string(d) +
               " AND prefix = " + param(postgres, 2 * d) + "), 0)";
    return sql;
}

std::string RankTree::totalQuery(bool postgres) {
    return "SELECT s0 FROM rank_nodes WHERE class = " + param(postgres, 1, "text") + " AND depth = 0 AND prefix = 0";
}

std::string RankTree::placeQuery(bool postgres) {
    std::string above;
    for (int d = 1; d <= kDepths; ++d)
        above += " + COALESCE((SELECT " + childrenAfter("(" + nodeOf(d) + " & 15)") +
                 " FROM rank_nodes WHERE class = me.class AND depth = " + std::to_string(d) +
                 " AND prefix = " + nodeOf(d - 1) + "), 0)";
    return "SELECT me.id, me.rank_name, me.rank_value, 1 + (SELECT COUNT(*) FROM records t WHERE t.class = me.class "
           "AND t.rank_value = me.rank_value AND t.reached < me.reached)" +
           above +
           ", (SELECT s0 FROM rank_nodes WHERE class = me.class AND depth = 0 AND prefix = 0) FROM records me WHERE "
           "me.class = " +
           param(postgres, 1, "text") + " AND me.rank_name = " + param(postgres, 2, "text") +
           " AND me.rank_value IS NOT NULL";
}

}  // namespace platform::backend
