/*
 * Checks gate_scheme_request, which judges a custom-scheme request by its head alone, before any
 * body is read. It either reads the body up to a limit, answers at once, or hands back a
 * CommandCall for dispatch_scheme_call to drop or refuse. A read comes with a HeldBody, which
 * counts the body's bytes against a BodyBudget shared with the parts kept by BodyParts. The bytes
 * stay counted from the first one read until the command's call ends, or until the call is
 * dropped. The gate cases run against the real access list and file group over a temporary home;
 * the later tests check how that shared budget splits between pages from elsewhere and the shell's
 * own page.
 */
#include "bridge/body_budget.h"
#include "bridge/body_parts.h"
#include "bridge/call_reading.h"
#include "bridge/dispatch.h"
#include "bridge/scheme_gate.h"
#include "commands/application_command.h"
#include "commands/local_command_groups.h"
#include "commands_fake_hosts.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

// Passed as the launch's invocation key; the error lines checked later must never repeat it.
constexpr std::string_view launch_key = "0123456789abcdefghij";
constexpr std::uint64_t mib = 1024 * 1024;

// A call to write Downloads/a.bin from the shell's own page, with the launch's key and a JSON body, as its
// headers arrive: the body is never part of what the gate sees.
SchemeRequest write_head() {
    // Every field the gate reads is set, so each case below changes one thing from a request whose
    // body would be read.
    SchemeRequest head;
    head.method = "POST";
    head.uri = "ipc://localhost/plugin%3Afs%7Cwrite_file";
    head.headers = {{"Content-Type", "application/json"},
                    {"Tolvarin-Callback", "1"},
                    {"Tolvarin-Error", "2"},
                    {"Tolvarin-Invoke-Key", std::string(launch_key)},
                    {"Origin", "tolvarin://localhost"},
                    {"path", "a.bin"},
                    {"options", R"({"baseDir":7})"}};
    head.page_address = "tolvarin://localhost/index.html";
    return head;
}

void set_header(SchemeRequest& head, const std::string& name, std::optional<std::string> value) {
    // Removes every header of that name first, so a case replaces a header rather than adding a
    // second one; nullopt just removes it.
    std::erase_if(head.headers, [&](const auto& header) { return header.first == name; });
    if (value) {
        head.headers.emplace_back(name, std::move(*value));
    }
}

// The web client's file group as the program registers it, over a temporary home with a Downloads folder,
// reached through the real access list.
class SchemeGateTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place and creates the directory, returning nullptr on
        // failure; the root is then kept in canonical form.
        std::string pattern = (fs::temp_directory_path() / "tolvarin-gate-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        fs::create_directories(root / "Downloads");
        // HOME points the folder resolver at the temporary root, so the Downloads made above is
        // the folder the file group resolves.
        groups.add(make_fs_group(testing_hosts::inline_runner(),
                                 std::make_shared<const FolderResolver>(
                                     std::map<std::string, std::string>{{"HOME", root.string()}}, "")));
    }
    void TearDown() override { fs::remove_all(root); }

    // Built afresh from the fixture's members on each call, so every verdict sees the same key,
    // access list, groups and error stream.
    DispatchTargets targets() { return {launch_key, access_list, groups, application, errors}; }

    // What becomes of a request at the gate, in words: "read <limit> held|unheld", "answer <status> <text>",
    // or, for its call without its body taken on to its end, "dropped" or "refused <text>".
    std::string verdict(SchemeRequest head) {
        // The gate's outcome is one of three: a SchemeBodyRead, a SchemeAnswer, or a CommandCall
        // to dispatch without a body.
        auto gate = gate_scheme_request(std::move(head), targets(), parts);
        if (const auto* read = std::get_if<SchemeBodyRead>(&gate)) {
            return "read " + std::to_string(read->max_bytes) + (read->held ? " held" : " unheld");
        }
        if (const auto* answer = std::get_if<SchemeAnswer>(&gate)) {
            return "answer " + std::to_string(answer->status) + " " +
                   std::string(answer->body.begin(), answer->body.end());
        }
        // With no held body, dispatching either drops the call with no answer or refuses it with
        // exactly one answer.
        std::vector<SchemeAnswer> answers;
        dispatch_scheme_call(std::move(std::get<CommandCall>(gate)), nullptr, parts, targets(),
                             [&](SchemeAnswer answer) { answers.push_back(std::move(answer)); });
        if (answers.empty()) {
            return "dropped";
        }
        EXPECT_EQ(answers.size(), 1U);
        return "refused " + std::string(answers.front().body.begin(), answers.front().body.end());
    }

    fs::path root;
    ResolvedAccessList access_list = build_resolved_access_list();
    CommandGroupStore groups;
    ApplicationCommandHandler application = handle_application_command;
    std::ostringstream errors;
    // BodyParts keeps a part only for a call admits_call_body would take. The check reads the
    // fixture through this, so it holds only while the fixture lives.
    BodyParts parts{std::string(launch_key), {}, [this](const CommandCall& call) {
                        return admits_call_body(targets(), call);
                    }};
};

