#include "bridge/body_parts.h"

#include "bridge/bridge_protocol.h"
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

std::optional<std::uint64_t> decimal(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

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

BodyParts::BodyParts(std::string invocation_key, BodySinkOpener open_sink)
    : invocation_key_(std::move(invocation_key)), open_sink_(std::move(open_sink)) {}

std::variant<CommandCall, SchemeAnswer> BodyParts::take(CommandCall call, Clock::time_point now) {
    const auto offset_header = call.headers.find(offset_name);
    const auto length_header = call.headers.find(length_name);
    if (offset_header == call.headers.end() && length_header == call.headers.end()) {
        return call;
    }
    if (call.invocation_key != invocation_key_ || !call.origin) {
        return call;
    }
    drop_idle(now);
    auto* part = std::get_if<Bytes>(&call.payload);
    const auto offset = offset_header == call.headers.end() ? std::nullopt : decimal(offset_header->second);
    const auto length = length_header == call.headers.end() ? std::nullopt : decimal(length_header->second);
    const Key key{*call.origin, call.webview_label, call.callback_id, call.error_id};
    auto body = bodies_.find(key);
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
    if (part_offset > body_length || part->size() > body_length - part_offset) {
        return refuse("the part lies outside the body");
    }
    if (body == bodies_.end()) {
        if (kept_ + body_length > max_kept_bytes) {
            return refuse("too many large calls are under way at once");
        }
        Body fresh{.length = body_length, .parts = {}, .sink = nullptr, .received = 0, .last_part = now};
        body = bodies_.emplace(key, std::move(fresh)).first;
        kept_ += body->second.length;
        if (open_sink_) {
            body->second.sink = open_sink_(call, body->second.length);
        }
    } else if (body->second.length != body_length) {
        return refuse("the parts of the call name different body lengths");
    }
    Body& kept = body->second;
    // The part must not overlap the parts before and after it.
    const auto after = kept.parts.lower_bound(part_offset);
    const bool overlaps_after = after != kept.parts.end() && after->first < part_offset + part->size();
    const bool overlaps_before =
        after != kept.parts.begin() && std::prev(after)->first + std::prev(after)->second.size > part_offset;
    if (overlaps_after || overlaps_before) {
        return refuse("the part overlaps another part of the body");
    }
    kept.received += part->size();
    const std::uint64_t size = part->size();
    if (kept.sink) {
        kept.sink->put(part_offset, std::move(*part));
        kept.parts.emplace_hint(after, part_offset, Part{.size = size, .bytes = {}});
    } else {
        kept.parts.emplace_hint(after, part_offset, Part{.size = size, .bytes = std::move(*part)});
    }
    kept.last_part = now;
    if (kept.received < kept.length) {
        return part_stored_answer();
    }
    if (kept.sink) {
        call.payload = SunkBytes{std::move(kept.sink)};
    } else {
        BytePieces whole;
        whole.pieces.reserve(kept.parts.size());
        for (auto& [at, kept_part] : kept.parts) {
            whole.pieces.push_back(std::move(kept_part.bytes));
        }
        call.payload = std::move(whole);
    }
    call.headers.erase(offset_name);
    call.headers.erase(length_name);
    forget(body);
    return call;
}

void BodyParts::drop_idle(Clock::time_point now) {
    for (auto body = bodies_.begin(); body != bodies_.end();) {
        const auto next = std::next(body);
        if (now - body->second.last_part >= idle_limit) {
            forget(body);
        }
        body = next;
    }
}

void BodyParts::forget(std::map<Key, Body>::iterator body) {
    kept_ -= body->second.length;
    bodies_.erase(body);
}

} // namespace tolvarin
