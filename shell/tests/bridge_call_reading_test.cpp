/*
 * Tests for reading a call from its three message forms: a scheme request, a posted JSON message
 * and the fields of an invoke reply. Each reader gets CallReadingThreads handles that Threads
 * turns into a worker queue and a main queue, so the test decides when each share of the work
 * runs. Small bodies are read at once, while bodies padded past large_call_bytes are read only on
 * the worker and delivered from the main queue. Further tests check that a message's invocation
 * key is judged before its arguments are parsed, and that posted_message_head reads only the
 * top-level command and key.
 */
#include "bridge/call_reading.h"
#include "bridge/json_text.h"
#include "bridge/posted_message.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;

// Records where each piece of reading runs, so the test can run the worker's and the main thread's shares
// in turn.
struct Threads {
    std::vector<std::function<void()>> worker;
    std::vector<std::function<void()>> main;
    // The first function queues worker work and the second queues main-thread work. Both capture
    // this, so the Threads object must outlive any reading that holds the handles.
    CallReadingThreads handles() {
        return {[this](std::function<void()> work) { worker.push_back(std::move(work)); },
                [this](std::function<void()> work) { main.push_back(std::move(work)); }};
    }
    static void run(std::vector<std::function<void()>>& queue) {
        // Moving the queue out and clearing it means work queued while this pass runs lands in a
        // fresh queue and waits for the next run.
        auto taken = std::move(queue);
        queue.clear();
        for (auto& work : taken) {
            work();
        }
    }
};

std::string greet_with_padding(std::size_t padding) {
    // The spaces only grow the body; the name read back stays "Ann".
    return json_text(json{{"name", "Ann"}, {"padding", std::string(padding, ' ')}});
}

SchemeRequest scheme_request(const std::string& body) {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/greet";
    request.headers = {{"Content-Type", "application/json"},
                       {"Tolvarin-Callback", "1"},
                       {"Tolvarin-Error", "2"},
                       {"Tolvarin-Invoke-Key", "key"},
                       {"Origin", "tolvarin://localhost"}};
    request.body.assign(body.begin(), body.end());
    request.page_address = "tolvarin://localhost/index.html";
    return request;
}

std::string posted_message(const std::string& payload) {
    // Carries no invoke-key field, unlike the messages built in the key test below.
    return R"({"cmd":"greet","callback":1,"error":2,"payload":)" + payload + "}";
}

TEST(CallReading, ReadsSmallCallsAtOnceAndLargeOnesOnAWorkerThread) {
    // Zero padding keeps the body small, while large_call_bytes of padding pushes the whole JSON
    // body past that size.
    for (const std::size_t padding : {std::size_t{0}, large_call_bytes}) {
        Threads threads;
        std::vector<std::string> names;
        const auto name_of = [&names](const CommandCall& call) {
            names.push_back(std::get<json>(call.payload).at("name").get<std::string>());
        };
        const std::string body = greet_with_padding(padding);
        read_scheme_call(scheme_request(body), threads.handles(),
                         [&](std::variant<CommandCall, SchemeAnswer> parsed) {
                             ASSERT_TRUE(std::holds_alternative<CommandCall>(parsed));
                             name_of(std::get<CommandCall>(parsed));
                         });
        read_posted_call(posted_message(body), {"tolvarin://localhost/index.html"}, threads.handles(),
                         [&](std::expected<CommandCall, std::string> call) {
                             ASSERT_TRUE(call) << call.error();
                             name_of(*call);
                         });
        read_invoke_call({"key", "greet", "1", "2", body}, {"tolvarin://localhost/index.html"},
                         threads.handles(), [&](std::expected<CommandCall, std::string> call) {
                             ASSERT_TRUE(call) << call.error();
                             name_of(*call);
                         });
        const std::vector<std::string> all_read = {"Ann", "Ann", "Ann"};
        // Small calls are answered within the read calls themselves, and nothing goes to the
        // worker.
        if (padding == 0) {
            EXPECT_EQ(names, all_read);
            EXPECT_TRUE(threads.worker.empty());
            continue;
        }
        // Nothing of a large call is read on the thread that received it, and its call comes back on the
        // main thread.
        EXPECT_TRUE(names.empty());
        // One worker job for each of the three forms.
        EXPECT_EQ(threads.worker.size(), 3U);
        Threads::run(threads.worker);
        // Running the worker alone delivers nothing; the answers wait in the main queue.
        EXPECT_TRUE(names.empty());
        Threads::run(threads.main);
        EXPECT_EQ(names, all_read);
    }
}

