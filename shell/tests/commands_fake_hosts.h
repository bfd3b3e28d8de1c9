#pragma once

// Stand-ins for the platform's hosts, for tests of the built-in command groups.

#include "bridge/command_group.h"
#include "commands/image/image_codec.h"
#include "commands/menu/menu_host.h"
#include "commands/window/window_host.h"

#include <algorithm>
#include <utility>

namespace tolvarin::testing_hosts {

class FakeWindowHost : public WindowHost {
  public:
    // Starts with exactly one window, "main", focused and placed on the first listed monitor;
    // tests may push more pairs into windows.
    FakeWindowHost() {
        WindowState main;
        main.title = "Tolvarin";
        main.inner_position = {110, 140};
        main.outer_position = {100, 100};
        main.inner_size = {1000, 750};
        main.outer_size = {1020, 800};
        main.scale_factor = 1.25;
        main.focused = true;
        main.theme = Theme::dark;
        main.current_monitor = monitors_.front();
        windows.emplace_back("main", main);
    }

    std::vector<std::string> window_labels() const override {
        std::vector<std::string> labels;
        for (const auto& [label, state] : windows) {
            labels.push_back(label);
        }
        return labels;
    }
    // Linear search by label, so if a test adds a duplicate label the first match wins; an unknown
    // label gives nullopt.
    std::optional<WindowState> window(std::string_view label) const override {
        for (const auto& [known, state] : windows) {
            if (known == label) {
                return state;
            }
        }
        return std::nullopt;
    }
    std::vector<MonitorInfo> monitors() const override { return monitors_; }
    // The first listed monitor is reported as primary, and monitors_ is never empty here, so
    // front() has an element.
    std::optional<MonitorInfo> primary_monitor() const override { return monitors_.front(); }
    // Stays empty until a test assigns cursor.
    std::optional<PhysicalPosition> cursor_position() const override { return cursor; }
    // Records each label it is given, known or not, and reports success.
    bool toggle_maximize(std::string_view label) override {
        toggled.emplace_back(label);
        return true;
    }
    std::vector<WebviewState> webviews() const override { return webviews_; }
    // Only the "main" web view exists in this fake; any other label fails with a message that
    // names it.
    std::expected<void, std::string> toggle_devtools(std::string_view label) override {
        if (label != "main") {
            return std::unexpected("no web view is labelled " + std::string(label));
        }
        return {};
    }
    // Scripts are not run, only logged with their target web view, so a test can assert on the
    // exact text sent to a page.
    void evaluate_script(std::string_view webview_label, std::string script) override {
        scripts.emplace_back(std::string(webview_label), std::move(script));
    }

    std::vector<std::pair<std::string, WindowState>> windows;
    std::optional<PhysicalPosition> cursor;
    std::vector<std::string> toggled;
    std::vector<std::pair<std::string, std::string>> scripts; // web view label, script

  private:
    // The second monitor has no name and starts at x = 2560, the first monitor's width, so it sits
    // to the right of the first.
    std::vector<MonitorInfo> monitors_{
        MonitorInfo{"DP-1", {0, 0}, {2560, 1440}, {0, 32}, {2560, 1408}, 1.25},
        MonitorInfo{std::nullopt, {2560, 0}, {1920, 1080}, {2560, 0}, {1920, 1080}, 1.0},
    };
    std::vector<WebviewState> webviews_{WebviewState{"main", "main", {0, 0}, {1000, 750}}};
};

class FakeMenuHost : public MenuHost {
  public:
    // Keeps only the latest menu, window label, position and callback, and each call overwrites
    // them, so tests see the last menu shown and can fire its activation by hand.
    std::expected<void, std::string> popup(std::shared_ptr<const MenuNode> menu,
                                           std::string_view window_label,
                                           std::optional<std::pair<double, double>> position,
                                           MenuActivation on_activate) override {
        shown = std::move(menu);
        shown_in = window_label;
        shown_at = position;
        activate = std::move(on_activate);
        return {};
    }
    std::expected<void, std::string> set_window_menu(std::string_view window_label,
                                                     std::shared_ptr<const MenuNode> menu,
                                                     MenuActivation on_activate) override {
        // Routed through popup with no position, so shown_in tells which window received the menu.
        return popup(std::move(menu), window_label, std::nullopt, std::move(on_activate));
    }
    std::expected<void, std::string> set_app_menu(std::shared_ptr<const MenuNode> menu,
                                                  MenuActivation on_activate) override {
        // The app-wide menu is recorded under the window label "*".
        return popup(std::move(menu), "*", std::nullopt, std::move(on_activate));
    }
    // Only counts notifications; the menu tests compare this count with the number of successful
    // changes to entries.
    void menus_changed() override { ++changes; }

