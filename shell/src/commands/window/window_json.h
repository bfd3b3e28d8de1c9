#pragma once

#include "commands/window/window_host.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace tolvarin {

// The JSON forms in which window and web-view queries answer: {x, y}, {width, height} and
// {name, position, size, workArea: {position, size}, scaleFactor}.
nlohmann::json position_json(PhysicalPosition position);
nlohmann::json size_json(PhysicalSize size);
nlohmann::json monitor_json(const MonitorInfo& monitor);
nlohmann::json optional_monitor_json(const std::optional<MonitorInfo>& monitor);

} // namespace tolvarin
