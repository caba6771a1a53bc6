/*
 * Sends ALSA's messages to a log for as long as an AlsaLines object lives. The constructor first
 * installs the handler, once per process, and then points a per-thread variable at the log. The
 * handler reads that variable for each message and drops the text while it is null, as the
 * destructor leaves it.
 */
#include "platform/audio/AlsaLines.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

namespace platform {

namespace {

thread_local Log* alsaLog = nullptr;

extern "C" void alsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!alsaLog || !fmt) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Cuts a longer message to 511 characters and still ends it with a null.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = std::string("ALSA: ") + text;
    if (file && function) message += std::string(" (") + file + ":" + std::to_string(line) + " " + function + ")";
    if (err != 0) message += " error " + std::to_string(err);
    alsaLog->info("audio", message);
}

void quietAlsa() {
    static const bool done = [] {
        // Stays loaded for the process: the handler lives in it.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        // A missing library also counts as done, so later calls do not search again.
        if (!lib) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&alsaMessage);
        return true;
    }();
    (void)done;
}

}  // namespace

AlsaLines::AlsaLines(Log* log) {
    quietAlsa();
    alsaLog = log;
}

AlsaLines::~AlsaLines() {
    alsaLog = nullptr;
}

}  // namespace platform