TEST_F(SchemeGateTest, ReadsABodyOnlyForACallThatWouldBeTakenWithIt) {
    // JSON bodies are read up to max_message_call_bytes and raw ones up to max_call_body_bytes.
    // Case and a charset parameter in the content type do not change the kind.
    const std::string json_limit = std::to_string(max_message_call_bytes);
    const std::string raw_limit = std::to_string(max_call_body_bytes);
    const std::string outside = (root / "outside.bin").string();
    struct Case {
        std::string name;
        std::function<void(SchemeRequest&)> change;
        std::string verdict;
    };
    const auto header = [](std::string name, std::optional<std::string> value) {
        return [=](SchemeRequest& head) { set_header(head, name, value); };
    };
    // Moves both the page and its Origin to a local HTTP server. The key stays right, but the call
    // no longer gets the grant the shell's own page has.
    const auto from_elsewhere = [](SchemeRequest& head) {
        head.page_address = "http://127.0.0.1:8080/";
        set_header(head, "Origin", "http://127.0.0.1:8080");
    };
    // A part states its offset and the whole body's length; its read is unheld, unlike a body read
    // whole.
    const auto as_part = [](SchemeRequest& head) {
        set_header(head, "Content-Type", "application/octet-stream");
        set_header(head, "Tolvarin-Part-Offset", "0");
        set_header(head, "Tolvarin-Body-Length", std::to_string(10 * mib));
    };
    const std::vector<Case> cases = {
        {"json with the key", [](SchemeRequest&) {}, "read " + json_limit + " held"},
        {"raw bytes with the key", header("Content-Type", "application/octet-stream"),
         "read " + raw_limit + " held"},
        {"json with a charset", header("Content-Type", "Application/JSON; charset=utf-8"),
         "read " + json_limit + " held"},
        {"greet needs no grant", [](SchemeRequest& head) { head.uri = "ipc://localhost/greet"; },
         "read " + json_limit + " held"},
        {"a part with the key", as_part, "read " + raw_limit + " unheld"},
        // The call the page gets no answer to, whatever its body: nothing of it is read.
        {"json with a wrong key from elsewhere",
         [&](SchemeRequest& head) {
             // The wrong key differs from the launch key only in the case of its last letter, and
             // it is still dropped.
             from_elsewhere(head);
             set_header(head, "Tolvarin-Invoke-Key", "0123456789abcdefghiJ");
         },
         "dropped"},
        {"raw bytes with a wrong key",
         [](SchemeRequest& head) {
             // A raw body with a wrong key is dropped just as a JSON one is.
             set_header(head, "Content-Type", "application/octet-stream");
             set_header(head, "Tolvarin-Invoke-Key", "wrong");
         },
         "dropped"},
        {"an empty key", header("Tolvarin-Invoke-Key", ""), "dropped"},
        {"a part with a wrong key",
         [&](SchemeRequest& head) {
             as_part(head);
             set_header(head, "Tolvarin-Invoke-Key", "wrong");
         },
         "dropped"},
        {"a json part with a wrong key",
         [&](SchemeRequest& head) {
             // A wrong key is dropped before the JSON-part refusal further down can apply.
             as_part(head);
             set_header(head, "Content-Type", "application/json");
             set_header(head, "Tolvarin-Invoke-Key", "wrong");
         },
         "dropped"},
        {"no key", header("Tolvarin-Invoke-Key", std::nullopt),
         "answer 500 missing Tolvarin-Invoke-Key header"},
        {"no origin", header("Origin", std::nullopt), "answer 500 missing Origin header"},
        {"no callback id", header("Tolvarin-Callback", std::nullopt),
         "answer 500 missing Tolvarin-Callback header"},
        {"no error id", header("Tolvarin-Error", std::nullopt), "answer 500 missing Tolvarin-Error header"},
        {"a callback id that is no number", header("Tolvarin-Callback", "1e3"),
         "answer 500 the Tolvarin-Callback header is not a decimal number"},
        {"no content type", header("Content-Type", std::nullopt), "answer 500 unknown content type"},
        {"a form", header("Content-Type", "multipart/form-data"),
         "answer 500 content type multipart/form-data is not implemented"},
        {"a preflight", [](SchemeRequest& head) { head.method = "OPTIONS"; }, "answer 200 "},
        {"a get", [](SchemeRequest& head) { head.method = "GET"; },
         "answer 405 only POST and OPTIONS are allowed"},
        // The key, but no grant: refused as with a body.
        {"the key from elsewhere", from_elsewhere, "refused Command plugin:fs|write_file not allowed by ACL"},
        {"the key from a frame of another site", header("Origin", "https://example.com"),
         "refused Command plugin:fs|write_file not allowed by ACL"},
        {"a part with the key from elsewhere",
         [&](SchemeRequest& head) {
             // A part from elsewhere meets the access list like a whole body, and nothing of it is
             // stored.
             as_part(head);
             from_elsewhere(head);
         },
         "refused Command plugin:fs|write_file not allowed by ACL"},
        // The key and a grant, but a body its command would refuse: refused in the command's words.
        {"a path outside Downloads", header("path", outside), "answer 200 forbidden path: " + outside},
        {"a path outside Downloads in raw bytes",
         [&](SchemeRequest& head) {
             // Here the key and grant pass, and the command itself refuses from the path header.
             // Such a refusal comes back with status 200 and the command's words, unlike the
             // gate's own 500 answers.
             set_header(head, "Content-Type", "application/octet-stream");
             set_header(head, "path", outside);
         },
         "answer 200 forbidden path: " + outside},
        {"a path that climbs out", header("path", "../a.bin"),
         "answer 200 cannot traverse directory, rewrite the path without the use of `../`"},
        {"no path", header("path", std::nullopt), "answer 200 missing file path"},
        // A part's bytes must be raw: a JSON part is refused without reading it.
        {"a json part with the key",
         [&](SchemeRequest& head) {
             // With the right key, a JSON part gets past the key check and is refused for its
             // kind, with no body read.
             as_part(head);
             set_header(head, "Content-Type", "application/json");
         },
         "refused a part of a call's body must be raw bytes"},
    };
    for (const auto& [name, change, expected] : cases) {
        SchemeRequest head = write_head();
        change(head);
        EXPECT_EQ(verdict(std::move(head)), expected) << name;
    }
    // After every case nothing is kept and the budget is back at zero, so no verdict left bytes
    // counted.
    EXPECT_EQ(parts.kept_bytes(), 0U);
    EXPECT_EQ(parts.budget()->taken(), 0U);
    // Each dropped call left its one line, naming no key.
    std::istringstream lines(errors.str());
    // Five cases carry a wrong or empty key; each dropped call left exactly one line.
    int dropped = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("dropped the call of plugin:fs|write_file: wrong invocation key"))
            << line;
        EXPECT_EQ(line.find(launch_key), std::string::npos);
        ++dropped;
    }
    EXPECT_EQ(dropped, 5);
}

