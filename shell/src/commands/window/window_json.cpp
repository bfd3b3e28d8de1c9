/*
 * Converts window-system geometry into the JSON shapes the pages read. A position becomes {x, y}
 * and a size {width, height}. A monitor becomes a nested object built from those two.
 */
#include "commands/window/window_json.h"

namespace tolvarin {

nlohmann::json position_json(PhysicalPosition position) {
    return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json size_json(PhysicalSize size) {
    return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json monitor_json(const MonitorInfo& monitor) {
    return {
        {"name", monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json(nullptr)},
        {"position", position_json(monitor.position)},
        {"size", size_json(monitor.size)},
        {"workArea",
         {{"position", position_json(monitor.work_area_position)},
          {"size", size_json(monitor.work_area_size)}}},
        {"scaleFactor", monitor.scale_factor},
    };
}

nlohmann::json optional_monitor_json(const std::optional<MonitorInfo>& monitor) {
    // No monitor answers JSON null.
    return monitor ? monitor_json(*monitor) : nlohmann::json(nullptr);
}

} // namespace tolvarin
