/*
 * Answers GET and HEAD requests under /play/ with files from one directory. StaticFiles::answer()
 * leads each request through fixed steps: the address is checked and turned into a relative path,
 * the root is resolved, the file is opened and confirmed to lie inside it, a compressed copy may
 * take its place, and the headers are built. The result carries either a short body or an open
 * descriptor, which OpenFile owns and closes. The methods read options_ but keep nothing between
 * requests, so a rebuilt root shows at the next one.
 */
#include "server/StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "server/ApiQuery.h"

namespace server {

namespace fs = std::filesystem;
using api::split;

// A negative descriptor means that this object owns nothing, as after a move.
OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source gives up its descriptor; otherwise both destructors would close the same number, and
// the second close could hit a file opened in between.
OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then lose it.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

namespace {

// Compares without regard to case, for header names, codings and file extensions. The casts
// matter: std::tolower is undefined for a negative char, which a byte above 0x7f can be.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips blanks and tabs only, the optional white space that HTTP allows around list items.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Bytes from 0x80 up are not counted, so names in UTF-8 pass.
bool controlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Lower case, without leading zeros: 255 gives "ff". The largest 64-bit value needs 16 digits, so
// the buffer cannot be too small and `ec` needs no look.
std::string hex(std::uint64_t v) {
    std::array<char, 17> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, 16);
    return std::string(buf.data(), end);
}

// Full nanoseconds, so that two writes within one second can still be told apart: 2 s and 5 ns
// give 2000000005. Both the entity tag and the age check of compressed copies rest on this.
std::uint64_t mtimeNs(const struct stat& st) {
    return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ULL +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
}

// The path a descriptor really names: symbolic links, "..", bind mounts of the path all resolved.
std::optional<std::string> realPathOf(int fd, const std::string& opened) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::array<char, PATH_MAX + 1> buf{};
    // readlink() writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(link.c_str(), buf.data(), PATH_MAX);
    if (n > 0) return std::string(buf.data(), static_cast<std::size_t>(n));
    // No /proc (a bare chroot): the path as it resolves now, a moment after the open.
    char* real = ::realpath(opened.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

// Both paths must be resolved already, and `root` must not be empty, because back() is called on
// it. The slash added to the prefix keeps a neighbour out: "/srv/web2/a" does not lie within
// "/srv/web". A root of "/" already ends in one.
bool within(const std::string& root, const std::string& path) {
    if (path == root) return true;
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// Directory is kept apart from Nothing so that answer() can redirect to the address with a slash.
enum class Found { Nothing, File, Directory };

// Opens `rel` under the (resolved) root, without ever waiting (a FIFO in the root does not hold
// the event loop) and only when what it ends up at lies inside the root. A symbolic link that
// leads out, or a special file, is nothing.
Found openInside(const std::string& root, const std::string& rel, OpenFile& out, struct stat& st) {
    const std::string full = (root.back() == '/' ? root : root + "/") + rel;
    // O_CLOEXEC keeps the descriptor from programs the process may start, and O_NOCTTY keeps a
    // terminal device from becoming the controlling one.
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Found::Nothing;
    OpenFile guard(fd, 0);  // closes it on every way out
    // Type, size and place are asked of the open descriptor, not of the path again, so they
    // describe the file that will be sent even if the name is pointed elsewhere meanwhile.
    if (::fstat(fd, &st) != 0) return Found::Nothing;
    const auto real = realPathOf(fd, full);
    if (!real || !within(root, *real)) return Found::Nothing;
    if (S_ISDIR(st.st_mode)) return Found::Directory;
    if (!S_ISREG(st.st_mode)) return Found::Nothing;
    // The descriptor changes owner here, from `guard` to `out`. On the other ways out `out` stays
    // as it was.
    out = OpenFile(guard.release(), static_cast<std::uint64_t>(st.st_size));
    return Found::File;
}

std::string_view lastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const char* const kPageStyle =
    "body{font-family:sans-serif;margin:0 auto;padding:1em;max-width:40em;background:#102030;color:#f0f0f0;"
    "line-height:1.45}h1{font-size:1.4em}a{color:#9cf}code{color:#fc6}";

}  // namespace

// The first header of that name wins. An absent header and an empty one both give an empty string.
std::string StaticAnswer::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameLetters(k, name)) return v;
    return {};
}

StaticFiles::StaticFiles(Options options) : options_(std::move(options)) {}

