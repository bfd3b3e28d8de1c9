// Hostile calls in either transport must be answered exactly once (or, with a wrong invocation key, never),
// and building the answer must always succeed: no crash, no undefined behaviour, no unanswered call.
//
// Input: one mode byte, then the call. Mode bit 0: posted message (else a bridge scheme request, written as
// "METHOD\nURI\nName: value\n...\n\nbody"); bit 1: put this launch's key into the call (for a bridge scheme
// request, into the key headers it has), so that it gets past the key check; bit 2: the call comes from a
// remote page; bit 3 (over bit 0): a message to the reply handler, its texts separated by NUL bytes. A bridge
// scheme input may hold several requests, separated by a line "--part--", which go in order through the gate
// that judges a request before its body is read and then through one keeper of body parts, as the parts of
// large bodies do; the bodies its command takes as they arrive go to the real sink.
//
// plugin:fs|write_file is the real command, reading its path and options headers, with a Downloads folder in
// a temporary home folder that is removed when the run ends.
#include "bridge/body_parts.h"
#include "bridge/bridge_protocol.h"
#include "bridge/dispatch.h"
#include "bridge/invoke_message.h"
#include "bridge/posted_message.h"
#include "bridge/scheme_gate.h"
#include "bridge/scheme_request.h"
#include "commands/application_command.h"
#include "commands/builtin_groups.h"
#include "commands/local_command_groups.h"
#include "commands_fake_hosts.h"
#include "text/ascii_case.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace tolvarin;

constexpr std::string_view launch_key = "0123456789abcdefghij";

std::string_view next_line(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// The home folder of the run, with its Downloads folder; removed at exit.
std::shared_ptr<const FolderResolver> fuzz_folders() {
    static const auto folders = [] {
        std::string home = (std::filesystem::temp_directory_path() / "tolvarin-fuzz-XXXXXX").string();
        if (::mkdtemp(home.data()) == nullptr) {
            __builtin_trap();
        }
        std::filesystem::create_directory(std::filesystem::path(home) / "Downloads");
        static const std::string removed = home;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return std::make_shared<const FolderResolver>(std::map<std::string, std::string>{{"HOME", home}}, "");
    }();
    return folders;
}

// The file group as the program registers it, its work run at once.
CommandGroup fs_group() {
    return make_fs_group(testing_hosts::inline_runner(), fuzz_folders());
}

SchemeRequest scheme_request(std::string_view text, std::string page) {
    SchemeRequest request;
    request.method = next_line(text);
    request.uri = next_line(text);
    while (!text.empty()) {
        const std::string_view line = next_line(text);
        if (line.empty()) {
            break;
        }
        const std::size_t colon = line.find(": ");
        request.headers.emplace_back(line.substr(0, colon),
                                     colon == std::string_view::npos ? "" : line.substr(colon + 2));
    }
    request.body.assign(text.begin(), text.end());
    request.page_address = std::move(page);
    return request;
}

} // namespace