TEST_F(SchemeGateTest, RefusesABodyOverItsLimitInTheWordsOfItsKind) {
    struct Case {
        const char* content_type;
        bool too_large;
        int status;
        std::string text;
    };
    // With too_large set, the answer is 413 and names the limit of the body's kind; otherwise it
    // is 200 with the text passed in.
    const Case cases[] = {
        {"application/json", true, 413, "the call's JSON body is larger than the limit of 134217728 bytes"},
        {"application/json;charset=utf-8", true, 413,
         "the call's JSON body is larger than the limit of 134217728 bytes"},
        {"application/octet-stream", true, 413,
         "the call's body is larger than the limit of 268435456 bytes"},
        {"application/json", false, 200, "too many large calls are under way at once"},
    };
    for (const auto& c : cases) {
        SchemeRequest head = write_head();
        set_header(head, "Content-Type", c.content_type);
        // Only the head's content type picks the wording; no body is read to make this answer.
        const SchemeAnswer answer = unread_body_answer(head, c.too_large, std::string(no_room_text));
        EXPECT_EQ(answer.status, c.status) << c.content_type;
        EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), c.text) << c.content_type;
    }
}

// A command that answers later, as the file commands do from a worker thread.
struct LaterAnswers {
    // Each stored Responder keeps its call under way; while one is kept, the call's held bytes
    // stay counted.
    std::vector<Responder> waiting;
    CommandGroup group() {
        CommandGroup made("fs");
        made.add("write_file",
                 [this](CommandCall, Responder respond) { waiting.push_back(std::move(respond)); });
        return made;
    }
};

