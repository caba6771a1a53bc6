/*
 * Keeps rankings as counts in a 16-way tree stored in the table rank_nodes, and builds the SQL
 * text for it in SQLite's or PostgreSQL's spelling. A row stands for one node of one class, and
 * its column s_k counts the records under children k to 15. A rank value, shifted to an unsigned
 * 32-bit key, picks one child per level, highest bits first. Adding or removing a record therefore
 * touches one row per depth, and a place is the sum of one column per depth instead of a scan of
 * the better records.
 */
#include "platform/backend/Store.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace platform::backend {

// Wall-clock time, so values stay comparable across restarts, but they can step back when the
// system clock is set.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// The value as an unsigned key of the same order.
std::uint32_t key(std::int64_t value) {
    // Values outside the 32-bit range share the key of the nearest end. The SQL below adds
    // 2147483648 without clamping, so the two agree only for values within that range.
    const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
    // Flipping the sign bit maps -2147483648 to 0, 0 to 0x80000000 and 2147483647 to 0xFFFFFFFF.
    return static_cast<std::uint32_t>(v) ^ 0x80000000u;
}

}  // namespace

std::int64_t RankTree::bucket(std::int64_t value, int depth) {
    // Depth 0 is the root, and shifting a 32-bit value by 32 would be undefined.
    if (depth <= 0) return 0;
    return static_cast<std::int64_t>(key(value) >> (32 - kBits * depth));
}

namespace {

// The n-th parameter in the engine's spelling.
std::string param(bool postgres, int n, const char* type = "bigint") {
    // Appended piece by piece: GCC 12 at -O3 takes the concatenated form for an overlapping
    // copy (-Wrestrict), which the release build treats as an error.
    std::string p(postgres ? "$" : "?");
    // Numbered parameters let one bound value appear many times in a statement.
    p += std::to_string(n);
    if (postgres) p.append("::").append(type);
    return p;
}

// The records under a row's children after `digit` (an SQL expression of 0 .. 15): its one column
// s(digit + 1), each s_k holding the records under children k .. 15.
std::string childrenAfter(const std::string& digit) {
    std::string pick = "CASE " + digit;
    // Digit 3 reads s4. Digit 15 has no later sibling and falls to ELSE 0.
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

// Run these in order: the DELETE empties the table for every class, and without it the inserts
// would hit existing keys. `classes` is pasted in as SQL after IN, so it must be a complete
// parenthesised list or subquery.
std::vector<std::string> RankTree::buildQueries(bool, const std::string& classes) {
    std::vector<std::string> out{"DELETE FROM rank_nodes"};
    const std::string key = "(rank_value + 2147483648)";
    // The root row uses only s0, for the class total.
    std::string total = "COUNT(*)";
    for (int k = 1; k < 16; ++k) total += ", 0";
    out.push_back("INSERT INTO rank_nodes(class, depth, prefix, " + columns("s") + ") SELECT class, 0, 0, " + total +
                  " FROM records WHERE class IN " + classes + " AND rank_value IS NOT NULL GROUP BY class");
    for (int d = 1; d <= kDepths; ++d) {
        // The row's prefix is the parent node, one digit shorter than the node at depth d; 36 is
        // 32 plus one 4-bit digit. With rank_value 100 the key is 0x80000064, so at d = 7 the
        // prefix is 0x800000 and the digit 6, which counts in s0 to s6.
        const std::string prefix = key + " >> " + std::to_string(36 - kBits * d);
        const std::string digit = "((" + key + " >> " + std::to_string(32 - kBits * d) + ") & 15)";
        std::string counts;
        for (int k = 0; k < 16; ++k) {
            if (k) counts += ", ";
            counts.append("SUM(CASE WHEN ")
                .append(digit)
                .append(" >= ")
                .append(std::to_string(k))
                .append(" THEN 1 ELSE 0 END)");
        }
        std::string insert = "INSERT INTO rank_nodes(class, depth, prefix, ";
        insert.append(columns("s")).append(") SELECT class, ").append(std::to_string(d)).append(", ").append(prefix);
        insert.append(", ").append(counts).append(" FROM records WHERE class IN ").append(classes);
        insert.append(" AND rank_value IS NOT NULL GROUP BY class, ").append(prefix);
        out.push_back(std::move(insert));
    }
    return out;
}

// Parameters: 1 is the class, 2 the signed change, then a prefix and a digit for each depth from
// 0. Depth 0 needs prefix 0 and digit 0 to match the root row that buildQueries writes.
std::string RankTree::countsAddQuery(bool postgres) {
    const std::string change = param(postgres, 2);
    std::string sql = "INSERT INTO rank_nodes(class, depth, prefix, " + columns("s") + ") VALUES ";
    for (int d = 0; d <= kDepths; ++d) {
        const std::string digit = param(postgres, 4 + 2 * d);
        if (d) sql += ", ";
        sql.append("(").append(param(postgres, 1, "text")).append(", ").append(std::to_string(d)).append(", ");
        sql.append(param(postgres, 3 + 2 * d));
        // A record under child `digit` is under children k .. 15 for every k up to it.
        for (int k = 0; k < 16; ++k)
            sql.append(", CASE WHEN ")
                .append(std::to_string(k))
                .append(" <= ")
                .append(digit)
                .append(" THEN ")
                .append(change)
                .append(" ELSE 0 END");
        sql += ")";
    }
    // Each tuple has its own depth, so no row is hit twice in one statement, which PostgreSQL
    // would reject.
    sql += " ON CONFLICT (class, depth, prefix) DO UPDATE SET ";
    for (int k = 0; k < 16; ++k) {
        std::string c("s");
        c += std::to_string(k);
        if (k) sql += ", ";
        sql.append(c).append(" = rank_nodes.").append(c).append(" + excluded.").append(c);
    }
    return sql;
}

// Counts the records with a strictly higher value. Such a record first differs from the given
// value at exactly one depth, so the sum counts it once. Here the prefix and digit pairs start at
// depth 1 with parameters 2 and 3, unlike in countsAddQuery. COALESCE matters because one absent
// node would turn the whole sum into NULL.
std::string RankTree::aboveQuery(bool postgres) {
    std::string sql = "SELECT ";
    for (int d = 1; d <= kDepths; ++d)
        sql += std::string(d > 1 ? " + " : "") + "COALESCE((SELECT " + childrenAfter(param(postgres, 2 * d + 1)) +
               " FROM rank_nodes WHERE class = " + param(postgres, 1, "text") + " AND depth = " + std::to_string(d) +
               " AND prefix = " + param(postgres, 2 * d) + "), 0)";
    return sql;
}

// Gives no row, rather than 0, for a class without a root node.
std::string RankTree::totalQuery(bool postgres) {
    return "SELECT s0 FROM rank_nodes WHERE class = " + param(postgres, 1, "text") + " AND depth = 0 AND prefix = 0";
}

// The place is 1, plus equal values reached earlier, plus higher values from the tree: with three
// higher and one earlier equal it is 5. Records equal in both value and `reached` share a place.
std::string RankTree::placeQuery(bool postgres) {
    std::string above;
    for (int d = 1; d <= kDepths; ++d)
        above += " + COALESCE((SELECT " + childrenAfter(std::string("(").append(nodeOf(d)).append(" & 15)")) +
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
