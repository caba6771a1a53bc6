/*
 * Builds the ranking web pages as complete HTML strings from records the caller has already
 * fetched; it reads no database itself. Both page builders start with head(), which writes the
 * document up to the stage links and leaves the body open, then append their own content and close
 * it. For each row, render() splits the stored name into a shown part and a tag, and compares the
 * tag with the visitor's id to mark that player's rows. Names and messages pass through escape()
 * on their way into the markup, while the id is inserted as it is and so has to satisfy validId()
 * or be empty.
 */
#include "server/RankingPage.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

// Byte offsets of the code points of valid UTF-8 text.
std::vector<std::size_t> codePointStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    // Continuation bytes of UTF-8 have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for
    // them. Every other byte starts a code point, which makes the size of the result the number of
    // characters.
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

std::string RankingPage::className(int stage) {
    // The first stage's class carries no number: 1 gives "Ranking", 2 gives "Ranking2". The stage
    // is not range-checked here.
    return stage == 1 ? "Ranking" : "Ranking" + std::to_string(stage);
}

std::pair<std::string, std::string> RankingPage::splitTag(const std::string& name) {
    // Only a tag that ends the name: "(ID:" or "(id:", six characters, ")". A "(ID:" elsewhere is
    // part of the name, shown as it is, so that no name can pass a tag of its own off as another's.
    auto starts = codePointStarts(name);
    // A tag is 4 + 6 + 1 = 11 characters. Counting code points rather than bytes keeps the cut
    // from landing inside a multi-byte character. "Ann(ID:a1b2c3)" has 14, so the cut is at
    // starts[3] and the parts are "Ann" and "(ID:a1b2c3)". A name of exactly 11 characters that is
    // all tag leaves the first part empty.
    if (starts.size() < 11) return {name, ""};
    const std::size_t at = starts[starts.size() - 11];
    const std::string tag = name.substr(at);
    // rfind with position 0 can only match at the start, so it is a prefix test. The six
    // characters between are not examined: they may be multi-byte, and the tag then takes more
    // than 11 bytes.
    if ((tag.rfind("(ID:", 0) != 0 && tag.rfind("(id:", 0) != 0) || tag.back() != ')') return {name, ""};
    return {name.substr(0, at), tag};
}

std::string RankingPage::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of the entities written here are not escaped
    // again. Both quote characters are replaced too, which lets the result stand inside an
    // attribute value as well as in text. Bytes of multi-byte characters fall to the default case
    // and are copied unchanged.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// In stage order, with stage 1 at index 0.
const char* const kStageNames[RankingPage::kStages] = {"CITY", "BAYAREA", "DESERT", "ZOMBIE", "FREET", "INVADER"};

// The head of every page, up to and including the site's heading and the stage links.
// The query string's tail that keeps the player marked on every link.
std::string youParam(const std::string& you) {
    // The ampersand is written as an entity because the result goes inside an href attribute. The
    // id is not escaped: the letters and digits that validId() accepts need none.
    return you.empty() ? std::string() : "&amp;id=" + you;
}