// The query is cut off first, so "/play?x=1" is claimed. The slash in the prefix leaves "/player"
// to others.
bool StaticFiles::claims(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    return path == "/play" || path.rfind("/play/", 0) == 0;
}

// The error_code form reports a failed look-up as false and does not throw.
bool StaticFiles::rootExists() const {
    std::error_code ec;
    return !options_.root.empty() && fs::is_directory(options_.root, ec);
}

// Goes up two levels from the executable: "/usr/bin/server" leads to
// "/usr/share/blast-batter/web". A CMakeCache.txt at that upper level marks a build tree, where
// `buildTreeRoot` is used if one was given.
std::string StaticFiles::defaultRoot(const std::string& executable, const std::string& buildTreeRoot) {
    const fs::path above = fs::path(executable).parent_path().parent_path();
    std::error_code ec;
    if (!buildTreeRoot.empty() && fs::is_regular_file(above / "CMakeCache.txt", ec)) return buildTreeRoot;
    return (above / "share" / "blast-batter" / "web").lexically_normal().string();
}

// Takes the part of the address behind "/play/" and gives a path to append to the root, or nothing
// if a segment is not acceptable. An empty last segment stands for the folder's index: "" gives
// "index.html" and "levels/" gives "levels/index.html".
std::optional<std::string> StaticFiles::relativePath(std::string_view path) {
    std::string out;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (segment.empty()) {
            if (!last) return std::nullopt;  // "//", or a path that starts with '/'
            return out + "index.html";       // the folder itself
        }
        // Each segment is decoded after the split, and only once, so an encoded slash cannot add a
        // level: it turns up inside the name and is refused below. The test for a leading dot
        // covers ".", ".." and hidden files, also when the dot was encoded.
        const auto name = api::decode(segment, false);
        if (!name || (*name)[0] == '.') return std::nullopt;
        // A zero byte would end the path early at open(), which takes a C string; it is refused
        // here with the other control characters.
        for (char c : *name)
            if (controlCharacter(static_cast<unsigned char>(c)) || c == '/' || c == '\\') return std::nullopt;
        out += *name;
        if (last) return out;
        out += '/';
        path.remove_prefix(slash + 1);
    }
}

// Looks at the last extension only and without regard to case, so "a.min.JS" is JavaScript. An
// unknown or absent extension gives plain bytes.
std::string_view StaticFiles::contentType(std::string_view name) {
    name = lastSegment(name);
    // Has to come before the table, where "json" would give the general JSON type.
    if (sameLetters(name, "manifest.json")) return "application/manifest+json";
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    const std::string_view ext = name.substr(dot + 1);
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"wasm", "application/wasm"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"ico", "image/vnd.microsoft.icon"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"glb", "model/gltf-binary"},
        {"gltf", "model/gltf+json"},
        {"wav", "audio/wav"},
        {"ogg", "audio/ogg"},
        {"mp3", "audio/mpeg"},
        {"data", "application/octet-stream"},
        {"bin", "application/octet-stream"},
    };
    for (const auto& [e, type] : kTypes)
        if (sameLetters(ext, e)) return type;
    return "application/octet-stream";
}

// True when a part between the first and the last dot is 8 to 64 lower-case hex digits:
// "app.0123abcd.js" counts, "app.js" and "0123abcd.js" do not. answer() lets browsers keep such a
// file for a year without asking, so new contents need a new name.
bool StaticFiles::hashedName(std::string_view name) {
    const auto parts = split(lastSegment(name), '.');
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        const auto p = parts[i];
        if (p.size() >= 8 && p.size() <= 64 &&
            std::all_of(p.begin(), p.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
            return true;
    }
    return false;
}

bool StaticFiles::acceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
    // -1 means not mentioned. A coding's own entry outweighs "*": with "gzip;q=0, *" gzip is
    // refused and br accepted. If an entry is repeated, the highest weight counts.
    double named = -1, any = -1;
    for (const auto item : split(acceptEncoding, ',')) {
        const auto semi = item.find(';');
        const std::string_view token = trim(item.substr(0, semi));
        if (token.empty()) continue;
        // An entry without a weight counts as 1. The range test below is written as a negation
        // because std::from_chars also reads "nan", for which both comparisons are false, so it
        // ends as 0.
        double q = 1;
        if (semi != std::string_view::npos) {
            for (auto param : split(item.substr(semi + 1), ';')) {
                param = trim(param);
                if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
                const std::string_view v = trim(param.substr(2));
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), q);
                // A weight that cannot be read refuses the coding: the plain file always works.
                if (ec != std::errc() || end != v.data() + v.size() || !(q >= 0 && q <= 1)) q = 0;
            }
        }
        if (sameLetters(token, coding) || (coding == "gzip" && sameLetters(token, "x-gzip")))
            named = std::max(named, q);
        else if (token == "*")
            any = std::max(any, q);
    }
    // With neither an own entry nor "*", as for an empty header, the result is false and the plain
    // file is sent.
    return named >= 0 ? named > 0 : any > 0;
}

