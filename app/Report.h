#pragma once
// The JSON report of a run (--report FILE).
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace app {

struct ReportInputs {
    std::vector<std::string> scriptErrors;
};

// Builds the report text (pretty JSON).
std::string buildReport(platform::Engine& engine, const ReportInputs& inputs);
// Writes it; false with a message on standard error when the file cannot be written.
bool writeReport(const std::string& path, const std::string& text);

}  // namespace app