// The title is escaped here, so callers pass it raw. A currentStage of 0 matches no link and
// leaves none highlighted.
std::string head(const std::string& title, int currentStage, const std::string& you = {}) {
    std::string h;
    h.reserve(8192);
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<link rel=\"icon\" type=\"image/svg+xml\" href=\"/favicon.svg\"><title>";
    h += RankingPage::escape(title);
    h += "</title><style>"
         "*{box-sizing:border-box}"
         "html{-webkit-text-size-adjust:100%}"
         "body{font-family:sans-serif;margin:0 auto;padding:.75em;max-width:44em;background:#102030;color:#f0f0f0;"
         "line-height:1.35}"
         "h1{font-size:1.5em;margin:.3em 0 .5em}h2{font-size:1.15em;margin:.8em 0 .4em}"
         "a{color:#9cf}"
         "nav{display:flex;flex-wrap:wrap;gap:.35em}"
         "nav a{padding:.3em .6em;border:1px solid #345;border-radius:.4em;text-decoration:none;white-space:nowrap}"
         "nav a[aria-current]{font-weight:bold;color:#102030;background:#fc6;border-color:#fc6}"
         "table{border-collapse:collapse;width:100%;table-layout:fixed}"
         "td,th{padding:.3em .4em;border-bottom:1px solid #345;text-align:left;vertical-align:baseline}"
         "th.rank,td.rank{width:3.6em}th.tag{width:7.2em}th.score,td.score{width:6.6em;text-align:right}"
         "td.name{overflow-wrap:anywhere;word-break:break-word}"
         "td.tag{color:#9ab;font-family:monospace,monospace;font-size:.9em;overflow-wrap:anywhere}"
         "nav#pages{margin-top:1em}p.problem{font-size:1.1em}"
         "tr.you td{background:#fc6;color:#102030;font-weight:bold}tr.you td.tag{color:#4a3000}"
         "span.you{display:inline-block;margin-left:.4em;padding:0 .35em;border-radius:.3em;background:#102030;"
         "color:#fc6;font-size:.8em;font-weight:bold}"
         "p#you{margin:.6em 0;padding:.4em .6em;border:1px solid #fc6;border-radius:.4em}"
         "header{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:.4em .8em;"
         "margin:.3em 0 .5em}header h1{margin:0}"
         "a#play{padding:.5em 1.1em;border-radius:2em;background:#ff7a1a;color:#fff;font-weight:bold;"
         "text-decoration:none;white-space:nowrap;box-shadow:0 .15em .4em #0008}"
         "a#play:hover,a#play:focus{background:#ff9440}"
         "</style></head><body>\n<header><h1>Blast Batter ranking</h1>"
         "<a id=\"play\" href=\"/play/\"><span lang=\"ja\">プレイする</span> / Play</a></header>\n<nav id=\"stages\">";
    for (int s = 1; s <= RankingPage::kStages; ++s) {
        h += "<a class=\"stage\" href=\"/?stage=" + std::to_string(s) + "&amp;page=1" + youParam(you) + "\"";
        if (s == currentStage) h += " aria-current=\"page\"";
        h += '>';
        h += kStageNames[s - 1];
        h += "</a>";
    }
    h += "</nav>\n";
    return h;
}

}  // namespace

std::string RankingPage::stageName(int stage) {
    return stage >= 1 && stage <= kStages ? kStageNames[stage - 1] : "";
}

