// A browser has no ALSA to quiet (AlsaLines.h).
#include "platform/audio/AlsaLines.h"

namespace platform {

AlsaLines::AlsaLines(Log*) {}

AlsaLines::~AlsaLines() = default;

}  // namespace platform
