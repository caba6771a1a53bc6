#pragma once
// The diagnostic log: kept in memory for the run report, printed to standard error when asked.
// Lines carry their subsystem ("scene", "physics", "backend", or a game class name).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    double time = 0;
    std::int64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string subsystem;
    std::string message;
};

class Log {
public:
    void info(std::string_view subsystem, std::string_view message) { add(LogLevel::Info, subsystem, message); }
    void warning(std::string_view subsystem, std::string_view message) { add(LogLevel::Warning, subsystem, message); }
    void error(std::string_view subsystem, std::string_view message) { add(LogLevel::Error, subsystem, message); }
    void add(LogLevel level, std::string_view subsystem, std::string_view message);

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some line of the subsystem (empty: any) contains the text.
    bool contains(std::string_view text, std::string_view subsystem = {}) const;
    void clear() { entries_.clear(); }

    // Echo every new line to standard error.
    void setPrint(bool print) { print_ = print; }
    // Oldest lines are dropped beyond this many, so a long soak cannot grow without bound.
    void setCapacity(std::size_t n) { capacity_ = n; }
    void setClock(double time, std::int64_t frame) {
        time_ = time;
        frame_ = frame;
    }

    static const char* levelName(LogLevel l);

private:
    std::vector<LogEntry> entries_;
    bool print_ = false;
    std::size_t capacity_ = 20000;
    double time_ = 0;
    std::int64_t frame_ = 0;
};

}  // namespace platform
