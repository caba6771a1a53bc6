/*
 * Runs one HTTP exchange over a plain loopback socket: the request text is built, sent whole, and
 * the reply is read until the peer closes, then split into status, headers and body. Failures
 * don't throw at the socket level; they surface as an empty or partial string, which parses to
 * status 0 if the header block is incomplete.
 */
#include "tests/server/TestHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/time.h>
#include <cctype>

namespace bbtest {

std::string rawExchange(std::uint16_t port, const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    // Limits each recv, not the whole exchange: after 10 silent seconds recv fails and whatever
    // arrived so far is returned.
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would end
            // the test process.
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the server may answer and close before reading everything
            sent += static_cast<std::size_t>(n);
        }
        shutdown(fd, SHUT_WR);  // the request is complete: a server waiting for more sees the end
        char buf[8192];
        while (true) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return out;
}

HttpReply parseReply(const std::string& raw) {
    HttpReply r;
    auto end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
    // "HTTP/1.1 " is 9 characters, so "HTTP/1.1 404 Not Found" yields 404.
    r.status = std::stoi(raw.substr(9, 3));
    std::size_t pos = raw.find("\r\n") + 2;
    while (pos < end) {
        // Always found: the last header's line break is the first half of the blank-line marker at
        // `end`.
        auto eol = raw.find("\r\n", pos);
        auto line = raw.substr(pos, eol - pos);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto value = line.substr(colon + 1);
            while (!value.empty() && value[0] == ' ') value.erase(0, 1);
            // A repeated header keeps its last value.
            r.headers[name] = value;
        }
        pos = eol + 2;
    }
    r.body = raw.substr(end + 4);
    auto len = r.headers.find("content-length");
    // With length 5, "hello!!" becomes "hello"; a shorter body stays as received.
    if (len != r.headers.end()) r.body = r.body.substr(0, std::stoul(len->second));
    return r;
}

HttpReply httpRequest(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                      const std::map<std::string, std::string>& headers) {
    // Connection: close matters because rawExchange reads until the server closes.
    std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [k, v] : headers) req.append(k).append(": ").append(v).append("\r\n");
    // An empty POST or PUT still announces Content-Length: 0.
    if (!body.empty() || method == "POST" || method == "PUT")
        req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    return parseReply(rawExchange(port, req));
}

}  // namespace bbtest
