#pragma once

#include "assets/embedded_files.h"
#include "platform/uri_scheme.h"
#include "values/window_settings.h"

#include <string>
#include <string_view>

namespace tolvarin {

// The private scheme under which the web view loads the embedded web client. Every page shares this one
// origin, under which the web view keeps the client's local storage and cookies.
inline constexpr std::string_view file_scheme_name = "tolvarin";
inline constexpr std::string_view file_scheme_origin = "tolvarin://localhost";

// The scheme's answer to one address: the embedded file, and on a page the policy that lets only the embedded
// scripts run in it.
FileAnswer answer_file_scheme_request(const EmbeddedFiles& files, std::string uri);

// Answers every request of the scheme from the embedded files, decoding on a worker thread. The files must
// outlive the web view.
UriScheme make_file_scheme(const EmbeddedFiles& files);

// The address a window opens: its url under the private origin ("index.html" -> ".../index.html").
std::string window_start_uri(const WindowSettings& settings);

} // namespace tolvarin