bool RankingPage::validId(const std::string& id) {
    // Upper-case letters are refused, and isYou() compares exactly, so a tag such as "(ID:A1B2C3)"
    // never matches an accepted id.
    if (id.size() != 6) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

namespace {

// Whether the tag ("(ID:a1b2c3)" or "(id:a1b2c3)") is the player's.
bool isYou(const std::string& tag, const std::string& you) {
    // Offset 4 skips "(ID:" or "(id:". The size test is in bytes, so it rules out an empty tag and
    // one with multi-byte characters before the six bytes are compared.
    return !you.empty() && tag.size() == 11 && tag.compare(4, 6, you) == 0;
}

}  // namespace

// Pages count from 1, and rows must be the class's list from rank 1, best first, not just the
// page's slice: ranks come from the index, and the page links from the size. A non-empty error
// replaces the table, but the page links are still written.
std::string RankingPage::render(int stage, int page, const std::vector<platform::backend::Record>& rows,
                                const std::string& error, const std::string& you) {
    std::string h = head("Blast Batter ranking - " + stageName(stage), stage, you);
    h += "<h2 id=\"heading\">" + stageName(stage) + ": ranks " + std::to_string((page - 1) * kRowsPerPage + 1) + "-" +
         std::to_string(page * kRowsPerPage) + "</h2>\n";
    if (!error.empty()) {
        h += "<p id=\"error\">" + escape(error) + "</p>\n";
    } else {
        h += "<table id=\"ranking\"><thead><tr><th class=\"rank\">Rank</th><th class=\"name\">Name</th>"
             "<th class=\"tag\">ID</th><th class=\"score\">Score</th></tr></thead><tbody>\n";
        const std::size_t first = static_cast<std::size_t>((page - 1) * kRowsPerPage);
        std::size_t yoursElsewhere = 0;  // the rank of the player's best on another page, if any
        const std::size_t listed = std::min<std::size_t>(rows.size(), kPages * kRowsPerPage);
        for (std::size_t i = 0; i < listed; ++i) {
            const auto* name = rows[i].getString("Name");
            auto [shown, tag] = splitTag(name ? *name : std::string());
            // Decided before rows of other pages are skipped, so that the player's rank there can
            // be noted. Rows come best first, so the first match is the best one.
            const bool mine = isYou(tag, you);
            if (i < first || i >= first + kRowsPerPage) {
                if (mine && !yoursElsewhere) yoursElsewhere = i + 1;
                continue;
            }
            auto score = rows[i].getInt("Score");
            // The extra text for the player's row closes the class attribute and opens
            // aria-current without closing it; the quote that starts the next literal ends
            // whichever attribute is open. A missing score leaves its cell empty.
            h += std::string("<tr class=\"row") + (mine ? " you\" aria-current=\"true" : "") +
                 "\"><td class=\"rank\">" + std::to_string(i + 1) + "</td><td class=\"name\">" + escape(shown) +
                 (mine ? "<span class=\"you\">あなた / You</span>" : "") + "</td><td class=\"tag\">" + escape(tag) +
                 "</td><td class=\"score\">" + (score ? std::to_string(*score) : std::string()) + "</td></tr>\n";
        }
        h += "</tbody></table>\n";
        if (rows.size() <= first) h += "<p id=\"empty\">No scores on this page yet.</p>\n";
        if (yoursElsewhere) {
            // Ranks count from 1, so 1 is taken off before dividing. With 20 rows to a page, rank
            // 20 would give 19 / 20 + 1 = 1 and rank 21 would give 2.
            const std::size_t yourPage = (yoursElsewhere - 1) / kRowsPerPage + 1;
            const std::string rank = std::to_string(yoursElsewhere);
            h += "<p id=\"you\">あなたは ";
            h += rank;
            h += "位 / You are #";
            h += rank;
            h += ": <a href=\"/?stage=";
            h += std::to_string(stage);
            h += "&amp;page=";
            h += std::to_string(yourPage);
            h += youParam(you);
            h += "\">ranks ";
            h += std::to_string((yourPage - 1) * kRowsPerPage + 1);
            h += '-';
            h += std::to_string(yourPage * kRowsPerPage);
            h += "</a></p>\n";
        }
    }
    // Links to the pages that hold scores, and always to the first.
    const std::size_t shown = std::min<std::size_t>(rows.size(), kPages * kRowsPerPage);
    // Rounds up so that a partly filled last page gets its link; with no rows the division gives 0
    // and max() raises it to 1.
    const int last = std::max(1, static_cast<int>((shown + kRowsPerPage - 1) / kRowsPerPage));
    h += "<nav id=\"pages\">";
    for (int p = 1; p <= last; ++p) {
        h += "<a class=\"page\" href=\"/?stage=" + std::to_string(stage) + "&amp;page=" + std::to_string(p) +
             youParam(you) + "\"";
        if (p == page) h += " aria-current=\"page\"";
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "literal" + a temporary.
        h += '>';
        h += std::to_string((p - 1) * kRowsPerPage + 1);
        h += '-';
        h += std::to_string(p * kRowsPerPage);
        h += "</a>";
    }
    h += "</nav>\n</body></html>\n";
    return h;
}

std::string RankingPage::renderProblem(const std::string& heading, const std::string& message) {
    // The heading goes to head() unescaped because head() escapes the title; the copy in the body
    // is escaped below. No id is passed, so the stage links here do not carry the player's mark.
    std::string h = head("Blast Batter ranking - " + heading, 0);
    h += "<h2 id=\"heading\">" + escape(heading) + "</h2>\n<p class=\"problem\" id=\"problem\">" + escape(message) +
         "</p>\n<p><a href=\"/\">The ranking of " + stageName(1) + "</a></p>\n</body></html>\n";
    return h;
}

// The text is built on the first call and the same string is returned by reference afterwards, so
// callers need no copy. Initialisation of a local static is thread-safe in C++.
const std::string& RankingPage::favicon() {
    // A ball with its red seams, on a transparent ground.
    static const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
        "<circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#fafafa\" stroke=\"#c9c9c9\" stroke-width=\"2\"/>"
        "<path d=\"M14 12c8 7 11 14 11 20s-3 13-11 20M50 12c-8 7-11 14-11 20s3 13 11 20\" fill=\"none\" "
        "stroke=\"#d22\" stroke-width=\"3\" stroke-dasharray=\"4 3\" stroke-linecap=\"round\"/>"
        "</svg>\n";
    return svg;
}

}  // namespace server
