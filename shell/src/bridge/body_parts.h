#pragma once

#include "bridge/command_call.h"
#include "bridge/scheme_request.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace tolvarin {

// The length of the part a request of the bridge scheme carries, from its part offset and body length
// headers (names in any letter case): the rest of the body, at most body_part_bytes. None for a request that
// is not a part or whose headers do not make sense.
std::optional<std::size_t>
expected_part_bytes(const std::vector<std::pair<std::string, std::string>>& headers);

// The parts of large raw bodies (bridge_protocol.h), kept until each call's last part is in. One per web
// view; main thread only.
class BodyParts {
  public:
    using Clock = std::chrono::steady_clock;
    // A call whose parts stop arriving for this long is forgotten.
    static constexpr auto idle_limit = std::chrono::seconds(60);
    // Bytes kept for all unfinished calls together: room for two calls of the largest body at once.
    static constexpr std::uint64_t max_kept_bytes = 2 * max_call_body_bytes;

    // `invocation_key`: the launch's key. Parts of a call without it, or from a page that cannot be placed,
    // are never kept. `open_sink`, when given, is asked at a call's first part whether its body can go to a
    // sink as it arrives; the parts of such a body are not kept, though its length still counts as kept.
    explicit BodyParts(std::string invocation_key, BodySinkOpener open_sink = {});

    // A call read from one request of the bridge scheme. Not a part: the call as it is. A part: the whole
    // call once this was its last missing part (its body the parts in order, as BytePieces, or SunkBytes for
    // a body that went to a sink), else the stored
    // marker, or a refusal for a part that does not fit its call (its other parts are then forgotten too),
    // or the size refusal for a body over the limit. A part that cannot be kept is handed on as a call, for
    // the dispatcher to drop or refuse.
    std::variant<CommandCall, SchemeAnswer> take(CommandCall call, Clock::time_point now);

    // Forgets the calls whose parts stopped arriving.
    void drop_idle(Clock::time_point now);

    // The bytes kept for unfinished calls.
    std::uint64_t kept_bytes() const { return kept_; }

  private:
    struct Part {
        std::uint64_t size = 0;
        Bytes bytes; // empty once handed to the sink
    };
    struct Body {
        std::uint64_t length = 0;
        std::map<std::uint64_t, Part> parts; // by offset
        std::shared_ptr<BodySink> sink;
        std::uint64_t received = 0;
        Clock::time_point last_part;
    };
    // A call's parts come from one page of one web view, under the call's two ids.
    using Key = std::tuple<std::string, std::string, std::uint32_t, std::uint32_t>;

    void forget(std::map<Key, Body>::iterator body);

    std::string invocation_key_;
    BodySinkOpener open_sink_;
    std::map<Key, Body> bodies_;
    std::uint64_t kept_ = 0;
};

} // namespace tolvarin
