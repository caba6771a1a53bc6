#pragma once
// What the sound library's back end says while a device is being opened. ALSA writes every step
// of a failed device search to standard error ("ALSA lib confmisc.c:855: cannot find card '0'",
// eight lines on a machine without a sound card) before SDL can say anything. Its error handler
// is swapped for ours: while an AlsaLines lives, the lines go to its log at info level (they
// are the details of the one warning the output gives); at any other time, on any thread, they
// are dropped. The handler is set in the libasound the process uses (SDL's), found at run time,
// so nothing is built against ALSA and a system without it is not troubled. A browser has no
// ALSA: there it does nothing (AlsaLinesWeb.cpp).

namespace platform {

class Log;

// The ALSA lines of one opening go to `log` (may be null: then nowhere).
class AlsaLines {
public:
    explicit AlsaLines(Log* log);
    ~AlsaLines();
    AlsaLines(const AlsaLines&) = delete;
    AlsaLines& operator=(const AlsaLines&) = delete;
};

}  // namespace platform
