/*
 * Tests the window, web view and app command groups against a fake window host. Each group is
 * built over the host (the app group over an identity), commands are run by name with JSON
 * arguments through run_command, and json_answer turns the outcome into JSON, where a refusal
 * reads as an object holding "error". A parameterized suite checks the window queries case by
 * case. Separate tests cover maximise toggling, which commands are registered, web view lookup by
 * label, and the app identity answers.
 */
#include "commands/app/app_group.h"
#include "commands/webview/webview_group.h"
#include "commands/window/window_group.h"
#include "commands_fake_hosts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;
using testing_hosts::json_answer;
using testing_hosts::run_command;

// One window query: the command's name, its JSON arguments, and the JSON answer expected, which is
// an {"error": ...} object when the command refuses.
struct QueryCase {
    const char* command;
    json args;
    json answer;
};

// gtest prints a failing parameter through this overload, so a failure names the command and its
// dumped arguments rather than the struct's bytes.
void PrintTo(const QueryCase& c, std::ostream* out) {
    *out << c.command << " " << c.args.dump();
}

// gtest builds a new fixture for each case, so every query runs against a fresh FakeWindowHost.
class WindowQueries : public testing::TestWithParam<QueryCase> {
  protected:
    testing_hosts::FakeWindowHost host;
};

TEST_P(WindowQueries, AnswerFromTheHost) {
    const CommandGroup group = make_window_group(host);
    EXPECT_EQ(json_answer(run_command(group, GetParam().command, GetParam().args)), GetParam().answer)
        << GetParam().command;
}

// The answer expected for the first monitor. Its work area starts at y 32, so its height is 1440 -
// 32 = 1408.
const json first_monitor = {
    {"name", "DP-1"},
    {"position", {{"x", 0}, {"y", 0}}},
    {"size", {{"width", 2560}, {"height", 1440}}},
    {"workArea", {{"position", {{"x", 0}, {"y", 32}}}, {"size", {{"width", 2560}, {"height", 1408}}}}},
    {"scaleFactor", 1.25}};

// For monitor_from_point, x 2560 is the first column past DP-1's 2560 width, so it lands on the
// second, unnamed monitor. There y 1079 is the last row of its 1080, while y 1080 and x -1 fall on
// no monitor and answer null. The cases with a non-string label or a string x must be refused with
// the argument's name and type in the text.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, WindowQueries,
    testing::Values(
        QueryCase{"title", json::object(), "Tolvarin"},
        QueryCase{"inner_position", json::object(), {{"x", 110}, {"y", 140}}},
        QueryCase{"outer_size", json::object(), {{"width", 1020}, {"height", 800}}},
        QueryCase{"inner_size", {{"label", "main"}}, {{"width", 1000}, {"height", 750}}},
        QueryCase{"scale_factor", json::object(), 1.25}, QueryCase{"theme", json::object(), "dark"},
        QueryCase{"is_focused", json::object(), true}, QueryCase{"is_maximized", json::object(), false},
        QueryCase{"is_closable", json::object(), true},
        QueryCase{"current_monitor", json::object(), first_monitor},
        QueryCase{"primary_monitor", json::object(), first_monitor},
        QueryCase{"get_all_windows", json::object(), {"main"}},
        QueryCase{"monitor_from_point", {{"x", 100.5}, {"y", 20}}, first_monitor},
        QueryCase{"monitor_from_point",
                  {{"x", 2560}, {"y", 1079}},
                  json::object({{"name", nullptr},
                                {"position", {{"x", 2560}, {"y", 0}}},
                                {"size", {{"width", 1920}, {"height", 1080}}},
                                {"workArea",
                                 {{"position", {{"x", 2560}, {"y", 0}}},
                                  {"size", {{"width", 1920}, {"height", 1080}}}}},
                                {"scaleFactor", 1.0}})},
        QueryCase{"monitor_from_point", {{"x", 2560}, {"y", 1080}}, nullptr},
        QueryCase{"monitor_from_point", {{"x", -1}, {"y", 0}}, nullptr},
        QueryCase{"title", {{"label", "settings"}}, {{"error", "no window is labelled settings"}}},
        QueryCase{"title",
                  {{"label", 3}},
                  {{"error", "invalid args `label` for command `title`: invalid type: integer `3`, expected "
                             "a borrowed string"}}},
        QueryCase{"monitor_from_point",
                  {{"x", "left"}, {"y", 0}},
                  {{"error", "invalid args `x` for command `monitor_from_point`: invalid type: string "
                             "\"left\", expected a number"}}},
        QueryCase{
            "cursor_position", json::object(), {{"error", "the desktop does not tell where the pointer is"}}},
        QueryCase{"activity_name",
                  json::object(),
                  {{"error",
                    "activity_name is not available on this desktop: windows here belong to no activity"}}}));