// Compares weakly, as If-None-Match asks: W/ is dropped on both sides, so a cache that weakened
// the tag still gets its 304. Splitting at commas is enough because the tags made in answer()
// contain none.
bool StaticFiles::etagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    auto bare = [](std::string_view e) {
        e = trim(e);
        if (e.rfind("W/", 0) == 0) e.remove_prefix(2);
        return e;
    };
    if (trim(ifNoneMatch) == "*") return true;
    const std::string_view mine = bare(etag);
    // An empty tag must not match an empty item in the list.
    if (mine.empty()) return false;
    for (const auto item : split(ifNoneMatch, ','))
        if (bare(item) == mine) return true;
    return false;
}

// `heading` and `text` go into the page as they stand, so they must be finished HTML; answer()
// passes fixed texts only.
StaticAnswer StaticFiles::page(int status, const std::string& heading, const std::string& text, bool head) const {
    StaticAnswer a;
    a.status = status;
    a.body =
        "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>Blast Batter - ";
    a.body += heading;
    a.body += "</title><style>";
    a.body += kPageStyle;
    a.body += "</style></head><body>\n<h1 id=\"heading\">";
    a.body += heading;
    a.body += "</h1>\n";
    a.body += text;
    a.body += "\n<p><a href=\"/\">ランキング / Ranking</a></p>\n</body></html>\n";
    // no-store lets the page vanish as soon as the file exists. The policy allows nothing but the
    // inline style, so an image, script or style sheet added to this page would not load until the
    // policy names it.
    a.headers = {{"Content-Type", "text/html; charset=utf-8"},
                 {"Cache-Control", "no-store"},
                 {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"}};
    // Measured before the body is cleared: HEAD must report the length that GET would send.
    a.contentLength = a.body.size();
    if (head) a.body.clear();
    return a;
}

StaticAnswer StaticFiles::answer(std::string_view method, std::string_view target, std::string_view acceptEncoding,
                                 std::string_view ifNoneMatch) const {
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        StaticAnswer a = page(405, "使えない操作です / Method not allowed",
                              "<p>ここで使えるのは GET と HEAD だけです。 / Only GET and HEAD work here.</p>", false);
        a.headers.emplace_back("Allow", "GET, HEAD");
        return a;
    }
    const auto notFound = [&] {
        return page(404, "見つかりません / Not found",
                    "<p>このアドレスにファイルはありません。 / There is no file at this address.</p>\n"
                    "<p><a href=\"/play/\">ゲームへ / To the game</a></p>",
                    head);
    };
    const auto badAddress = [&] {
        return page(400, "不正なアドレス / Bad address",
                    "<p>このアドレスでお渡しできるものはありません。 / This address names nothing this server gives "
                    "out.</p>\n<p><a href=\"/play/\">ゲームへ / To the game</a></p>",
                    head);
    };
    // The steps below rely on this: once "/play" itself is dealt with, the path surely starts with
    // "/play/" and can be cut by that length.
    if (!claims(target)) return notFound();
    // Outside input goes into a Location header below: a control character or a blank has no
    // business in an address (the HTTP parser refuses them; a caller need not be the parser).
    for (char c : target)
        if (controlCharacter(static_cast<unsigned char>(c)) || c == ' ') return badAddress();
    const auto q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const std::string query(q == std::string_view::npos ? std::string_view() : target.substr(q));
    const auto moved = [&](std::string location) {
        StaticAnswer a;
        a.status = 301;
        // A browser may keep a permanent redirect for good; no-cache makes it ask again, in case a
        // folder later becomes a file.
        a.headers = {{"Location", std::move(location)}, {"Cache-Control", "no-cache"}};
        a.contentLength = 0;
        return a;
    };
    // Without the final slash the page's relative links would resolve against "/" and miss the
    // game's files.
    if (path == "/play") return moved("/play/" + query);

    const auto rel = relativePath(path.substr(std::string_view("/play/").size()));
    if (!rel) return badAddress();

    // Resolved on every request: the root may be built, or swapped for a new build, while the
    // server runs.
    std::string root;
    // The root must be resolved because openInside() compares it with resolved paths; a root
    // reached through a symbolic link would otherwise contain nothing. If realpath() fails, `root`
    // stays empty and the page below is sent.
    if (char* real = ::realpath(options_.root.c_str(), nullptr)) {
        root = real;
        std::free(real);
    }
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) {
        return page(404, "ブラウザ版はまだありません / The browser game is not here yet",
                    "<p>このサーバーには、ブラウザで遊ぶゲームのファイルがまだありません。リポジトリで "
                    "<code>scripts/web.sh</code> を実行してビルドしてください。</p>\n"
                    "<p>This server has no browser build of the game yet. Build it with <code>scripts/web.sh</code> "
                    "in the repository and reload this page (or start the server with <code>--web-root</code> "
                    "naming the built files).</p>",
                    head);
    }

    OpenFile plain;
    struct stat st {};
    const Found found = openInside(root, *rel, plain, st);
    if (found == Found::Directory) {
        // "/play/levels" for a folder with an index: where its page's relative links work.
        OpenFile index;
        struct stat ist {};
        // Redirects only if the index can really be opened. The raw path is reused, still encoded,
        // and the query is kept: "/play/levels?x=1" goes to "/play/levels/?x=1".
        if (path.back() != '/' && openInside(root, *rel + "/index.html", index, ist) == Found::File)
            return moved(std::string(path) + "/" + query);
        return notFound();
    }
    if (found != Found::File) return notFound();

    // A precompressed copy in place of the file, when the browser takes its coding and the copy
    // is not older than the file (a build that stopped half way leaves no stale page behind).
    OpenFile chosen = std::move(plain);
    std::string coding;
    // `st` stays that of the plain file, the measure for the age of both copies.
    struct stat chosenStat = st;
    // The order is the server's preference: br is taken whenever it is accepted, whatever weight
    // gzip has. A copy that is absent or too old leads on to the next coding and at last to the
    // plain file.
    for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!acceptsCoding(acceptEncoding, name)) continue;
        OpenFile variant;
        struct stat vst {};
        if (openInside(root, *rel + suffix, variant, vst) != Found::File || mtimeNs(vst) < mtimeNs(st)) continue;
        // The assignment closes the plain file's descriptor.
        chosen = std::move(variant);
        chosenStat = vst;
        coding = name;
        break;
    }

    StaticAnswer a;
    // Size, time and coding, with the quotes as part of the value: 31 bytes at time 42 sent as br
    // give "1f-2a-br". The coding is included because the same address then yields different
    // bytes. Vary tells caches the same.
    const std::string etag = "\"" + hex(static_cast<std::uint64_t>(chosenStat.st_size)) + "-" +
                             hex(mtimeNs(chosenStat)) + (coding.empty() ? "" : "-" + coding) + "\"";
    a.headers = {{"Cache-Control", hashedName(*rel) ? "public, max-age=31536000, immutable" : "no-cache"},
                 {"ETag", etag},
                 {"Vary", "Accept-Encoding"}};
    // Browsers ask for both headers before they give a page the shared memory that threads need.
    // They are added before the 304 is decided, so that both answers carry them.
    if (options_.isolation) {
        a.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
        a.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    }
    // Compared only after the copy is chosen, since the tag depends on it. The file is not handed
    // over; its descriptor closes on return.
    if (etagMatches(ifNoneMatch, etag)) {
        a.status = 304;
        return a;
    }
    a.status = 200;
    // Taken from the requested name, not the copy's: "game.wasm.br" goes out as application/wasm
    // with br as its encoding.
    a.headers.emplace_back("Content-Type", std::string(contentType(*rel)));
    if (!coding.empty()) a.headers.emplace_back("Content-Encoding", coding);
    // The length is that of the bytes sent, so the compressed size for a copy. HEAD gets it
    // without the file.
    a.contentLength = chosen.size();
    if (!head) a.file = std::move(chosen);
    return a;
}

}  // namespace server
