#pragma once
// The verifier of plays (blast-batter-verifier, verifier/) as the server's child: started with the
// server on the same database, started again when it ends on its own (after a second, then longer),
// stopped with the server. The server shares no code with it, only the database.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

class VerifierProcess {
public:
    using Log = std::function<void(const std::string&)>;

    // The verifier beside `serverExe` (an installation's bin/), else the build tree's
    // (../verifier/ from server/); empty when there is none.
    static std::string find(const std::string& serverExe);

    VerifierProcess(std::string binary, std::vector<std::string> args, Log log);
    ~VerifierProcess();  // stops it: SIGTERM, and SIGKILL after 5 s
    VerifierProcess(const VerifierProcess&) = delete;
    VerifierProcess& operator=(const VerifierProcess&) = delete;

    pid_t pid() const;
    // A play came: the verifier's idle workers look at once (SIGUSR1).
    void nudge() const;

private:
    void supervise();
    bool spawn();

    std::string binary_;
    std::vector<std::string> args_;
    Log log_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    pid_t pid_ = -1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