TEST(SchemeBodyHolding, CountsABodyFromItsFirstByteUntilItsCallEnds) {
    LaterAnswers later;
    CommandGroupStore groups;
    groups.add(later.group());
    const ResolvedAccessList access_list = build_resolved_access_list();
    const ApplicationCommandHandler none;
    std::ostringstream errors;
    const DispatchTargets targets{launch_key, access_list, groups, none, errors};
    // No part check and a default budget: only held bodies are counted in this test.
    BodyParts parts{std::string(launch_key)};

    // The right key and a JSON body give a read that carries a HeldBody.
    auto gate = gate_scheme_request(write_head(), targets, parts);
    ASSERT_TRUE(std::holds_alternative<SchemeBodyRead>(gate));
    auto held = std::move(std::get<SchemeBodyRead>(gate).held);
    ASSERT_NE(held, nullptr);
    // Holding adds to the shared budget at once: 3 MiB taken.
    EXPECT_TRUE(held->hold(3 * mib));
    EXPECT_EQ(parts.budget()->taken(), 3 * mib);

    // Parsed and dispatched: still counted while the command has the call.
    CommandCall call;
    call.key = "plugin:fs|write_file";
    call.invocation_key = std::string(launch_key);
    call.origin = "tolvarin://localhost/index.html";
    std::vector<SchemeAnswer> answers;
    // The held body moves into dispatch together with its call.
    dispatch_scheme_call(std::move(call), std::move(held), parts, targets,
                         [&](SchemeAnswer answer) { answers.push_back(std::move(answer)); });
    ASSERT_EQ(later.waiting.size(), 1U);
    EXPECT_EQ(parts.budget()->taken(), 3 * mib);
    later.waiting.front()(nlohmann::json(nullptr));
    EXPECT_EQ(answers.size(), 1U);
    // Once the answered responder is destroyed, the call has ended and its 3 MiB are no longer
    // counted.
    later.waiting.clear();
    EXPECT_EQ(parts.budget()->taken(), 0U);

    // A body whose call is dropped is let go at once.
    auto dropped = std::make_shared<HeldBody>(parts.budget(), "tolvarin://localhost/index.html");
    EXPECT_TRUE(dropped->hold(mib));
    CommandCall wrong;
    wrong.key = "plugin:fs|write_file";
    wrong.invocation_key = "wrong";
    dispatch_scheme_call(std::move(wrong), std::move(dropped), parts, targets,
                         [&](SchemeAnswer answer) { answers.push_back(std::move(answer)); });
    // The count stays at the one answer from before, so the dropped call got none, and its MiB is
    // let go at once.
    EXPECT_EQ(answers.size(), 1U);
    EXPECT_EQ(parts.budget()->taken(), 0U);
}

