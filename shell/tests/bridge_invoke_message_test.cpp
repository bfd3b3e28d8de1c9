/*
 * Checks how a call posted as a list of string fields is read, and how a command's answer becomes
 * reply text for the page. The fields run in this order: invocation key, command key, callback id,
 * error id and JSON arguments, then header name/value pairs. The sender's page address becomes the
 * call's origin. Replies carry a one-letter kind in front. Raw bytes are not written into the
 * reply; they are left in a ChannelStore, and the reply carries the id to take them by.
 */
#include "bridge/invoke_message.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;

// The shell's own page as sender; its page address is what a parsed call keeps as origin.
const MessageSender main_page{"tolvarin://localhost/index.html", "main", "main"};

TEST(InvokeMessage, ReadsACall) {
    const auto call = parse_invoke_message(
        {"key", "plugin:fs|write_file", "7", "4294967295", "[104,105]", "Path", "a.txt", "options", "{}"},
        main_page);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->key, "plugin:fs|write_file");
    EXPECT_EQ(call->callback_id, 7U);
    // 4294967295 is the largest unsigned 32-bit value and still fits; one more is refused in the
    // next test.
    EXPECT_EQ(call->error_id, 4294967295U);
    EXPECT_EQ(std::get<json>(call->payload), json({104, 105}));
    // Header names come out lowercased ("Path" becomes "path") while their values keep their case.
    EXPECT_EQ(call->headers, (Headers{{"path", "a.txt"}, {"options", "{}"}}));
    EXPECT_EQ(call->invocation_key, "key");
    EXPECT_EQ(call->origin, main_page.page_address);

    // A web view with nothing committed yet cannot place the call.
    const auto unplaced = parse_invoke_message({"key", "greet", "1", "2", "{}"}, {"", "main", "main"});
    ASSERT_TRUE(unplaced);
    EXPECT_EQ(unplaced->origin, std::nullopt);
}

TEST(InvokeMessage, AnswersWhatIsWrongWithAMessageThatIsNoCall) {
    const std::string not_a_call = "the posted message is not a call";
    const std::string bad_id = "the call's callback or error id is not a decimal number";
    // Five fields is the least a call has, and headers come in pairs, so four fields or a sixth
    // one alone are no call. Ids must be plain decimal digits within 32 bits: a sign, 4294967296
    // or a leading space each give bad_id.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, not_a_call},
        {{"key", "greet", "1", "2"}, not_a_call},
        {{"key", "greet", "1", "2", "{}", "lonely header"}, not_a_call},
        {{"key", "greet", "-1", "2", "{}"}, bad_id},
        {{"key", "greet", "1", "4294967296", "{}"}, bad_id},
        {{"key", "greet", "1", " 2", "{}"}, bad_id},
    };
    for (const auto& [fields, text] : cases) {
        EXPECT_EQ(parse_invoke_message(fields, main_page), std::unexpected(text)) << fields.size();
    }
    // A cut-off object and 600 nested arrays are both refused; the reason starts with a fixed text
    // and then carries the parser's words.
    for (const std::string arguments :
         {std::string("{\"name\":"), std::string(600, '[') + std::string(600, ']')}) {
        const auto refused = parse_invoke_message({"key", "greet", "1", "2", arguments}, main_page);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().starts_with("the call's JSON arguments do not parse: "))
            << refused.error();
    }
}

TEST(InvokeReply, NamesWhatItCarries) {
    ChannelStore channel;
    // The first letter names what follows: j for JSON text, e for an error message, c for bytes
    // kept in the channel.
    EXPECT_EQ(invoke_reply(json{{"a", 1}}, channel), R"(j{"a":1})");
    EXPECT_EQ(invoke_reply(json(nullptr), channel), "jnull");
    EXPECT_EQ(invoke_reply(std::unexpected(std::string("plugin tray not found")), channel),
              "eplugin tray not found");
    // A text the shell cannot write as UTF-8 still makes a reply the page can read.
    EXPECT_EQ(invoke_reply(std::unexpected(std::string("bad \xff")), channel), "ebad \xEF\xBF\xBD");

    const std::string raw = invoke_reply(Bytes{1, 2, 255}, channel);
    ASSERT_TRUE(raw.starts_with("c"));
    // The digits after "c" are the channel id; taking by it hands back the very bytes the reply
    // stands for.
    const auto stored = channel.take(static_cast<std::uint32_t>(std::stoul(raw.substr(1))));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<Bytes>(*stored), (Bytes{1, 2, 255}));
}

} // namespace
} // namespace tolvarin
