#include "server/RankingPage.h"

#include <vector>

namespace server {

namespace {

// Byte offsets of the code points of valid UTF-8 text.
std::vector<std::size_t> codePointStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

std::string RankingPage::className(int stage) {
    return stage == 1 ? "Ranking" : "Ranking" + std::to_string(stage);
}

std::pair<std::string, std::string> RankingPage::splitTag(const std::string& name) {
    // Only a tag that ends the name: "(ID:" or "(id:", six characters, ")". A "(ID:" elsewhere is
    // part of the name, shown as it is, so that no name can pass a tag of its own off as another's.
    auto starts = codePointStarts(name);
    if (starts.size() < 11) return {name, ""};
    const std::size_t at = starts[starts.size() - 11];
    const std::string tag = name.substr(at);
    if ((tag.rfind("(ID:", 0) != 0 && tag.rfind("(id:", 0) != 0) || tag.back() != ')') return {name, ""};
    return {name.substr(0, at), tag};
}

std::string RankingPage::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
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

std::string RankingPage::render(int stage, int page, const std::vector<platform::backend::Record>& rows,
                                const std::string& error) {
    std::string h;
    h.reserve(8192);
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Blast Batter ranking - stage " +
         std::to_string(stage) +
         "</title><style>"
         "body{font-family:sans-serif;margin:1em auto;max-width:40em;background:#102030;color:#f0f0f0}"
         "a{color:#9cf}nav a{margin-right:.6em}nav a[aria-current]{font-weight:bold;color:#fc6}"
         "table{border-collapse:collapse;width:100%}td,th{padding:.25em .5em;border-bottom:1px solid "
         "#345;text-align:left}"
         "td.tag{color:#9ab;font-family:monospace}td.score{text-align:right}nav#pages{margin-top:1em}"
         "</style></head><body>\n<h1>Blast Batter ranking</h1>\n<nav id=\"stages\">";
    for (int s = 1; s <= kStages; ++s) {
        h += "<a class=\"stage\" href=\"/?stage=" + std::to_string(s) + "&amp;page=1\"";
        if (s == stage) h += " aria-current=\"page\"";
        h += ">Stage " + std::to_string(s) + "</a>";
    }
    h += "</nav>\n<h2 id=\"heading\">Stage " + std::to_string(stage) + ", ranks " +
         std::to_string((page - 1) * kRowsPerPage + 1) + "-" + std::to_string(page * kRowsPerPage) + "</h2>\n";
    if (!error.empty()) {
        h += "<p id=\"error\">" + escape(error) + "</p>\n";
    } else {
        h += "<table "
             "id=\"ranking\"><thead><tr><th>Rank</th><th>Name</th><th>ID</th><th>Score</th></tr></thead><tbody>\n";
        const std::size_t first = static_cast<std::size_t>((page - 1) * kRowsPerPage);
        for (std::size_t i = first; i < rows.size() && i < first + kRowsPerPage; ++i) {
            const auto* name = rows[i].getString("Name");
            auto [shown, tag] = splitTag(name ? *name : std::string());
            auto score = rows[i].getInt("Score");
            h += "<tr class=\"row\"><td class=\"rank\">" + std::to_string(i + 1) + "</td><td class=\"name\">" +
                 escape(shown) + "</td><td class=\"tag\">" + escape(tag) + "</td><td class=\"score\">" +
                 (score ? std::to_string(*score) : std::string()) + "</td></tr>\n";
        }
        h += "</tbody></table>\n";
        if (rows.size() <= first) h += "<p id=\"empty\">No scores on this page yet.</p>\n";
    }
    h += "<nav id=\"pages\">";
    for (int p = 1; p <= kPages; ++p) {
        h += "<a class=\"page\" href=\"/?stage=" + std::to_string(stage) + "&amp;page=" + std::to_string(p) + "\"";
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

}  // namespace server