TEST(WindowGroup, TogglesMaximiseOnlyForResizableWindows) {
    testing_hosts::FakeWindowHost host;
    const CommandGroup group = make_window_group(host);
    // A resizable window is toggled, and the host records its label.
    EXPECT_EQ(json_answer(run_command(group, "internal_toggle_maximize")), nullptr);
    EXPECT_EQ(host.toggled, std::vector<std::string>{"main"});

    // With the window no longer resizable, the command still answers null, but the host records no
    // second toggle.
    host.windows.front().second.resizable = false;
    EXPECT_EQ(json_answer(run_command(group, "internal_toggle_maximize")), nullptr);
    EXPECT_EQ(host.toggled.size(), 1U);

    // Once the host knows the pointer, cursor_position answers its coordinates, negative ones
    // included, instead of the error the parameterized case expects.
    host.cursor = PhysicalPosition{5, -7};
    EXPECT_EQ(json_answer(run_command(group, "cursor_position")), (json{{"x", 5}, {"y", -7}}));
}

TEST(WindowGroup, AnswersEveryGrantedWindowCommand) {
    testing_hosts::FakeWindowHost host;
    const CommandGroup group = make_window_group(host);
    for (const char* command :
         {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
          "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
          "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
          "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
          "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
          "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
          "scale_factor",       "scene_identifier",   "theme",           "title"}) {
        // find answers nullptr for a name the group lacks. Commands that only ever refuse, such as
        // activity_name, must still be registered.
        EXPECT_NE(group.find(command), nullptr) << command;
    }
    // The fake host offers two monitors, DP-1 and the unnamed one beside it.
    EXPECT_EQ(json_answer(run_command(group, "available_monitors")).size(), 2U);
}

TEST(WebviewGroup, AnswersForTheCallingOrNamedWebView) {
    testing_hosts::FakeWindowHost host;
    const CommandGroup group = make_webview_group(host);
    EXPECT_EQ(json_answer(run_command(group, "get_all_webviews")),
              json::array({{{"label", "main"}, {"windowLabel", "main"}}}));
    EXPECT_EQ(json_answer(run_command(group, "webview_size")), (json{{"width", 1000}, {"height", 750}}));
    EXPECT_EQ(json_answer(run_command(group, "webview_position", {{"label", "main"}})),
              (json{{"x", 0}, {"y", 0}}));
    EXPECT_EQ(json_answer(run_command(group, "webview_position", {{"label", "x"}})),
              (json{{"error", "no web view is labelled x"}}));
    // With no label, the devtools toggle acts on the calling web view and answers null. A label
    // naming no web view is refused, as webview_position is.
    EXPECT_EQ(json_answer(run_command(group, "internal_toggle_devtools")), nullptr);
    EXPECT_EQ(json_answer(run_command(group, "internal_toggle_devtools", {{"label", "x"}})),
              (json{{"error", "no web view is labelled x"}}));
}

TEST(AppGroup, AnswersTheIdentity) {
    // The identity's fields are name, version, identifier and shell version, in the order the
    // answers below read them back.
    const CommandGroup group = make_app_group({"Tolvarin", "0.1.0", "ca.tolvarin.app", "0.1.0"});
    EXPECT_EQ(json_answer(run_command(group, "name")), "Tolvarin");
    EXPECT_EQ(json_answer(run_command(group, "version")), "0.1.0");
    EXPECT_EQ(json_answer(run_command(group, "identifier")), "ca.tolvarin.app");
    EXPECT_EQ(json_answer(run_command(group, "shell_version")), "0.1.0");
    EXPECT_EQ(json_answer(run_command(group, "bundle_type")), nullptr);
    EXPECT_EQ(json_answer(run_command(group, "supports_multiple_windows")), false);
    EXPECT_EQ(
        json_answer(run_command(group, "register_listener", {{"event", "back"}, {"handler", 1}})),
        (json{
            {"error",
             "register_listener is not available on this desktop: the shell raises no application events"}}));
    // register_listener refuses, yet remove_listener must still be present in the group.
    EXPECT_NE(group.find("remove_listener"), nullptr);
}

} // namespace
} // namespace tolvarin
