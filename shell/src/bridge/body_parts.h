#pragma once

#include "bridge/body_budget.h"
#include "bridge/command_call.h"
#include "bridge/scheme_request.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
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

// Whether a call names itself a part of a large body: it carries a part offset or body length header.
bool is_body_part(const CommandCall& call);

// The parts of large raw bodies (bridge_protocol.h), kept until each call's last part is in. One per web
// view; main thread only.
class BodyParts {
  public:
    using Clock = std::chrono::steady_clock;
    // A call whose parts stop arriving for this long is forgotten.
    static constexpr auto idle_limit = std::chrono::seconds(60);
    // Bytes kept for all unfinished calls together, and for the calls of any one page but the shell's own,
    // counted in the budget they share with the bodies read whole.
    static constexpr std::uint64_t max_kept_bytes = BodyBudget::max_bytes;
    static constexpr std::uint64_t max_page_kept_bytes = BodyBudget::max_page_bytes;
    // Parts one body may come in: many more than a page that sends parts of body_part_bytes needs, few enough
    // that their entries stay small beside the body.
    static constexpr std::size_t max_parts = 1024;

    // `invocation_key`: the launch's key. Parts of a call without it, or from a page that cannot be placed,
    // are never kept, nor those of a call that `admit` (when given) refuses at its first part: that call is
    // handed on at once, for the dispatcher to drop or refuse. `open_sink`, when given, is asked at a call's
    // first part whether its body can go to a sink as it arrives; the parts of such a body are not kept,
    // though its length still counts as kept. What is kept counts in `budget`, with whatever else shares it.
    explicit BodyParts(std::string invocation_key, BodySinkOpener open_sink = {},
                       std::function<bool(const CommandCall&)> admit = {},
                       std::shared_ptr<BodyBudget> budget = std::make_shared<BodyBudget>());

    // A call read from one request of the bridge scheme. Not a part: the call as it is. A part: the whole
    // call once this was its last missing part (its body the parts in order, as BytePieces, or SunkBytes for
    // a body that went to a sink), else the stored
    // marker, or a refusal for a part that does not fit its call (its other parts are then forgotten too),
    // or the size refusal for a body over the limit. A part that cannot be kept is handed on as a call, for
    // the dispatcher to drop or refuse.
    std::variant<CommandCall, SchemeAnswer> take(CommandCall call, Clock::time_point now);

    // Whether a part of `call` may be read at all: false when take() would hand the call on unkept because
    // its body is not under way and the call may not start one. Asked before the part's bytes are read.
    bool may_keep(const CommandCall& call) const;

    // Forgets the calls whose parts stopped arriving.
    void drop_idle(Clock::time_point now);

    // When the call that has waited longest for a part is to be forgotten; nothing while none is kept.
    std::optional<Clock::time_point> next_idle_drop() const;

    // Forgets every unfinished call: the page that sent them is gone.
    void drop_all();

    // What the unfinished calls cost: for each, the larger of its body's length and its kept buffers.
    std::uint64_t kept_bytes() const { return kept_; }

    const std::shared_ptr<BodyBudget>& budget() const { return budget_; }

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
        std::uint64_t held = 0; // the buffers of its kept parts
        Clock::time_point last_part;
        bool local = false; // from one of the shell's own pages

        std::uint64_t cost() const { return std::max(length, held); }
    };
    // A call's parts come from one page of one web view, under the call's two ids.
    using Key = std::tuple<std::string, std::string, std::uint32_t, std::uint32_t>;

    void forget(std::map<Key, Body>::iterator body);
    // Counts `cost` more bytes for a body from `page`, when they fit within the total and the page's share.
    bool charge(const std::string& page, bool local, std::uint64_t cost);

    std::string invocation_key_;
    BodySinkOpener open_sink_;
    std::function<bool(const CommandCall&)> admit_;
    std::shared_ptr<BodyBudget> budget_;
    std::map<Key, Body> bodies_;
    std::uint64_t kept_ = 0;
};

} // namespace tolvarin
