/*
 * Appends log lines stamped with the time and frame last given to setClock, and searches them by
 * text. Printing is optional and happens after the entry is stored.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace platform {

const char* Log::levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::add(LogLevel level, std::string_view subsystem, std::string_view message) {
    if (entries_.size() >= capacity_ && !entries_.empty()) {
        // Drops the oldest quarter plus one, so at a full 20000 entries 5001 go at once and later
        // adds rarely shift the vector.
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(entries_.size() / 4 + 1));
    }
    entries_.push_back(LogEntry{time_, frame_, level, std::string(subsystem), std::string(message)});
    if (print_) {
        // The precision argument bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "[%9.3f] %-7s %s: %.*s\n", time_, levelName(level), entries_.back().subsystem.c_str(),
                     static_cast<int>(message.size()), message.data());
    }
}

bool Log::contains(std::string_view text, std::string_view subsystem) const {
    for (const auto& e : entries_) {
        if (!subsystem.empty() && e.subsystem != subsystem) continue;
        if (e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform
