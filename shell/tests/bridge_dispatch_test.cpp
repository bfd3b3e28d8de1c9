/*
 * Tests for dispatch_command_call and the checks that share its access decision, open_body_sink
 * and admits_call_body. The Dispatch fixture builds an fs group of test commands, empty opener and
 * path groups and the channel group. It passes them with the launch key, the resolved access list,
 * the application handler and an error stream on every call. Cases cover refusal texts for the
 * access list, missing plugins, commands and arguments, scopes reaching a granted command,
 * exceptions becoming one answer, second answers being dropped, channel fetches, and wrong keys
 * being dropped with one logged line.
 */
#include "bridge/bridge_protocol.h"
#include "bridge/dispatch.h"
#include "commands/application_command.h"
#include "commands/channel/channel_group.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace tolvarin {
namespace {

using nlohmann::json;

constexpr std::string_view launch_key = "0123456789abcdefghij";
constexpr std::string_view local_address = "tolvarin://localhost/index.html";

struct Answers {
    std::vector<CommandResult> results;
    // Collects every answer, so a test can check that exactly one came.
    Responder responder() {
        return [this](CommandResult result) { results.push_back(std::move(result)); };
    }
};

// Throws the bytes away; the tests only ask whether a sink is returned.
class NoSink : public BodySink {
  public:
    void put(std::uint64_t, Bytes) override {}
};

class Dispatch : public testing::Test {
  protected:
    Dispatch() {
        CommandGroup fs("fs");
        fs.add("write_file", [this](CommandCall call, Responder respond) {
            // Records the scopes the dispatcher attached before answering with null.
            seen_scopes = call.scopes;
            respond(json(nullptr));
        });
        // Records scopes too, so the body-sink test can show the opener is given the granted
        // scopes.
        fs.add_body_sink("write_file", [this](const CommandCall& call, std::uint64_t) {
            seen_scopes = call.scopes;
            return std::make_shared<NoSink>();
        });
        // A sink exists for this name but no command does, so it can only be refused.
        fs.add_body_sink("unlisted",
                         [](const CommandCall&, std::uint64_t) { return std::make_shared<NoSink>(); });
        fs.add("open", [](CommandCall, Responder) { throw std::runtime_error("the disk caught fire"); });
        // Answers twice, which shows the dispatcher passes on only the first answer.
        fs.add("write", [](CommandCall, Responder respond) {
            respond(json("first"));
            respond(json("second"));
        });
        // The opener and path groups are empty, so their commands exist only where a test fills
        // its own store.
        groups.add(CommandGroup("opener"));
        groups.add(std::move(fs));
        groups.add(CommandGroup("path"));
        groups.add(make_channel_group(channel));
    }

    // By default a call carries the right key and the local page's address. No window or webview
    // label is set.
    CommandCall call(std::string key, Payload payload = json::object(),
                     std::string_view origin = local_address) {
        CommandCall made;
        made.key = std::move(key);
        made.payload = std::move(payload);
        made.invocation_key = std::string(launch_key);
        made.origin = std::string(origin);
        return made;
    }

    Answers dispatch(CommandCall made) {
        Answers answers;
        dispatch_command_call({launch_key, access_list, groups, application, errors}, std::move(made),
                              answers.responder());
        return answers;
    }

    // The one answer's error text, or "" for a success.
    std::string refusal_of(CommandCall made) {
        const Answers answers = dispatch(std::move(made));
        EXPECT_EQ(answers.results.size(), 1U);
        // A success and a wrong answer count both give "". The count itself is reported by the
        // EXPECT above.
        if (answers.results.size() != 1 || answers.results.front()) {
            return "";
        }
        return answers.results.front().error();
    }

    // Not const, because one test switches check_own_commands.
    ResolvedAccessList access_list = build_resolved_access_list();
    CommandGroupStore groups;
    std::shared_ptr<ChannelStore> channel = std::make_shared<ChannelStore>();
    ApplicationCommandHandler application = handle_application_command;
    // Dispatch writes its logged lines here, and the wrong-key test reads them back.
    std::ostringstream errors;
    CommandScopes seen_scopes;
};

struct RefusalCase {
    const char* key;
    const char* origin;
    const char* refusal;
};

// Lets gtest name a failing row by its key and origin.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.key << " from " << c.origin;
}

class DispatchRefusals : public Dispatch, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DispatchRefusals, AnswerTheStatedText) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(refusal_of(call(c.key, json::object(), c.origin)), c.refusal);
}

// An unmatched case such as FS, a remote page or a missing command name is refused by the access
// list. A known group without the command gives "Command join not found", and an empty greet fails
// its argument check.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, DispatchRefusals,
    testing::Values(RefusalCase{"plugin:fs|read_file", "tolvarin://localhost/",
                                "Command plugin:fs|read_file not allowed by ACL"},
                    RefusalCase{"plugin:fs|write_text_file", "tolvarin://localhost/",
                                "Command plugin:fs|write_text_file not allowed by ACL"},
                    RefusalCase{"plugin:window|close", "tolvarin://localhost/",
                                "Command plugin:window|close not allowed by ACL"},
                    RefusalCase{"plugin:fs", "tolvarin://localhost/", "Command plugin:fs not allowed by ACL"},
                    RefusalCase{"plugin:FS|write_file", "tolvarin://localhost/",
                                "Command plugin:FS|write_file not allowed by ACL"},
                    RefusalCase{"plugin:fs|write_file", "https://example.com/",
                                "Command plugin:fs|write_file not allowed by ACL"},
                    RefusalCase{"greet", "https://example.com/", "Command greet not allowed by ACL"},
                    RefusalCase{"plugin:tray|new", "tolvarin://localhost/", "plugin tray not found"},
                    RefusalCase{"plugin:window|title", "tolvarin://localhost/", "plugin window not found"},
                    RefusalCase{"plugin:path|join", "tolvarin://localhost/", "Command join not found"},
                    RefusalCase{"shutdown", "tolvarin://localhost/", "Command shutdown not found"},
                    RefusalCase{
                        "greet", "tolvarin://localhost/",
                        "invalid args `name` for command `greet`: command greet missing required key name"}));

TEST_F(Dispatch, RefusesCallsFromAnotherWindow) {
    CommandCall made = call("plugin:fs|write_file");
    // Labels of a window other than the one the grant covers.
    made.window_label = "settings";
    made.webview_label = "settings";
    EXPECT_EQ(refusal_of(std::move(made)), "Command plugin:fs|write_file not allowed by ACL");
}

TEST_F(Dispatch, GreetsLocalPagesOnly) {
    const Answers answers = dispatch(call("greet", json{{"name", "Ann"}}));
    ASSERT_EQ(answers.results.size(), 1U);
    ASSERT_TRUE(answers.results.front());
    const std::string greeting = std::get<json>(*answers.results.front()).get<std::string>();
    EXPECT_TRUE(greeting.starts_with("Hello, Ann!")) << greeting;
    // The greeting must go on past "Hello, Ann!".
    EXPECT_GT(greeting.size(), std::string("Hello, Ann!").size());

    // A bytes payload is refused for a command that reads a named value.
    EXPECT_EQ(
        refusal_of(call("greet", Bytes{1, 2})),
        "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC "
        "call used a bytes payload");
    EXPECT_EQ(
        refusal_of(call("greet", json{{"name", 5}})),
        "invalid args `name` for command `greet`: invalid type: integer `5`, expected a borrowed string");
}

TEST_F(Dispatch, HandsGrantedCallsTheirScopes) {
    EXPECT_EQ(refusal_of(call("plugin:fs|write_file")), "");
    // These two path scopes come from the resolved access list's grant for write_file.
    EXPECT_EQ(seen_scopes.allowed,
              (std::vector<ScopeEntry>{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}));
}