// What each message form makes of a message: the call's command and the key it carries, or the refusal.
struct Outcome {
    std::string command;
    std::string key;
    std::string refusal;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome_of(const std::expected<CommandCall, std::string>& call) {
    // A call gives its command and key with no refusal, and a refusal gives only its text.
    return call ? Outcome{call->key, call->invocation_key, ""} : Outcome{"", "", call.error()};
}

TEST(CallReading, JudgesAMessageByItsKeyBeforeReadingItAndRefusesOneOverTheLimit) {
    // Arguments that no JSON reader accepts: any outcome but a parse error shows they were never read.
    const std::string unreadable = "[" + std::string(large_call_bytes, '[');
    // A text argument one byte over the limit, written out as JSON.
    const std::string over_limit = '"' + std::string(max_message_call_bytes - 1, 'a') + '"';
    const std::string limit_text = oversized_message_text();
    struct Case {
        std::string name;
        std::vector<std::string> fields; // of the reply form; the posted form carries the same call
        Outcome expected;
    };
    // A missing or wrong key hands on the command with that key unread, even over the limit. Only
    // a message with the expected key is refused for its size, or read.
    const std::vector<Case> cases = {
        {"wrong key", {"kez", "greet", "1", "2", unreadable}, {"greet", "kez", ""}},
        {"no key", {"", "greet", "1", "2", unreadable}, {"greet", "", ""}},
        {"wrong key over the limit", {"kez", "greet", "1", "2", over_limit}, {"greet", "kez", ""}},
        {"the key over the limit", {"key", "greet", "1", "2", over_limit}, {"", "", limit_text}},
        {"the key", {"key", "greet", "1", "2", R"({"name":"Ann"})"}, {"greet", "key", ""}},
    };
    for (const auto& [name, fields, expected] : cases) {
        for (const bool posted : {false, true}) {
            Threads threads;
            std::optional<Outcome> got;
            const auto done = [&got](std::expected<CommandCall, std::string> call) {
                got = outcome_of(call);
            };
            if (posted) {
                const std::string message = R"({"cmd":")" + fields[1] +
                                            R"(","callback":1,"error":2,"payload":)" + fields[4] +
                                            R"(,"__TOLVARIN_INVOKE_KEY__":")" + fields[0] + R"("})";
                // A message whose arguments do not parse is no object at all, so only a readable one tells.
                if (fields[4] == unreadable) {
                    continue;
                }
                // The trailing "key" is the key the message is judged against.
                read_posted_call(message, {"tolvarin://localhost/index.html"}, threads.handles(), done,
                                 "key");
            } else {
                read_invoke_call(fields, {"tolvarin://localhost/index.html"}, threads.handles(), done, "key");
            }
            // Running the worker and then the main queue fills got whether the form was read at
            // once or on the worker.
            Threads::run(threads.worker);
            Threads::run(threads.main);
            ASSERT_TRUE(got) << name;
            EXPECT_EQ(*got, expected) << name << (posted ? " (posted)" : " (reply)");
        }
    }
}

TEST(PostedMessageHead, ReadsTheTopLevelCommandAndKeyOnly) {
    // A command and key inside the payload are ignored. Non-string values yield an empty command
    // and key, but still a head. Arrays, truncated text and a deeply nested array, which is no
    // object either, yield no head.
    const std::vector<std::pair<std::string, std::optional<std::pair<std::string, std::string>>>> cases = {
        {R"({"cmd":"greet","__TOLVARIN_INVOKE_KEY__":"k"})", {{"greet", "k"}}},
        {R"({"payload":{"cmd":"x","__TOLVARIN_INVOKE_KEY__":"inner"},"cmd":"greet"})", {{"greet", ""}}},
        {R"({"cmd":7,"__TOLVARIN_INVOKE_KEY__":["k"]})", {{"", ""}}},
        {R"(["greet"])", std::nullopt},
        {R"({"cmd":"greet")", std::nullopt},
        {std::string(600, '[') + std::string(600, ']'), std::nullopt},
    };
    for (const auto& [message, expected] : cases) {
        const auto head = posted_message_head(message);
        ASSERT_EQ(head.has_value(), expected.has_value()) << message;
        if (head) {
            EXPECT_EQ(head->cmd, expected->first) << message;
            EXPECT_EQ(head->invocation_key, expected->second) << message;
        }
    }
}

} // namespace
} // namespace tolvarin
