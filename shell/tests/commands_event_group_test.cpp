/*
 * Tests the event command group against a fake window host that records each script sent to a web
 * view. listen registers a handler in the calling view, answers a new listener id and sends that
 * view an add script. emit sends one dispatch script to each view listening for the event, and
 * emit_to sends it only to the named view, if that view listens. unlisten removes a listener.
 * delivered drains the record, so each check sees only what the latest commands sent.
 */
#include "commands/event/event_group.h"
#include "commands_fake_hosts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;
using testing_hosts::json_answer;
using testing_hosts::run_command;

class EventGroup : public testing::Test {
  protected:
    // The scripts that went to each web view since the last look.
    std::vector<std::pair<std::string, std::string>> delivered() { return std::exchange(host.scripts, {}); }

    testing_hosts::FakeWindowHost host;
    CommandGroup group = make_event_group(host);
};

TEST_F(EventGroup, ListenersHearEmittedEventsInTheirOwnPages) {
    // Without a fourth argument the call comes from the main view; the third listen comes from
    // side.
    const json first = json_answer(run_command(group, "listen", {{"event", "export:done"}, {"handler", 41}}));
    const json second =
        json_answer(run_command(group, "listen", {{"event", "export:done"}, {"handler", 42}}));
    const json other =
        json_answer(run_command(group, "listen", {{"event", "other"}, {"handler", 43}}, "side"));
    ASSERT_TRUE(first.is_number_unsigned());
    EXPECT_NE(first, second);
    EXPECT_EQ(
        delivered(),
        (std::vector<std::pair<std::string, std::string>>{
            {"main", "window.__TOLVARIN_BRIDGE__.event.add(\"export:done\", " + first.dump() + ", 41);"},
            {"main", "window.__TOLVARIN_BRIDGE__.event.add(\"export:done\", " + second.dump() + ", 42);"},
            {"side", "window.__TOLVARIN_BRIDGE__.event.add(\"other\", " + other.dump() + ", 43);"}}));

    // One delivery per listening page; the page hands it to each of its listeners.
    EXPECT_EQ(
        json_answer(run_command(group, "emit", {{"event", "export:done"}, {"payload", {{"file", "a\"b"}}}})),
        nullptr);
    // main gets a single dispatch despite its two listeners, and side gets none because it listens
    // only to other. The payload is JSON-encoded, so the quote arrives escaped.
    EXPECT_EQ(
        delivered(),
        (std::vector<std::pair<std::string, std::string>>{
            {"main", R"(window.__TOLVARIN_BRIDGE__.event.dispatch("export:done", {"file":"a\"b"});)"}}));

    EXPECT_EQ(json_answer(run_command(group, "emit", {{"event", "nobody-listens"}})), nullptr);
    EXPECT_TRUE(delivered().empty());

    // main has no listener for other, so emit_to sends it nothing.
    EXPECT_EQ(json_answer(run_command(group, "emit_to", {{"target", "main"}, {"event", "other"}})), nullptr);
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(
        json_answer(run_command(group, "emit_to", {{"target", "side"}, {"event", "other"}, {"payload", 1}})),
        nullptr);
    EXPECT_EQ(delivered(), (std::vector<std::pair<std::string, std::string>>{
                               {"side", R"(window.__TOLVARIN_BRIDGE__.event.dispatch("other", 1);)"}}));
}

TEST_F(EventGroup, UnlistenedListenersHearNothingMore) {
    const json id = json_answer(run_command(group, "listen", {{"event", "tick"}, {"handler", 7}}));
    delivered();
    // unlisten sends no script, and the emit that follows finds no listener, so nothing is
    // delivered by either.
    EXPECT_EQ(json_answer(run_command(group, "unlisten", {{"event", "tick"}, {"eventId", id}})), nullptr);
    run_command(group, "emit", {{"event", "tick"}});
    EXPECT_TRUE(delivered().empty());
    // Forgetting an unknown listener is harmless.
    EXPECT_EQ(json_answer(run_command(group, "unlisten", {{"event", "tick"}, {"eventId", 999}})), nullptr);
}

TEST_F(EventGroup, RefusesBadNamesAndIds) {
    const std::string bad_name = "invalid args `event` for command `emit`: event names hold only letters, "
                                 "digits, `-`, `/`, `:` and `_`";
    // A space, an empty name and quote or parenthesis characters are refused, so an accepted name
    // cannot close the quoted string in an add or dispatch script.
    EXPECT_EQ(json_answer(run_command(group, "emit", {{"event", "a b"}})), (json{{"error", bad_name}}));
    EXPECT_EQ(json_answer(run_command(group, "emit", {{"event", ""}})), (json{{"error", bad_name}}));
    EXPECT_EQ(json_answer(run_command(group, "emit", {{"event", "x');alert(1);//"}})),
              (json{{"error", bad_name}}));
    // Argument errors come back inside the JSON answer as an error field naming the argument and
    // the command.
    EXPECT_EQ(
        json_answer(run_command(group, "listen", {{"event", "tick"}, {"handler", -1}})).at("error"),
        "invalid args `handler` for command `listen`: invalid value: -1, expected an unsigned 32-bit number");
    EXPECT_EQ(json_answer(run_command(group, "listen", {{"event", "tick"}})).at("error"),
              "invalid args `handler` for command `listen`: command listen missing required key handler");
    EXPECT_TRUE(delivered().empty());
}

} // namespace
} // namespace tolvarin