TEST_F(Dispatch, OpensABodySinkOnlyForACallItWouldHandToTheCommand) {
    const auto sink_for = [this](CommandCall made) {
        // 100 is passed as the declared body length.
        return open_body_sink({launch_key, access_list, groups, application, errors}, made, 100);
    };
    EXPECT_NE(sink_for(call("plugin:fs|write_file", Bytes{1})), nullptr);
    EXPECT_EQ(seen_scopes.allowed,
              (std::vector<ScopeEntry>{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}));

    const auto changed = [this](std::function<void(CommandCall&)> change) {
        CommandCall made = call("plugin:fs|write_file", Bytes{1});
        change(made);
        return made;
    };
    // Each change alone is enough for no sink to be opened.
    const std::vector<std::pair<std::string, CommandCall>> refused = {
        {"another window", changed([](CommandCall& c) { c.window_label = c.webview_label = "settings"; })},
        {"no page", changed([](CommandCall& c) { c.origin = std::nullopt; })},
        {"a remote page", changed([](CommandCall& c) { c.origin = "https://example.com/"; })},
        {"a wrong key", changed([](CommandCall& c) { c.invocation_key = "x"; })},
        {"a command without a sink", changed([](CommandCall& c) { c.key = "plugin:fs|write"; })},
        {"a command without a grant", changed([](CommandCall& c) { c.key = "plugin:fs|unlisted"; })},
        {"an application command", changed([](CommandCall& c) { c.key = "write_file"; })},
    };
    for (const auto& [what, made] : refused) {
        EXPECT_EQ(sink_for(made), nullptr) << what;
    }
}

// A body is kept only for a call that its dispatch would let past the access list, and the two ask the same
// question of every kind of call: a group's command, an application command, the channel fetch, from our page
// or from elsewhere, with the list's own-commands flag off and on.
TEST_F(Dispatch, AdmitsABodyExactlyWhenItsDispatchGetsPastTheAccessList) {
    const std::string remote = "https://example.com/";
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"plugin:fs|write_file", std::string(local_address)},
        {"plugin:fs|write_file", remote},
        {"plugin:fs|unlisted", std::string(local_address)},
        {"greet", std::string(local_address)},
        {"greet", remote},
        {std::string(channel_fetch_key), remote},
    };
    for (const bool own_commands : {false, true}) {
        access_list.check_own_commands = own_commands;
        for (const auto& [key, origin] : calls) {
            CommandCall made = call(key, json{{"name", "Ann"}}, origin);
            const bool admitted =
                admits_call_body({launch_key, access_list, groups, application, errors}, made);
            // Only the access list's own refusal text counts against dispatch. A missing command
            // or bad arguments still count as getting past it.
            const bool dispatched = refusal_of(made) != "Command " + key + " not allowed by ACL";
            EXPECT_EQ(admitted, dispatched)
                << key << " from " << origin << (own_commands ? ", own checked" : "");
        }
    }
    // Restored for the final check, which expects a remote greet never to be admitted with the
    // flag off.
    access_list.check_own_commands = false;
    EXPECT_FALSE(admits_call_body({launch_key, access_list, groups, application, errors},
                                  call("greet", json::object(), remote)));
}

TEST_F(Dispatch, TurnsAThrowingCommandIntoOneAnswerAndDropsSecondAnswers) {
    // The command's exception text becomes the single error answer.
    EXPECT_EQ(refusal_of(call("plugin:fs|open")), "the disk caught fire");
    const Answers twice = dispatch(call("plugin:fs|write"));
    ASSERT_EQ(twice.results.size(), 1U);
    EXPECT_EQ(std::get<json>(*twice.results.front()), json("first"));
}

TEST_F(Dispatch, RefusesEveryCallThatCannotBePlacedWithThePageThatMadeIt) {
    // Data waits in the channel, yet its fetch without an origin is still refused.
    channel->put(json{{"big", true}});
    for (const std::string_view key :
         {std::string_view("greet"), std::string_view("plugin:fs|write_file"), std::string_view("shutdown"),
          std::string_view("plugin:tray|new"), channel_fetch_key}) {
        CommandCall made = call(std::string(key), json{{"name", "Ann"}});
        made.origin = std::nullopt;
        EXPECT_EQ(refusal_of(std::move(made)), "Command " + std::string(key) + " not allowed by ACL");
    }
}

