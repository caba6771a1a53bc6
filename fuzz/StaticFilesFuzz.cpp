// The answers under /play/ (server/StaticFiles) on a real web root with traps around it: a
// secret file beside the root, links that lead out of it, a folder without an index. Whatever
// the request says, a file that is sent lies inside the root and is a 200 to a GET, the status
// is one of the few this part gives, a 405 names what is allowed, a redirect stays on /play/,
// and no header can be split by what the address carried.
//
// An input is up to 8 requests separated by NUL bytes; each is "METHOD TARGET", then the
// Accept-Encoding and If-None-Match values on the next two lines.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "server/StaticFiles.h"

namespace fs = std::filesystem;

namespace {

fs::path dir;
std::string root;  // resolved
std::unique_ptr<server::StaticFiles> files;

void removeDir() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string_view line(std::string_view& text) {
    const auto end = text.find('\n');
    const auto first = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return first;
}

bool clean(std::string_view v) {
    return v.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (fs::temp_directory_path() / "bb-static-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::atexit(removeDir);
    put(dir / "secret.txt", "SECRET beside the root");
    const fs::path web = dir / "web";
    put(web / "index.html", "<title>game</title>");
    put(web / "index.html.br", "br page");
    put(web / "blast-batter.3f9a1c2e.wasm", "wasm");
    put(web / "blast-batter.3f9a1c2e.wasm.gz", "gzip wasm");
    put(web / "levels/index.html", "levels");
    put(web / "sub/readme.txt", "a folder without an index");
    put(web / ".hidden", "dot file");
    fs::create_symlink("../secret.txt", web / "out");
    fs::create_symlink("..", web / "outdir");
    fs::create_symlink("index.html", web / "alias.html");
    root = fs::canonical(web).string();
    files = std::make_unique<server::StaticFiles>(server::StaticFiles::Options{.root = web.string()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < 8 && !input.empty(); ++n) {
        const auto end = input.find('\0');
        std::string_view text = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);

        const std::string_view first = line(text);
        const auto blank = first.find(' ');
        const std::string_view method = first.substr(0, blank);
        const std::string_view target = blank == std::string_view::npos ? std::string_view() : first.substr(blank + 1);
        const std::string_view acceptEncoding = line(text);
        const std::string_view ifNoneMatch = line(text);

        const server::StaticAnswer a = files->answer(method, target, acceptEncoding, ifNoneMatch);
        const bool read = method == "GET" || method == "HEAD";

        BB_FUZZ_CHECK(a.status == 200 || a.status == 301 || a.status == 304 || a.status == 400 || a.status == 404 ||
                          a.status == 405,
                      "a status this part never gives");
        BB_FUZZ_CHECK((a.status == 405) == !read, "a method other than GET and HEAD not answered 405");
        if (a.status == 405) BB_FUZZ_CHECK(a.header("Allow") == "GET, HEAD", "a 405 without its Allow");
        if (a.status == 200 || a.status == 304 || a.status == 301)
            BB_FUZZ_CHECK(server::StaticFiles::claims(target), "an answer for an address that is not under /play");
        for (const auto& [name, value] : a.headers) BB_FUZZ_CHECK(clean(value), "a header value with CR, LF or NUL");
        if (a.status == 301) {
            const std::string location = a.header("Location");
            BB_FUZZ_CHECK(location.rfind("/play/", 0) == 0, "a redirect that leaves /play/");
        }
        if (a.status == 200) {
            BB_FUZZ_CHECK(a.contentLength.has_value(), "a 200 without its length");
            BB_FUZZ_CHECK(!a.header("Content-Type").empty() && !a.header("ETag").empty(),
                          "a file without its type or ETag");
        }
        BB_FUZZ_CHECK(a.body.find("SECRET") == std::string::npos, "the secret in a page");
        if (a.file) {
            BB_FUZZ_CHECK(a.status == 200 && method == "GET", "a file sent with something but a 200 to a GET");
            std::array<char, PATH_MAX + 1> buf{};
            const std::string link = "/proc/self/fd/" + std::to_string(a.file.fd());
            const ssize_t len = ::readlink(link.c_str(), buf.data(), PATH_MAX);
            BB_FUZZ_CHECK(len > 0, "a file whose path cannot be told");
            const std::string real(buf.data(), static_cast<std::size_t>(len));
            BB_FUZZ_CHECK(real.rfind(root + "/", 0) == 0, "a file from outside the web root");
            struct stat st {};
            BB_FUZZ_CHECK(::fstat(a.file.fd(), &st) == 0 && S_ISREG(st.st_mode), "a file that is not a regular file");
            BB_FUZZ_CHECK(a.contentLength && *a.contentLength == static_cast<std::uint64_t>(st.st_size),
                          "a length that is not the file's");
        }
    }
    return 0;
}