// GCC also reports floating-point comparisons, which libFuzzer does not follow; they carry no guidance here.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string page = (mode & 4) != 0 ? "https://example.com/" : "tolvarin://localhost/index.html";

    testing_hosts::FakeWindowHost windows;
    testing_hosts::FakeMenuHost menus;
    CommandGroupStore groups;
    auto channel = std::make_shared<ChannelStore>();
    groups.add(CommandGroup("opener"));
    groups.add(fs_group());
    register_builtin_groups(groups, CommandGroup("path"),
                            {windows,
                             menus,
                             std::make_shared<testing_hosts::FakeImageCodec>(),
                             testing_hosts::inline_runner(),
                             {"Tolvarin", "0.1.0", "ca.tolvarin.app", "0.1.0"}});
    register_channel_group(groups, channel);
    const ResolvedAccessList access_list = build_resolved_access_list();
    const ApplicationCommandHandler application = handle_application_command;
    std::ostringstream errors;

    // The calls to dispatch; an unread one's body was never read, and what a read body holds rides with it.
    struct Dispatched {
        CommandCall call;
        bool unread = false;
        std::shared_ptr<HeldBody> held;
    };
    std::vector<Dispatched> calls;
    const DispatchTargets targets{launch_key, access_list, groups, application, errors};
    BodyParts parts{
        std::string(launch_key),
        [&](const CommandCall& call, std::uint64_t length) { return open_body_sink(targets, call, length); },
        [&](const CommandCall& call) { return admits_call_body(targets, call); }};
    if ((mode & 8) != 0) {
        std::vector<std::string> fields;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\0');
            fields.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        auto parsed = parse_invoke_message(std::move(fields), {page, "main", "main"});
        if (!parsed) {
            return 0;
        }
        calls.push_back({std::move(*parsed)});
    } else if ((mode & 1) != 0) {
        auto parsed = parse_posted_message(text, {page, "main", "main"});
        if (!parsed) {
            return 0;
        }
        calls.push_back({std::move(*parsed)});
    } else {
        constexpr std::string_view separator = "\n--part--\n";
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find(separator);
            SchemeRequest request = scheme_request(rest.substr(0, end), page);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + separator.size());
            if ((mode & 2) != 0) {
                for (auto& [name, value] : request.headers) {
                    if (ascii_lowercase(name) == ascii_lowercase(invocation_key_header)) {
                        value = std::string(launch_key);
                    }
                }
            }
            // The length a part's buffer is made before its body is read: never more than a part.
            if (const auto expected = expected_part_bytes(request.headers);
                expected && (*expected == 0 || *expected > body_part_bytes)) {
                __builtin_trap();
            }
            SchemeRequest head = request;
            head.body.clear();
            const auto head_call = parse_scheme_head(head);
            auto gate = gate_scheme_request(std::move(head), targets, parts);

            if (auto* answer = std::get_if<SchemeAnswer>(&gate)) {
                // A request malformed in its head gets the answer its whole would have got.
                if (const auto* malformed = std::get_if<SchemeAnswer>(&head_call)) {
                    const auto whole = parse_scheme_request(std::move(request));
                    const auto* same = std::get_if<SchemeAnswer>(&whole);
                    if (same == nullptr || same->status != malformed->status ||
                        same->body != malformed->body || answer->body != malformed->body) {
                        __builtin_trap();
                    }
                }
                continue;
            }
            const std::uint64_t kept_before = parts.kept_bytes();
            if (auto* call = std::get_if<CommandCall>(&gate)) {
                // Left unread: nothing of the call is kept, whatever its part headers say.
                auto taken = parts.take(std::move(*call), BodyParts::Clock::now());
                if (parts.kept_bytes() > kept_before) {
                    __builtin_trap();
                }
                if (auto* handed_on = std::get_if<CommandCall>(&taken)) {
                    calls.push_back({std::move(*handed_on), true, nullptr});
                }
                continue;
            }

            // Read only for a call with the launch's key and a page, and only as far as its limit.
            auto& read = std::get<SchemeBodyRead>(gate);
            const auto* head_of_read = std::get_if<CommandCall>(&head_call);
            if (head_of_read == nullptr || !same_key(launch_key, head_of_read->invocation_key) ||
                !head_of_read->origin || read.max_bytes > max_call_body_bytes ||
                (!is_body_part(*head_of_read) && read.held == nullptr)) {
                __builtin_trap();
            }
            if (request.body.size() > read.max_bytes ||
                (read.held && !read.held->hold(request.body.size()))) {
                continue;
            }
            auto parsed = parse_scheme_request(std::move(request));
            if (auto* call = std::get_if<CommandCall>(&parsed)) {
                // Forged part headers: a call that may not keep parts keeps none, and what is kept stays
                // within the cap.
                const bool may_keep = parts.may_keep(*call);
                parsed = parts.take(std::move(*call), BodyParts::Clock::now());
                if ((!may_keep && parts.kept_bytes() > kept_before) ||
                    parts.kept_bytes() > BodyParts::max_kept_bytes ||
                    parts.budget()->taken() > BodyBudget::max_bytes) {
                    __builtin_trap();
                }
            }
            if (auto* answer = std::get_if<SchemeAnswer>(&parsed)) {
                // An immediate answer is a preflight or a stored part, neither with a body, or a refusal.
                if (answer->status == 200 && answer->body.size() > 0) {
                    __builtin_trap();
                }
                continue;
            }
            calls.push_back({std::move(std::get<CommandCall>(parsed)), false, std::move(read.held)});
        }
    }

    for (auto& [call, unread, held] : calls) {
        if ((mode & 2) != 0) {
            call.invocation_key = std::string(launch_key);
        }
        const bool expects_answer = call.invocation_key == launch_key;
        const CommandCall kept = call;
        int answers = 0;
        bool answered_ok = false;
        dispatch_command_call(targets, std::move(call), [&](CommandResult result) {
            ++answers;
            answered_ok = result.has_value();
            const SchemeAnswer scheme = scheme_answer(result);
            const std::string reply = invoke_reply(result, *channel);
            const std::string script = posted_answer_script(kept, std::move(result), *channel);
            if (scheme.status != 200 || script.empty() || reply.empty()) {
                __builtin_trap();
            }
        });
        // A call whose body was never read never runs as if it had one.
        if (answers != (expects_answer ? 1 : 0) || (unread && answered_ok)) {
            __builtin_trap();
        }
        held.reset();
    }
    // Nothing read whole is still counted once its call has ended.
    if (parts.budget()->taken() != parts.kept_bytes()) {
        __builtin_trap();
    }
    return 0;
}
