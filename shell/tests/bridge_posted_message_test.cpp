#include "bridge/bridge_protocol.h"
#include "bridge/posted_message.h"

#include <gtest/gtest.h>
#include <regex>

namespace tolvarin {
namespace {

using nlohmann::json;

const MessageSender main_page{"tolvarin://localhost/index.html", "main", "main"};

TEST(PostedMessage, ReadsACall) {
    // The invocation key travels in a top-level field of its own. Header names under
    // options.headers are lowercased, as in the string-field form.
    const json message = {{"cmd", "plugin:fs|write_file"},
                          {"callback", 7},
                          {"error", 8},
                          {"payload", {104, 105}},
                          {"options", {{"headers", {{"Path", "a.txt"}}}, {"schemeBlocked", true}}},
                          {"__TOLVARIN_INVOKE_KEY__", "key"}};
    const auto call = parse_posted_message(message.dump(), main_page);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->key, "plugin:fs|write_file");
    EXPECT_EQ(call->callback_id, 7U);
    EXPECT_EQ(call->error_id, 8U);
    EXPECT_EQ(std::get<json>(call->payload), json({104, 105}));
    EXPECT_EQ(call->headers.at("path"), "a.txt");
    EXPECT_EQ(call->invocation_key, "key");
    EXPECT_EQ(call->origin, main_page.page_address);

    // Without payload, options or key: an empty argument object and an empty key for the dispatcher to drop.
    const auto bare = parse_posted_message(R"({"cmd":"greet","callback":1,"error":2})", main_page);
    ASSERT_TRUE(bare);
    EXPECT_EQ(std::get<json>(bare->payload), json::object());
    EXPECT_EQ(bare->invocation_key, "");
}

TEST(PostedMessage, RefusesMessagesThatAreNotCalls) {
    // Each is refused for one reason: not JSON, not an object, no cmd, a cmd that is not a string,
    // an id that is negative, fractional, past 32 bits or absent, options that are not an object,
    // or a header value that is not a string.
    for (const char* message :
         {"", "[]", "\"greet\"", R"({"callback":1,"error":2})", R"({"cmd":5,"callback":1,"error":2})",
          R"({"cmd":"greet","callback":-1,"error":2})", R"({"cmd":"greet","callback":1.5,"error":2})",
          R"({"cmd":"greet","callback":4294967296,"error":2})", R"({"cmd":"greet","callback":1})",
          R"({"cmd":"greet","callback":1,"error":2,"options":[]})",
          R"({"cmd":"greet","callback":1,"error":2,"options":{"headers":{"path":1}}})"}) {
        EXPECT_FALSE(parse_posted_message(message, main_page)) << message;
    }
    // A payload nested 600 arrays deep is refused even though every other field makes a valid
    // call.
    const std::string deep =
        "{\"cmd\":\"greet\",\"callback\":1,\"error\":2,\"payload\":" + std::string(600, '[') +
        std::string(600, ']') + "}";
    EXPECT_FALSE(parse_posted_message(deep, main_page));
}

// Distinct callback and error ids (11 and 12) let the tests see which id each outcome's script
// calls back.
CommandCall answered_call(std::string key = "plugin:fs|read") {
    CommandCall call;
    call.key = std::move(key);
    call.callback_id = 11;
    call.error_id = 12;
    return call;
}

// A JSON string whose text is exactly `size` bytes long.
json json_of_size(std::size_t size) {
    // For size 8191 this gives 8189 x's, and with the two quotes an 8191-byte dump; size must be
    // at least 2.
    return json(std::string(size - 2, 'x'));
}

TEST(PostedAnswer, PassesSmallAnswersAndErrorsInTheScript) {
    ChannelStore channel;
    // Small answers go inline: JSON as its text, an error as a JSON string to the error id, bytes
    // as a Uint8Array's buffer.
    EXPECT_EQ(posted_answer_script(answered_call(), json{{"a", 1}}, channel),
              R"(window.__TOLVARIN_BRIDGE__.runCallback(11, {"a":1});)");
    EXPECT_EQ(
        posted_answer_script(answered_call(), std::unexpected(std::string("plugin tray not found")), channel),
        R"(window.__TOLVARIN_BRIDGE__.runCallback(12, "plugin tray not found");)");
    EXPECT_EQ(posted_answer_script(answered_call(), Bytes{1, 2, 255}, channel),
              "window.__TOLVARIN_BRIDGE__.runCallback(11, new Uint8Array([1,2,255]).buffer);");

    // The inline limits sit here: 8191 bytes of JSON text and 1023 raw bytes stay in the script.
    // The next test sends 8192 and 1024 through the channel.
    const std::string at_limit = posted_answer_script(answered_call(), json_of_size(8191), channel);
    EXPECT_NE(at_limit.find(json_of_size(8191).dump()), std::string::npos);
    const std::string raw_under_limit = posted_answer_script(answered_call(), Bytes(1023, 1), channel);
    EXPECT_NE(raw_under_limit.find("new Uint8Array(["), std::string::npos);
}

TEST(PostedAnswer, SendsLargerAnswersThroughTheChannelOnce) {
    // Each case gets a fresh ChannelStore, so the id found belongs to that answer alone.
    for (const CommandAnswer& answer : {CommandAnswer(json_of_size(8192)), CommandAnswer(Bytes(1024, 9))}) {
        ChannelStore channel;
        const std::string script = posted_answer_script(answered_call(), answer, channel);
        std::smatch id;
        // The channel id is read from the header the script sends with its fetch.
        ASSERT_TRUE(std::regex_search(script, id, std::regex(R"re("Tolvarin-Channel-Id":"(\d+)")re")))
            << script;
        EXPECT_TRUE(
            script.starts_with(R"(window.__TOLVARIN_BRIDGE__.invoke("plugin:__TOLVARIN_CHANNEL__|fetch")"))
            << script;
        EXPECT_NE(script.find("runCallback(11, data)"), std::string::npos);
        EXPECT_NE(script.find("runCallback(12, error)"), std::string::npos);

        // The stored answer equals the one given, whether JSON or bytes; a second take by the same
        // id finds nothing.
        const auto stored = channel.take(static_cast<std::uint32_t>(std::stoul(id[1])));
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, answer);
        EXPECT_FALSE(channel.take(static_cast<std::uint32_t>(std::stoul(id[1]))));
    }
}

TEST(PostedAnswer, AnswersOfTheFetchItselfAlwaysGoInTheScript) {
    ChannelStore channel;
    // Were the fetch's own answer routed through the channel, it would need yet another fetch. So
    // 5000 raw bytes, past the 1023-byte inline limit, still go in the script.
    const std::string script =
        posted_answer_script(answered_call(std::string(channel_fetch_key)), Bytes(5000, 1), channel);
    EXPECT_TRUE(script.starts_with("window.__TOLVARIN_BRIDGE__.runCallback(11, new Uint8Array(["));
}

} // namespace
} // namespace tolvarin
