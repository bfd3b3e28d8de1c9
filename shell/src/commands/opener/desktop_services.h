#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace tolvarin {

// What the opener commands need from the desktop. Both calls block until the desktop has answered, so they
// belong on a worker thread.
class DesktopServices {
  public:
    virtual ~DesktopServices() = default;

    // Asks the file manager to show each item (a "file://" address) selected in its folder. Failure: the
    // desktop's error text.
    virtual std::expected<void, std::string> show_items(const std::vector<std::string>& uris) = 0;

    // Opens an address with the desktop's default handler for its scheme. Failure: the desktop's error text.
    virtual std::expected<void, std::string> open_uri(const std::string& uri) = 0;
};

// The desktop services of the running session (the file manager over the session bus, the default URI
// handlers); provided by the platform layer.
std::unique_ptr<DesktopServices> make_desktop_services();

} // namespace tolvarin
