#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// An open file and its length at the time it was opened; closed with its owner.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    // Gives up the descriptor, which the caller then closes.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// What the server sends for a request under /play.
struct StaticAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // everything but Content-Length
    std::string body;  // a page of our own (not found, moved, ...), when no file is sent
    OpenFile file;     // the file to send: a 200 to a GET
    // The Content-Length: the file's or the body's length, also for HEAD; none for a 304.
    std::optional<std::uint64_t> contentLength;

    // The value of a header, "" when it is not set.
    std::string header(std::string_view name) const;
};

// The browser game's files at /play/, read from one directory, the web root (docs/server.md).
// Files go out as they are stored: a precompressed "NAME.br" or "NAME.gz" beside a file is sent
// in its place when the browser takes that coding; names that carry their content's hash are
// cached for good, everything else is checked again on each use (ETag). Nothing outside the
// root is ever sent, whatever the address or the symbolic links in the root say, and no
// directory is listed. A missing root is not an error: the answer says how to build the game.
// Safe to call from every worker thread.
class StaticFiles {
public:
    struct Options {
        std::string root;
        // Cross-origin isolation (COOP and COEP) for a build that needs SharedArrayBuffer.
        bool isolation = false;
    };
    explicit StaticFiles(Options options);

    // Whether the target (path and query, as sent) is one of ours: "/play" or under "/play/".
    static bool claims(std::string_view target);
    // The answer to `method` on `target`, with the request's Accept-Encoding and If-None-Match.
    // Never throws; the file, if any, is open and ready to send.
    StaticAnswer answer(std::string_view method, std::string_view target, std::string_view acceptEncoding,
                        std::string_view ifNoneMatch) const;

    const std::string& root() const { return options_.root; }
    // Whether the root is a directory now (it may be built while the server runs).
    bool rootExists() const;

    // The default root of an executable at `executable`: in a build tree (a CMakeCache.txt in
    // the folder above the executable's) `buildTreeRoot`, else ../share/blast-batter/web beside it.
    static std::string defaultRoot(const std::string& executable, const std::string& buildTreeRoot);

    // The pure parts, for the tests and the fuzzer.
    //
    // The file under the root that `path` names (the path after "/play/", as sent, without the
    // query), with "index.html" for an empty path or one that ends in '/'. Nothing when it names
    // nothing this server may send: a segment that is empty, "." or "..", or any other name that
    // starts with a dot; a broken %-escape; an escaped '/'; a backslash, NUL or other control
    // character, escaped or not.
    static std::optional<std::string> relativePath(std::string_view path);
    // The Content-Type for a file name, by its extension; application/octet-stream if unknown.
    static std::string_view contentType(std::string_view name);
    // A name that carries its content's hash ("blast-batter.3f9a1c2e.wasm": a part of 8 to 64
    // lower-case hex digits between the first and the last dot), so it never changes.
    static bool hashedName(std::string_view name);
    // Whether an Accept-Encoding value takes `coding` ("br", "gzip"): named with q > 0, or not
    // named and "*" with q > 0.
    static bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);
    // Whether an If-None-Match value matches `etag` (weak comparison; "*" matches any).
    static bool etagMatches(std::string_view ifNoneMatch, std::string_view etag);

private:
    StaticAnswer page(int status, const std::string& heading, const std::string& text, bool head) const;

    Options options_;
};

}  // namespace server