TEST_F(Dispatch, AnswersWhateverACommandThrowsWithoutEndingTheProgram) {
    // Work handed to a worker runs after the dispatcher has returned, out of reach of its own guard.
    std::vector<std::function<void()>> queued;
    // Queues work instead of running it, so the test runs it after dispatch has returned.
    const TaskRunner later = [&queued](std::function<void()> work) { queued.push_back(std::move(work)); };
    CommandGroup opener("opener");
    opener.add("open_url", answer_in_background(later, [](const CommandCall&) -> CommandResult {
                   throw std::runtime_error("no desktop");
               }));
    opener.add("reveal_item_in_dir",
               answer_in_background(later, [](const CommandCall&) -> CommandResult { throw 42; }));
    CommandGroup path("path");
    path.add("join", [](CommandCall, Responder) { throw 42; });
    CommandGroupStore throwing;
    throwing.add(std::move(opener));
    throwing.add(std::move(path));
    const auto dispatch_to_throwing = [&](std::string key) {
        Answers answers;
        dispatch_command_call({launch_key, access_list, throwing, application, errors}, call(std::move(key)),
                              answers.responder());
        return answers;
    };

    const Answers on_worker = dispatch_to_throwing("plugin:opener|open_url");
    const Answers on_worker_without_text = dispatch_to_throwing("plugin:opener|reveal_item_in_dir");
    const Answers at_once = dispatch_to_throwing("plugin:path|join");
    // Nothing is answered until the queued work runs.
    EXPECT_TRUE(on_worker.results.empty());
    for (const auto& work : queued) {
        work();
    }
    const auto only_answer = [](const Answers& answers) {
        EXPECT_EQ(answers.results.size(), 1U);
        // An empty list yields a success placeholder, so the comparisons below fail instead of
        // reading past the end.
        return answers.results.empty() ? CommandResult(json("no answer")) : answers.results.front();
    };
    EXPECT_EQ(only_answer(on_worker), CommandResult(std::unexpected("no desktop")));
    EXPECT_EQ(only_answer(on_worker_without_text),
              CommandResult(std::unexpected(
                  "the command plugin:opener|reveal_item_in_dir failed with an unknown error")));
    // Without exception text, the answer names the command that failed.
    EXPECT_EQ(only_answer(at_once),
              CommandResult(std::unexpected("the command plugin:path|join failed with an unknown error")));
}

TEST_F(Dispatch, ServesChannelDataWithoutAGrant) {
    const std::uint32_t id = channel->put(json{{"big", true}});
    CommandCall fetch = call(std::string(channel_fetch_key), json::object(), "https://example.com/");
    // The fetch names its stored answer by id in this header. It comes from a remote page with no
    // grant.
    fetch.headers["tolvarin-channel-id"] = std::to_string(id);
    const Answers answers = dispatch(fetch);
    ASSERT_EQ(answers.results.size(), 1U);
    ASSERT_TRUE(answers.results.front());
    EXPECT_EQ(std::get<json>(*answers.results.front()), (json{{"big", true}}));
    // Handed out once.
    EXPECT_EQ(refusal_of(fetch), "no answer waits under the channel id " + std::to_string(id));
}

TEST_F(Dispatch, DropsCallsWithAWrongInvocationKeyWithoutAnswering) {
    // Worked keys: one letter in another case, one character short, one character extra, and an
    // empty key.
    for (const std::string& key : {std::string("0123456789abcdefghiJ"), std::string("0123456789abcdefghi"),
                                   std::string(launch_key) + "k", std::string()}) {
        // Cleared for each key, so the line count covers only this call.
        errors.str("");
        CommandCall made = call("greet", json{{"name", "Ann"}});
        made.invocation_key = key;
        const Answers answers = dispatch(std::move(made));
        EXPECT_TRUE(answers.results.empty()) << key;
        const std::string line = errors.str();
        // Exactly one logged line for a dropped call, naming its command.
        EXPECT_EQ(std::ranges::count(line, '\n'), 1) << line;
        EXPECT_NE(line.find("greet"), std::string::npos) << line;
        // The line tells the keys apart without giving the launch's key away.
        EXPECT_EQ(line.find(launch_key), std::string::npos) << line;
    }
}

} // namespace
} // namespace tolvarin