    std::shared_ptr<const MenuNode> shown;
    std::string shown_in;
    std::optional<std::pair<double, double>> shown_at;
    MenuActivation activate;
    int changes = 0;
};

// Decodes the made-up format "IMG" + width + height + pixels; anything else fails.
class FakeImageCodec : public ImageCodec {
  public:
    // Worked example: {'I','M','G',1,1,9,8,7,6} is 9 bytes, and 5 + 1 * 1 * 4 = 9, so it decodes
    // to a 1 x 1 image whose pixels are 9, 8, 7, 6. {1,2} fails the first test, being shorter than
    // 5 bytes. The product is taken in std::size_t.
    std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) const override {
        if (bytes.size() < 5 || bytes[0] != 'I' || bytes[1] != 'M' || bytes[2] != 'G' ||
            bytes.size() != 5 + std::size_t{bytes[3]} * bytes[4] * 4) {
            return std::unexpected(std::string("unrecognised image format"));
        }
        return RgbaImage{{bytes.begin() + 5, bytes.end()}, bytes[3], bytes[4]};
    }
    // Never reads the file system: every path fails with a message that names it.
    std::expected<RgbaImage, std::string> load(const std::string& path) const override {
        return std::unexpected("cannot open " + path);
    }
};

// Runs background work at once, on the calling thread.
inline TaskRunner inline_runner() {
    return [](std::function<void()> work) { work(); };
}

// Calls one command of a group as the main window's page would, and returns its one answer.
inline CommandResult run_command(const CommandGroup& group, std::string_view command,
                                 nlohmann::json args = nlohmann::json::object(),
                                 std::string webview = "main") {
    // A command the group lacks comes back as an ordinary error answer, so a misspelt name shows
    // up as a failed comparison rather than a crash.
    const CommandHandler* handler = group.find(command);
    if (handler == nullptr) {
        return std::unexpected("the test called a command the group lacks: " + std::string(command));
    }
    CommandCall call;
    // Builds the same key form the page uses, "plugin:<group>|<command>". The window label and web
    // view label are both set from webview.
    call.key = "plugin:" + group.name() + "|" + std::string(command);
    call.payload = std::move(args);
    call.window_label = webview;
    call.webview_label = webview;
    // Holds whatever the handler passes to its callback. It stays empty if the handler defers its
    // answer, for example to a runner that queues work.
    std::optional<CommandResult> answer;
    (*handler)(call, [&answer](CommandResult result) { answer = std::move(result); });
    if (!answer) {
        return std::unexpected(std::string("the command did not answer"));
    }
    return std::move(*answer);
}

// An error becomes {"error": text}, raw bytes become {"bytes": [...]}, and JSON passes through
// unchanged, so EXPECT_EQ can compare any answer with a literal.
inline nlohmann::json json_answer(const CommandResult& result) {
    if (!result) {
        return {{"error", result.error()}};
    }
    if (const auto* bytes = std::get_if<Bytes>(&*result)) {
        return {{"bytes", *bytes}};
    }
    return std::get<nlohmann::json>(*result);
}

} // namespace tolvarin::testing_hosts
