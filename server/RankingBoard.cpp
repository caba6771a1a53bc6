#include "server/RankingBoard.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "server/RecordJson.h"

namespace server {

namespace pb = platform::backend;
using Clock = std::chrono::steady_clock;

namespace {

using RowPtr = std::shared_ptr<const RankingBoard::Row>;

// Best first: higher score, then the older record.
bool ranksBefore(const RowPtr& a, const RowPtr& b) {
    return a->score != b->score ? a->score > b->score : a->reached < b->reached;
}

std::string answerOf(const std::vector<RowPtr>& rows, std::size_t count) {
    std::size_t size = 16;
    for (std::size_t i = 0; i < count; ++i) size += rows[i]->json.size() + 1;
    std::string out;
    out.reserve(size);
    out += "{\"results\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += rows[i]->json;
    }
    out += "]}";
    return out;
}

}  // namespace

// A list being changed: what the next snapshot will hold.
struct RankingBoard::Working {
    std::vector<RowPtr> rows;
    bool complete;
    bool changed = false;
    bool lost = false;  // cannot be kept exact in place: read the database again
};

std::optional<std::string> RankingBoard::Snapshot::answerFor(int limit) const {
    const auto n = static_cast<std::size_t>(std::max(limit, 0));
    if (n >= rows.size()) {
        if (n > rows.size() && !complete) return std::nullopt;
        return answer;
    }
    return answerOf(rows, n);
}

std::vector<pb::Record> RankingBoard::Snapshot::records() const {
    std::vector<pb::Record> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(r->record);
    return out;
}

RankingBoard::RankingBoard(pb::Service& service, std::vector<std::string> classes, std::chrono::milliseconds refresh)
    : service_(service), classes_(std::move(classes)), refresh_(refresh) {
    if (classes_.empty() || classes_.size() > kMaxClasses) throw std::invalid_argument("ranking board: 1 to 8 classes");
    for (const auto& c : classes_)
        if (!pb::ranks(service_.keepRule(c)))
            throw std::invalid_argument("ranking board: " + c + " is not a ranking class");
    const auto keep = *service_.keepRule(classes_.front());
    field_ = keep.field;
    limit_ = keep.limit;
    service_.store().setRankedListener([this](const std::vector<pb::RankedChange>& changes) { apply(changes); });
}

RankingBoard::~RankingBoard() {
    service_.store().setRankedListener({});
}

int RankingBoard::indexOf(const std::string& className) const {
    for (std::size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i] == className) return static_cast<int>(i);
    return -1;
}

bool RankingBoard::expired(const Snapshot& s) const {
    return refresh_.count() > 0 && Clock::now() - s.readAt >= refresh_;
}

pb::Result<std::shared_ptr<const RankingBoard::Snapshot>> RankingBoard::snapshot(const std::string& className,
                                                                                 View& view) {
    using R = pb::Result<std::shared_ptr<const Snapshot>>;
    const int i = indexOf(className);
    if (i < 0) return R::failure("unknown_class", "\"" + className + "\" is not a ranking class.");
    Board& b = boards_[static_cast<std::size_t>(i)];
    auto& seen = view.seen[static_cast<std::size_t>(i)];
    // The common case takes no lock: the snapshot this thread holds is still the current one.
    if (seen && seen->version == b.version.load(std::memory_order_acquire) && !expired(*seen)) return seen;
    std::lock_guard lock(b.mutex);
    if (!b.current || b.stale || expired(*b.current)) {
        const auto readAt = Clock::now();
        auto rows = service_.best(className, 1);  // one more than kept: does the class hold more?
        if (!rows) return rows.error();
        const bool complete = rows.value().size() <= static_cast<std::size_t>(limit_);
        std::vector<RowPtr> list;
        for (std::size_t k = 0; k < rows.value().size() && k < static_cast<std::size_t>(limit_); ++k)
            list.push_back(makeRow(rows.value()[k]));
        b.stale = false;
        publish(b, std::move(list), complete, readAt);
    }
    seen = b.current;
    return seen;
}

std::shared_ptr<const RankingBoard::Row> RankingBoard::makeRow(const pb::RankedRecord& r) const {
    auto score = r.record.getInt(field_);
    return std::make_shared<const Row>(Row{r.record, score ? *score : std::numeric_limits<std::int64_t>::min(),
                                           r.reached, RecordJson::of(r.record).dump()});
}

void RankingBoard::publish(Board& b, std::vector<RowPtr> rows, bool complete, Clock::time_point readAt) {
    auto s = std::make_shared<Snapshot>();
    s->version = b.version.load(std::memory_order_relaxed) + 1;
    s->answer = answerOf(rows, rows.size());
    s->rows = std::move(rows);
    s->complete = complete;
    s->readAt = readAt;
    b.current = std::move(s);
    b.version.store(b.current->version, std::memory_order_release);
}

void RankingBoard::apply(const std::vector<pb::RankedChange>& changes) {
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        Board& b = boards_[i];
        std::unique_lock<std::mutex> lock(b.mutex, std::defer_lock);
        std::optional<Working> w;
        try {
            for (const auto& change : changes) {
                if (change.className != classes_[i]) continue;
                if (!lock.owns_lock()) {
                    lock.lock();
                    // Not read yet, or to be read again: the database already holds this change.
                    if (!b.current || b.stale) break;
                    w = Working{b.current->rows, b.current->complete};
                }
                applyOne(*w, change);
            }
            if (!w) continue;
            // The class keeps every player's record, so a create past the best `limit` makes the
            // list outgrow it. Cut at the end, not per change: the changes may be replayed onto a list
            // read after they were committed (a read racing the write), and only as a whole do they
            // leave such a list as it was.
            if (w->rows.size() > static_cast<std::size_t>(limit_)) {
                w->rows.resize(static_cast<std::size_t>(limit_));
                w->complete = false;
                w->changed = true;
            }
            if (w->lost) {
                b.stale = true;
                b.version.fetch_add(1, std::memory_order_release);
            } else if (w->changed || w->complete != b.current->complete) {
                publish(b, std::move(w->rows), w->complete, b.current->readAt);
            }
        } catch (...) {
            // Out of memory and the like: the next reader reads the database rather than a wrong list.
            if (!lock.owns_lock()) lock.lock();
            b.stale = true;
            b.version.fetch_add(1, std::memory_order_release);
        }
    }
}

void RankingBoard::applyOne(Working& w, const pb::RankedChange& change) const {
    // Whether the record was listed; a listed record leaving an incomplete list lets one of the
    // unlisted move up, and which one is not known here.
    auto drop = [&](const std::string& id) {
        auto it = std::find_if(w.rows.begin(), w.rows.end(), [&](const RowPtr& r) { return r->record.objectId == id; });
        if (it == w.rows.end()) return false;
        w.rows.erase(it);
        w.changed = true;
        return true;
    };
    for (const auto& id : change.removed)
        if (drop(id) && !w.complete) w.lost = true;
    if (!change.stored) return;
    const bool wasListed = drop(change.stored->record.objectId);
    auto row = makeRow(*change.stored);
    const auto at = w.rows.insert(std::upper_bound(w.rows.begin(), w.rows.end(), row, ranksBefore), std::move(row));
    w.changed = true;
    // A new record, or one that rose from below the list, lands where it belongs (or past the cut,
    // which the end of apply() makes). A listed record that fell to the end of an incomplete list
    // may belong among the unlisted ones below it.
    if (wasListed && !w.complete && at + 1 == w.rows.end()) w.lost = true;
}

}  // namespace server
