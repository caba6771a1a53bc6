/*
 * The constructor does the whole start-up: it spawns Xvfb with the write end of a pipe, blocks
 * until the display number comes back through it, then exports that number to this process's
 * environment. A failed step leaves display_ empty and a message in error_, so callers check ok()
 * before they open a window.
 */
#pragma once
// A private virtual X server for windowed tests and benchmarks: Xvfb picks a free display
// itself (-displayfd), and DISPLAY points at it while this object lives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bbtest {

class XvfbServer {
public:
    explicit XvfbServer(int width = 1920, int height = 1920) {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
        std::vector<char*> argv;
        // These pointers reach into the strings of args, which must stay unchanged until the
        // spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end stays open across the exec, so the number passed after -displayfd is valid
        // in the child.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy left open, an Xvfb that dies early would give no end of file, and the
        // loop below would sit out its timeout.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            error_ = "cannot start Xvfb (is the xvfb package installed?)";
            return;
        }
        // Xvfb writes the display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may come in pieces, so reading goes on to the newline: "99\n" ends as ":99".
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (number.empty()) {
            error_ = "Xvfb started but announced no display within 15 s";
            stop();
            return;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

private:
    void stop() {
        // A pid of -1 given to kill would signal every process it may reach. The reset below makes
        // the destructor's call harmless after a failed start.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace bbtest
