/*
 * Shortens text and JSON supplied by a page to max_echo_bytes so that a refusal can quote it. head
 * cuts a text at a UTF-8 boundary, and echo_text uses it directly. echo_json walks a value with
 * BoundedJson, whose output all passes through put; once the limit is reached, full_ is set and
 * every later write is dropped, so a huge value is walked only about as far as it is quoted. take
 * appends "…" only when something was cut.
 */
#include "bridge/page_echo.h"

#include "bridge/json_text.h"

namespace tolvarin {
namespace {

constexpr std::string_view cut_mark = "…";

bool continuation_byte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The longest start of `text` of at most `limit` bytes that does not end inside a UTF-8 sequence.
std::string_view head(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // text[end] is the first byte that would be dropped, and while it is a continuation byte the
    // cut backs up. For "ab€" with a limit of 4, bytes 4 and 3 continue "€", so end stops at 2 and
    // the result is "ab".
    while (end > 0 && continuation_byte(text[end])) {
        --end;
    }
    return text.substr(0, end);
}

// Writes JSON text until the limit, then stops taking more.
class BoundedJson {
  public:
    explicit BoundedJson(std::size_t limit) : limit_(limit) {}

    void value(const nlohmann::json& value, std::size_t depth) {
        if (full_) {
            return;
        }
        // This matches the parse limit, so only values built in code can reach it; anything deeper
        // is written as the cut mark.
        if (depth > max_json_depth) {
            put(std::string(cut_mark));
            return;
        }
        if (value.is_array()) {
            put("[");
            bool first = true;
            for (const auto& element : value) {
                // Checked for each element so that a long array or object stops being walked once
                // the text is full, rather than visiting the rest as no-ops.
                if (full_) {
                    return;
                }
                put(first ? "" : ",");
                first = false;
                this->value(element, depth + 1);
            }
            put("]");
        } else if (value.is_object()) {
            put("{");
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (full_) {
                    return;
                }
                put(first ? "" : ",");
                first = false;
                string(key);
                put(":");
                this->value(member, depth + 1);
            }
            put("}");
        } else if (value.is_string()) {
            string(value.get_ref<const std::string&>());
        } else {
            put(json_text(value));
        }
    }

    // Rvalue-qualified, so the writer is used up and its text is moved out once.
    std::string take() && { return full_ ? std::move(text_) + std::string(cut_mark) : std::move(text_); }

  private:
    // Escaping only lengthens a text, so a start one byte longer than the room left always fills it.
    void string(std::string_view text) {
        // full_ is false whenever this runs, so text_.size() <= limit_ and the room left cannot
        // wrap. With a limit of 10 and 8 bytes written, at most 3 bytes of the text are quoted,
        // giving at least 5 bytes, so put cuts them and marks the writer full.
        put(json_text(nlohmann::json(std::string(head(text, limit_ - text_.size() + 1)))));
    }

    void put(std::string_view text) {
        if (full_) {
            return;
        }
        // An overflowing piece keeps only the head that fits, cut at a UTF-8 boundary, and every
        // later put is ignored.
        if (text_.size() + text.size() > limit_) {
            text_ += head(text, limit_ - text_.size());
            full_ = true;
            return;
        }
        text_ += text;
    }

    std::size_t limit_;
    std::string text_;
    bool full_ = false;
};

} // namespace

std::string echo_text(std::string_view text) {
    if (text.size() <= max_echo_bytes) {
        return std::string(text);
    }
    // A 5000-byte ASCII text becomes its first 4096 bytes followed by the 3-byte "…", for 4099
    // bytes.
    return std::string(head(text, max_echo_bytes)) + std::string(cut_mark);
}

std::string echo_json(const nlohmann::json& value) {
    BoundedJson writer(max_echo_bytes);
    writer.value(value, 0);
    return std::move(writer).take();
}

} // namespace tolvarin
