/*
 * Reassembles call bodies that arrive in raw parts, each tagged with its offset and the whole
 * body's length. Parts are keyed by origin, web view label, callback id and error id. They are
 * stored in memory or passed to a sink, and charged to a shared BodyBudget. take answers each part
 * as stored until the received bytes reach the length, then returns the call with the whole body.
 * A malformed part drops its body and releases the charge. Bodies without a new part within
 * idle_limit are dropped on the next take, and next_idle_drop says when that falls due.
 */
#include "bridge/body_parts.h"

#include "acl/access_list.h"
#include "bridge/bridge_protocol.h"
#include "bridge/dispatch.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace tolvarin {
namespace {

// The part headers' names as calls hold them.
const std::string offset_name = ascii_lowercase(part_offset_header);
const std::string length_name = ascii_lowercase(body_length_header);

// Only plain digits filling the whole text are accepted: "12" parses, while "", "12x", "+12" and
// "-1" do not.
std::optional<std::uint64_t> decimal(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// A repeated header overwrites an earlier one, so an unparsable repeat yields nothing even after a
// valid value. For example, length 10 and offset 4 give 6, capped at body_part_bytes.
std::optional<std::size_t>
expected_part_bytes(const std::vector<std::pair<std::string, std::string>>& headers) {
    std::optional<std::uint64_t> offset;
    std::optional<std::uint64_t> length;
    for (const auto& [name, value] : headers) {
        const std::string key = ascii_lowercase(name);
        if (key == offset_name) {
            offset = decimal(value);
        } else if (key == length_name) {
            length = decimal(value);
        }
    }
    if (!offset || !length || *offset >= *length) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(*length - *offset, body_part_bytes));
}

BodyParts::BodyParts(std::string invocation_key, BodySinkOpener open_sink,
                     std::function<bool(const CommandCall&)> admit, std::shared_ptr<BodyBudget> budget)
    : invocation_key_(std::move(invocation_key)), open_sink_(std::move(open_sink)), admit_(std::move(admit)),
      budget_(std::move(budget)) {}

// Either header alone is enough to make a call a part, and take then refuses it for the missing
// one.
bool is_body_part(const CommandCall& call) {
    return call.headers.contains(offset_name) || call.headers.contains(length_name);
}

// A part whose body is already open is always kept; a part starting a new body is kept when no
// admit check is set or the check passes.
bool BodyParts::may_keep(const CommandCall& call) const {
    if (!is_body_part(call)) {
        return true;
    }
    if (!same_key(invocation_key_, call.invocation_key) || !call.origin) {
        return false;
    }
    const Key key{*call.origin, call.webview_label, call.callback_id, call.error_id};
    return bodies_.contains(key) || !admit_ || admit_(call);
}

// `kept_` rises only when the budget took the bytes, so it always matches what this object holds
// in the budget.
bool BodyParts::charge(const std::string& page, bool local, std::uint64_t cost) {
    if (!budget_->take(page, local, cost)) {
        return false;
    }
    kept_ += cost;
    return true;
}

// Calls that are not parts, carry another invocation key or have no origin are returned unchanged,
// as is the first part of a call that admit refuses.
std::variant<CommandCall, SchemeAnswer> BodyParts::take(CommandCall call, Clock::time_point now) {
    const auto offset_header = call.headers.find(offset_name);
    const auto length_header = call.headers.find(length_name);
    if (offset_header == call.headers.end() && length_header == call.headers.end()) {
        return call;
    }
    if (!same_key(invocation_key_, call.invocation_key) || !call.origin) {
        return call;
    }
    // Expired bodies go first, so a late part with their key starts a new body instead of joining
    // a stale one.
    drop_idle(now);
    const Key key{*call.origin, call.webview_label, call.callback_id, call.error_id};
    auto body = bodies_.find(key);
    // Nothing of a call that would be refused is kept, however its parts present themselves.
    if (body == bodies_.end() && admit_ && !admit_(call)) {
        return call;
    }
    auto* part = std::get_if<Bytes>(&call.payload);
    const auto offset = offset_header == call.headers.end() ? std::nullopt : decimal(offset_header->second);
    const auto length = length_header == call.headers.end() ? std::nullopt : decimal(length_header->second);
    // `body` is captured by reference, so a refusal after a new body is inserted below releases
    // that body and its charge as well.
    const auto refuse = [&](std::string_view text) -> SchemeAnswer {
        if (body != bodies_.end()) {
            forget(body);
        }
        return malformed_call_answer(text);
    };
    if (part == nullptr || part->empty()) {
        return refuse("a part of a call's body must be raw bytes");
    }
    if (!offset || !length) {
        return refuse("the part's offset or the body's length is not a decimal number");
    }
    const std::uint64_t part_offset = *offset;
    const std::uint64_t body_length = *length;
    if (body_length > max_call_body_bytes) {
        if (body != bodies_.end()) {
            forget(body);
        }
        return oversized_call_answer();
    }
    // The subtraction form avoids adding offset and size, which could wrap. For example, length
    // 10, offset 8 and a 3-byte part are refused because 3 > 2.
    if (part_offset > body_length || part->size() > body_length - part_offset) {
        return refuse("the part lies outside the body");
    }
    if (body == bodies_.end()) {
        const bool local = CallOrigin::of_page(*call.origin).local;
        // A new body is charged its whole declared length up front, before any sink is opened.
        if (!charge(*call.origin, local, body_length)) {
            return refuse(no_room_text);
        }
        Body fresh{.length = body_length,
                   .parts = {},
                   .sink = nullptr,
                   .received = 0,
                   .held = 0,
                   .last_part = now,
                   .local = local};
        body = bodies_.emplace(key, std::move(fresh)).first;
        if (open_sink_) {
            body->second.sink = open_sink_(call, body->second.length);
        }
    } else if (body->second.length != body_length) {
        return refuse("the parts of the call name different body lengths");
    }
    Body& kept = body->second;
    // The part must not overlap the parts before and after it.
    const auto after = kept.parts.lower_bound(part_offset);
    // Parts never overlap and all lie inside the body. With parts at 0 (4 bytes) and 8, a 4-byte
    // part at 4 fits, while one at 3 overlaps.
    const bool overlaps_after = after != kept.parts.end() && after->first < part_offset + part->size();
    const bool overlaps_before =
        after != kept.parts.begin() && std::prev(after)->first + std::prev(after)->second.size > part_offset;
    if (overlaps_after || overlaps_before) {
        return refuse("the part overlaps another part of the body");
    }
    if (kept.parts.size() >= max_parts) {
        return refuse("the body comes in too many parts");
    }
    // A part kept in memory costs its whole buffer: a one-byte part must not hold a buffer of a part's size
    // that nothing counts.
    if (!kept.sink && part->capacity() > part->size()) {
        part->shrink_to_fit();
    }
    // Memory held is counted only for in-memory parts. The body's charge is the larger of its
    // length and that memory, and only the rise above its current cost is taken.
    const std::uint64_t held = kept.held + (kept.sink ? 0 : part->capacity());
    const std::uint64_t cost = std::max(kept.length, held);
    if (cost > kept.cost() && !charge(std::get<0>(key), kept.local, cost - kept.cost())) {
        return refuse(no_room_text);
    }
    kept.held = held;
    kept.received += part->size();
    const std::uint64_t size = part->size();
    if (kept.sink) {
        kept.sink->put(part_offset, std::move(*part));
        // With a sink, only the size is kept, which is still enough for the overlap checks.
        kept.parts.emplace_hint(after, part_offset, Part{.size = size, .bytes = {}});
    } else {
        kept.parts.emplace_hint(after, part_offset, Part{.size = size, .bytes = std::move(*part)});
    }
    kept.last_part = now;
    // Because parts are disjoint and inside the body, reaching the length means every byte has
    // arrived.
    if (kept.received < kept.length) {
        return part_stored_answer();
    }
    if (kept.sink) {
        call.payload = SunkBytes{std::move(kept.sink)};
    } else {
        BytePieces whole;
        whole.pieces.reserve(kept.parts.size());
        // The map is ordered by offset, so the pieces come out in body order.
        for (auto& [at, kept_part] : kept.parts) {
            whole.pieces.push_back(std::move(kept_part.bytes));
        }
        call.payload = std::move(whole);
    }
    // Without these headers, the returned call is no longer seen as a part further on.
    call.headers.erase(offset_name);
    call.headers.erase(length_name);
    // The payload now owns the bytes, and the body's charge goes back to the budget.
    forget(body);
    return call;
}

void BodyParts::drop_idle(Clock::time_point now) {
    for (auto body = bodies_.begin(); body != bodies_.end();) {
        // `next` is saved first because forget erases the current element.
        const auto next = std::next(body);
        if (now - body->second.last_part >= idle_limit) {
            forget(body);
        }
        body = next;
    }
}

// The earliest time a body goes idle, or nothing when no body is open.
std::optional<BodyParts::Clock::time_point> BodyParts::next_idle_drop() const {
    std::optional<Clock::time_point> next;
    for (const auto& [key, body] : bodies_) {
        if (!next || body.last_part + idle_limit < *next) {
            next = body.last_part + idle_limit;
        }
    }
    return next;
}

void BodyParts::drop_all() {
    while (!bodies_.empty()) {
        forget(bodies_.begin());
    }
}

void BodyParts::forget(std::map<Key, Body>::iterator body) {
    // The cost is read before the erase, and the budget is credited to the key's origin, the same
    // page it was charged to.
    budget_->give_back(std::get<0>(body->first), body->second.cost());
    kept_ -= body->second.cost();
    bodies_.erase(body);
}

} // namespace tolvarin
