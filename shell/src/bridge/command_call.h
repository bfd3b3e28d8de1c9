#pragma once

#include "acl/command_scopes.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvarin {

using Bytes = std::vector<std::uint8_t>;

// Raw bytes that came in parts, the parts in order. They stay as they came: putting a large body into one
// buffer would copy all of it once more.
struct BytePieces {
    std::vector<Bytes> pieces;

    bool operator==(const BytePieces&) const = default;
};

// Where a large raw body goes part by part as it arrives, so that its bytes are not kept in memory until the
// last part is in. Main thread only; the command that receives the finished body completes what it began.
class BodySink {
  public:
    virtual ~BodySink() = default;
    virtual void put(std::uint64_t offset, Bytes part) = 0;
};

// Raw bytes that went to a sink as they came.
struct SunkBytes {
    std::shared_ptr<BodySink> sink;

    bool operator==(const SunkBytes&) const = default;
};

// A call's arguments: a JSON value (an object of named arguments) or raw bytes, whole, in pieces or sunk,
// whose arguments travel in headers.
using Payload = std::variant<nlohmann::json, Bytes, BytePieces, SunkBytes>;

// Extra request headers of a call, names in lower case.
using Headers = std::map<std::string, std::string>;

// A command call as the shell receives it from a page, in either transport.
struct CommandCall {
    std::string key; // "plugin:fs|write_file", or an application command's bare name ("greet")
    std::uint32_t callback_id = 0;
    std::uint32_t error_id = 0;
    Payload payload = nlohmann::json::object();
    Headers headers;
    std::string invocation_key;
    // The address of the page that made the call: the page committed in the calling web view's top frame, as
    // the platform tracks it, never what the page says of itself. Nothing when the call cannot be placed with
    // that page; such a call is refused.
    std::optional<std::string> origin;
    std::string window_label = "main";
    std::string webview_label = "main";
    // Filled by the dispatcher once access is granted: the scope patterns the command must honour (file
    // paths for fs, addresses for opener). Empty for calls that needed no grant.
    CommandScopes scopes;
};

// Opens a sink for the body of `length` bytes of the call whose first part this is, or gives nothing to keep
// the parts in memory. It must give nothing unless the call's checks would let the body through.
using BodySinkOpener =
    std::function<std::shared_ptr<BodySink>(const CommandCall& call, std::uint64_t length)>;

// Whether a command lets the body of `call` (a body sent whole, or the first part of a large one) be read and
// kept at all, judged from the call's headers and scopes alone, without looking at any file: what its own
// checks refuse is refused before a byte of the body is read. Where it cannot be sure from the headers, it
// must let the body through. A body it refuses is answered with the refusal it gives, never read.
using BodyAdmission = std::function<std::expected<void, std::string>(const CommandCall& call)>;

// A command's answer: a JSON value, or raw bytes.
using CommandAnswer = std::variant<nlohmann::json, Bytes>;

// Success with an answer, or the error value the page's promise rejects with (a text for every refusal).
using CommandResult = std::expected<CommandAnswer, std::string>;

// Hands a call's result back to the page. Called exactly once, from any thread.
using Responder = std::function<void(CommandResult)>;

// The group and command a plugin's key names ("plugin:<group>|<command>"); the command ends at a further "|".
std::pair<std::string_view, std::string_view> plugin_names(std::string_view key);

// The name of the command a call is for, as the dispatcher found its handler: the command of a plugin's
// key, or the whole key of one of the application's own commands ("greet").
std::string_view command_name_of(const CommandCall& call);

// The argument refusal: "invalid args `name` for command `greet`: <reason>".
std::string invalid_args(std::string_view command, std::string_view argument, std::string_view reason);

// Reads a named argument of a JSON payload with the refusals a page sees for a missing argument, a bytes
// payload or a value of the wrong kind. `command` is the name the refusal gives: the one read_args passes,
// which it takes from the call (bridge/read_args.h).
std::expected<std::string, std::string> string_arg(const CommandCall& call, std::string_view command,
                                                   std::string_view argument);
std::expected<std::int64_t, std::string> integer_arg(const CommandCall& call, std::string_view command,
                                                     std::string_view argument);
std::expected<double, std::string> number_arg(const CommandCall& call, std::string_view command,
                                              std::string_view argument);
std::expected<bool, std::string> bool_arg(const CommandCall& call, std::string_view command,
                                          std::string_view argument);
std::expected<std::vector<std::string>, std::string>
string_list_arg(const CommandCall& call, std::string_view command, std::string_view argument);
// A text argument that may be absent or null (then nothing).
std::expected<std::optional<std::string>, std::string>
optional_string_arg(const CommandCall& call, std::string_view command, std::string_view argument);
// The raw JSON value of a named argument, when present (absent or null: nothing).
std::expected<std::optional<nlohmann::json>, std::string>
optional_arg(const CommandCall& call, std::string_view command, std::string_view argument);
// An unsigned 32-bit argument (resource ids, callback ids, sizes).
std::expected<std::uint32_t, std::string> u32_arg(const CommandCall& call, std::string_view command,
                                                  std::string_view argument);
// A list of byte values, integers from 0 to 255.
std::expected<Bytes, std::string> byte_list_arg(const CommandCall& call, std::string_view command,
                                                std::string_view argument);

} // namespace tolvarin
