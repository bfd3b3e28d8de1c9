#pragma once

#include <string_view>

// The page scripts under bridge/scripts/, compiled in at build time (defined in a generated source).
namespace tolvarin::page_script_sources {

extern const std::string_view init;
extern const std::string_view metadata;
extern const std::string_view serialize;
extern const std::string_view sender;
extern const std::string_view core;
extern const std::string_view events;
extern const std::string_view group_opener;
extern const std::string_view group_path;
extern const std::string_view group_event;
extern const std::string_view group_window;

} // namespace tolvarin::page_script_sources