TEST(SchemeBodyHolding, SharesOneCapWithTheKeptPartsAndLeavesTheShellsPageItsRoom) {
    // max_page_bytes bounds a page from elsewhere; max_bytes bounds everything counted in the
    // budget.
    auto budget = std::make_shared<BodyBudget>();
    BodyParts parts{std::string(launch_key), {}, {}, budget};
    const std::string own = "tolvarin://localhost/index.html";
    const std::string elsewhere = "https://example.com/";

    // A page from elsewhere holds up to its share, in bodies read whole as in parts.
    HeldBody first(budget, elsewhere);
    // The first body leaves the other page 1 MiB. So 2 MiB is refused, 1 MiB fits, and the refused
    // hold added nothing: the second holds exactly 1 MiB.
    EXPECT_TRUE(first.hold(BodyBudget::max_page_bytes - mib));
    HeldBody second(budget, elsewhere);
    EXPECT_FALSE(second.hold(2 * mib));
    EXPECT_TRUE(second.hold(mib));
    EXPECT_EQ(second.bytes(), mib);

    // The shell's own page still has room for a body of the largest size, in parts...
    CommandCall part;
    part.key = "plugin:fs|write_file";
    part.invocation_key = std::string(launch_key);
    part.origin = own;
    part.payload = Bytes(10, 'x');
    part.headers = {{"tolvarin-part-offset", "0"},
                    {"tolvarin-body-length", std::to_string(max_call_body_bytes)}};
    // The part carries 10 bytes, yet the budget grows by the whole announced length. A stored part
    // reserves its body's full length at once, beyond the other page's share.
    auto stored = parts.take(part, BodyParts::Clock::now());
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(stored));
    EXPECT_EQ(std::get<SchemeAnswer>(stored).headers.back().second, "stored");
    EXPECT_EQ(budget->taken(), BodyBudget::max_page_bytes + max_call_body_bytes);

    // ...but nothing is held past the cap: not a body read whole, nor a part of another body.
    HeldBody over(budget, own);
    // What is left under max_bytes is exactly body_part_bytes. Holding that fills the cap, and the
    // next hold is refused.
    EXPECT_TRUE(over.hold(body_part_bytes));
    EXPECT_FALSE(over.hold(body_part_bytes + 1));
    // A new callback id makes this part start another body, of 20 bytes. With the cap full, it
    // gets no_room_text and the budget is unchanged.
    part.callback_id = 7;
    part.headers["tolvarin-body-length"] = "20";
    auto refused = parts.take(part, BodyParts::Clock::now());
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(refused));
    const Bytes& text = std::get<SchemeAnswer>(refused).body;
    EXPECT_EQ(std::string(text.begin(), text.end()), no_room_text);
    EXPECT_EQ(budget->taken(), BodyBudget::max_bytes);

    // What a page left is let go, and what the calls still under way hold stays counted.
    parts.drop_all();
    EXPECT_EQ(budget->taken(), BodyBudget::max_page_bytes + body_part_bytes);
}

} // namespace
} // namespace tolvarin
