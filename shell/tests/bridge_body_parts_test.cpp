/*
 * Tests for BodyParts, which gathers a call's body from parts that each name their offset and the
 * whole body's length in headers. take() answers each part that leaves a gap with a SchemeAnswer
 * and returns the finished CommandCall once every byte is in. Refused parts get a 500 "error"
 * answer and the call's earlier parts are forgotten. kept_bytes shows what the pending calls count
 * against the limits. Further tests cover sinks from a BodySinkOpener, an admission predicate,
 * size and part-count limits, expiry through drop_idle and next_idle_drop, and the header-only
 * helper expected_part_bytes.
 */
#include "bridge/body_parts.h"
#include "bridge/bridge_protocol.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace tolvarin {
namespace {

using nlohmann::json;

// Every BodyParts here is built with this key, and part_of copies it into each part's
// invocation_key. A part whose key differs, even only in one letter's case, is handed on rather
// than kept.
constexpr std::string_view launch_key = "0123456789abcdefghij";

// A body holding every byte value, in an order that differs from one part to the next.
Bytes every_byte_value(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Worked values: i = 0 gives 0, i = 1 gives 31, and i = 256 gives 7937, which wraps to 1
        // rather than 0. Because 31 is odd, the 256 indexes that share one value of i >> 8 hit all
        // 256 byte values, and each later block starts one step further on.
        bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    return bytes;
}

// Copies body[offset, offset + size) without a bounds check, so the caller keeps offset + size
// within the body. The error id is callback + 1, so callbacks 1, 3 and 5 give calls with distinct
// ids.
CommandCall part_of(const Bytes& body, std::size_t offset, std::size_t size, std::uint32_t callback = 1) {
    CommandCall call;
    call.key = "plugin:fs|write_file";
    call.callback_id = callback;
    call.error_id = callback + 1;
    call.invocation_key = std::string(launch_key);
    call.origin = "tolvarin://localhost/index.html";
    call.payload = Bytes(body.begin() + offset, body.begin() + offset + size);
    // Only "path" is expected to survive on the joined call, which shows that the two tolvarin-
    // headers are stripped once the body is whole.
    call.headers = {{"path", "a.bin"},
                    {"tolvarin-part-offset", std::to_string(offset)},
                    {"tolvarin-body-length", std::to_string(body.size())}};
    return call;
}

// The body a call carries once its parts are in.
Bytes joined(const Payload& payload) {
    Bytes bytes;
    // std::get throws if the payload is not BytePieces. Because the pieces are joined in stored
    // order, a match with the body shows they were laid out by offset, not in arrival order.
    for (const Bytes& piece : std::get<BytePieces>(payload).pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

std::string marker(const SchemeAnswer& answer) {
    // Returns the first header with the marker's name, or "" when there is none.
    for (const auto& [name, value] : answer.headers) {
        if (name == answer_marker_header) {
            return value;
        }
    }
    return "";
}

std::string text(const SchemeAnswer& answer) {
    return {answer.body.begin(), answer.body.end()};
}

// Most takes use this one time point, so a call only goes idle when a test passes a later time to
// drop_idle.
const auto now = BodyParts::Clock::now();

TEST(BodyParts, PutsAWholeBodyTogetherFromPartsInAnyOrder) {
    // 10007 bytes cut at 3000 give parts at 0, 3000, 6000 and 9000, the last 1007 bytes long. Each
    // order ends on a different part, so finishing the call is not tied to the final offset.
    const Bytes body = every_byte_value(10 * 1000 + 7);
    const std::vector<std::vector<std::size_t>> orders = {{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
    for (const auto& order : orders) {
        BodyParts parts{std::string(launch_key)};
        std::optional<CommandCall> whole;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::size_t offset = order[i] * 3000;
            auto taken =
                parts.take(part_of(body, offset, std::min<std::size_t>(3000, body.size() - offset)), now);
            // Every part but the last gets a 200 "stored" answer. Only the part that fills the
            // last gap returns the call.
            if (i + 1 < order.size()) {
                ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(taken));
                EXPECT_EQ(marker(std::get<SchemeAnswer>(taken)), "stored");
                EXPECT_EQ(std::get<SchemeAnswer>(taken).status, 200);
            } else {
                ASSERT_TRUE(std::holds_alternative<CommandCall>(taken));
                whole = std::move(std::get<CommandCall>(taken));
            }
        }
        EXPECT_EQ(joined(whole->payload), body);
        EXPECT_EQ(whole->headers, (Headers{{"path", "a.bin"}}));
        // Zero after the call is handed on shows its storage is released with it.
        EXPECT_EQ(parts.kept_bytes(), 0U);
    }
}

TEST(BodyParts, KeepsTheCallsOfDifferentIdsAndPagesApart) {
    const Bytes first = every_byte_value(20);
    const Bytes second(20, 7);
    BodyParts parts{std::string(launch_key)};
    // Same callback id as the first body's parts but another origin, so it must count as a
    // separate call.
    CommandCall from_elsewhere = part_of(second, 10, 10);
    from_elsewhere.origin = "https://example.com/";
    EXPECT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(first, 0, 10), now)));
    EXPECT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(second, 0, 10, 5), now)));
    EXPECT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(std::move(from_elsewhere), now)));
    auto done = parts.take(part_of(first, 10, 10), now);
    ASSERT_TRUE(std::holds_alternative<CommandCall>(done));
    EXPECT_EQ(joined(std::get<CommandCall>(done).payload), first);
    // 40 is the two 20-byte bodies still pending, although only 10 bytes of each have arrived, so
    // a pending call counts by its declared length.
    EXPECT_EQ(parts.kept_bytes(), 40U);
}

TEST(BodyParts, HandsOnCallsItMustNotKeep) {
    const Bytes body = every_byte_value(20);
    CommandCall whole = part_of(body, 0, 20);
    // With no part headers, the call is already whole.
    whole.headers.clear();
    CommandCall wrong_key = part_of(body, 0, 10);
    // Differs from the launch key only in the last letter's case.
    wrong_key.invocation_key = "0123456789abcdefghiJ";
    CommandCall unplaced = part_of(body, 0, 10);
    unplaced.origin = std::nullopt;
    BodyParts parts{std::string(launch_key)};
    for (CommandCall& call : std::vector{whole, wrong_key, unplaced}) {
        EXPECT_TRUE(std::holds_alternative<CommandCall>(parts.take(std::move(call), now)));
    }
    EXPECT_EQ(parts.kept_bytes(), 0U);
}

// Each case first stores the part at 10..20 of a 30-byte body and then sends a faulty part for the
// same call. Worked cases: 5..15 overlaps it; offset 26 plus 5 bytes ends at 31, past 30; a
// missing length header is refused like a non-decimal one; a JSON payload and an empty Bytes are
// both refused as not raw bytes.
TEST(BodyParts, RefusesPartsThatDoNotFitTheirCallAndForgetsTheCall) {
    const Bytes body = every_byte_value(30);
    const auto with = [&](std::size_t offset, std::size_t size, std::function<void(CommandCall&)> change) {
        CommandCall call = part_of(body, offset, size);
        change(call);
        return call;
    };
    const auto as_is = [](CommandCall&) {};
    struct Case {
        CommandCall part;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {with(10, 10, as_is), "the part overlaps another part of the body"},
        {with(5, 10, as_is), "the part overlaps another part of the body"},
        {with(20, 10, [](CommandCall& c) { c.headers["tolvarin-body-length"] = "31"; }),
         "the parts of the call name different body lengths"},
        {with(25, 5, [](CommandCall& c) { c.headers["tolvarin-part-offset"] = "26"; }),
         "the part lies outside the body"},
        {with(20, 10, [](CommandCall& c) { c.headers["tolvarin-part-offset"] = "-20"; }),
         "the part's offset or the body's length is not a decimal number"},
        {with(20, 10, [](CommandCall& c) { c.headers.erase("tolvarin-body-length"); }),
         "the part's offset or the body's length is not a decimal number"},
        {with(20, 10,
              [](CommandCall& c) {
                  c.payload = json::array({1, 2});
              }),
         "a part of a call's body must be raw bytes"},
        {with(20, 10, [](CommandCall& c) { c.payload = Bytes{}; }),
         "a part of a call's body must be raw bytes"},
    };
    // A fresh BodyParts for each case, so one refusal cannot affect the next.
    for (const auto& [part, refusal] : cases) {
        BodyParts parts{std::string(launch_key)};
        ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 10, 10), now)));
        auto refused = parts.take(part, now);
        ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(refused)) << refusal;
        EXPECT_EQ(std::get<SchemeAnswer>(refused).status, 500) << refusal;
        EXPECT_EQ(marker(std::get<SchemeAnswer>(refused)), "error") << refusal;
        // The refusal's text is the whole answer body.
        EXPECT_EQ(text(std::get<SchemeAnswer>(refused)), refusal);
        EXPECT_EQ(parts.kept_bytes(), 0U) << refusal;
    }
}

// Takes the parts a call's body is given in, by offset.
class RecordingSink : public BodySink {
  public:
    // Keyed by offset, so the test can compare parts regardless of their arrival order.
    void put(std::uint64_t offset, Bytes part) override { parts.emplace(offset, std::move(part)); }
    std::map<std::uint64_t, Bytes> parts;
};

TEST(BodyParts, HandsTheBodyToASinkWhenTheCallHasOneAndLetsItGoWhenTheCallEnds) {
    const Bytes body = every_byte_value(30);
    std::weak_ptr<RecordingSink> opened;
    std::vector<std::uint64_t> asked_lengths;
    // Records the length it is asked for and returns a null sink for "in-memory.bin", which leaves
    // that call in memory. Otherwise the test holds the sink only through a weak_ptr, so it can
    // see whether BodyParts still holds it.
    const BodySinkOpener opener = [&](const CommandCall& call, std::uint64_t length) {
        asked_lengths.push_back(length);
        if (call.headers.at("path") == "in-memory.bin") {
            return std::shared_ptr<BodySink>();
        }
        auto sink = std::make_shared<RecordingSink>();
        opened = sink;
        return std::shared_ptr<BodySink>(sink);
    };

    BodyParts parts{std::string(launch_key), opener};
    // The parts arrive out of order, and each is put to the sink as it comes, before the body is
    // whole.
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 20, 10), now)));
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 0, 10), now)));
    EXPECT_EQ(parts.kept_bytes(), 30U); // it still counts against what may be under way at once
    const auto sink = opened.lock();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->parts, (std::map<std::uint64_t, Bytes>{{0, Bytes(body.begin(), body.begin() + 10)},
                                                           {20, Bytes(body.begin() + 20, body.end())}}));
    // A part that does not fit ends the call.
    auto overlapping = parts.take(part_of(body, 5, 10), now);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(overlapping));
    EXPECT_EQ(text(std::get<SchemeAnswer>(overlapping)), "the part overlaps another part of the body");
    // The opener was asked once for the whole call, with the declared length 30, not once per
    // part.
    EXPECT_EQ(asked_lengths, (std::vector<std::uint64_t>{30}));
    // A count of one means only the test's own lock still holds the sink.
    EXPECT_EQ(sink.use_count(), 1); // the refused call let its sink go

    BodyParts whole{std::string(launch_key), opener};
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(whole.take(part_of(body, 0, 15), now)));
    auto taken = whole.take(part_of(body, 15, 15), now);
    ASSERT_TRUE(std::holds_alternative<CommandCall>(taken));
    // A finished call with a sink carries SunkBytes naming that sink instead of BytePieces.
    const auto* sunk = std::get_if<SunkBytes>(&std::get<CommandCall>(taken).payload);
    ASSERT_NE(sunk, nullptr);
    EXPECT_EQ(sunk->sink, opened.lock());
    EXPECT_EQ(whole.kept_bytes(), 0U);

    // A call its command will not take so is kept in memory as before.
    BodyParts kept{std::string(launch_key), opener};
    auto first = part_of(body, 0, 15);
    auto second = part_of(body, 15, 15);
    first.headers["path"] = second.headers["path"] = "in-memory.bin";
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(kept.take(first, now)));
    auto in_memory = kept.take(second, now);
    ASSERT_TRUE(std::holds_alternative<CommandCall>(in_memory));
    EXPECT_EQ(joined(std::get<CommandCall>(in_memory).payload), body);
}

TEST(BodyParts, TakesABodyOfTheLargestSizeAndRefusesOneByteMore) {
    BodyParts parts{std::string(launch_key)};
    CommandCall over = part_of(every_byte_value(10), 0, 10);
    // One byte over max_call_body_bytes is refused with status 413 before anything is kept.
    over.headers["tolvarin-body-length"] = std::to_string(max_call_body_bytes + 1);
    auto refused = parts.take(std::move(over), now);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(refused));
    EXPECT_EQ(std::get<SchemeAnswer>(refused).status, 413);
    EXPECT_EQ(text(std::get<SchemeAnswer>(refused)),
              "the call's body is larger than the limit of 268435456 bytes");

    // Two calls of the largest size may be under way at once; a third waits for room.
    for (std::uint32_t callback : {1U, 3U, 5U}) {
        CommandCall largest = part_of(every_byte_value(10), 0, 10, callback);
        largest.headers["tolvarin-body-length"] = std::to_string(max_call_body_bytes);
        auto taken = parts.take(std::move(largest), now);
        ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(taken));
        EXPECT_EQ(text(std::get<SchemeAnswer>(taken)),
                  callback == 5 ? "too many large calls are under way at once" : "");
    }
}

TEST(BodyParts, ForgetsCallsWhosePartsStopArriving) {
    const Bytes body = every_byte_value(20);
    BodyParts parts{std::string(launch_key)};
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 10, 10), now)));
    // One second short of idle_limit the call is still kept. At exactly idle_limit it is dropped.
    parts.drop_idle(now + BodyParts::idle_limit - std::chrono::seconds(1));
    EXPECT_EQ(parts.kept_bytes(), 20U);
    parts.drop_idle(now + BodyParts::idle_limit);
    EXPECT_EQ(parts.kept_bytes(), 0U);
    // The late part then starts the call anew.
    EXPECT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 0, 10), now)));
}

TEST(BodyParts, KeepsNothingOfACallItsAdmissionRefuses) {
    const Bytes body = every_byte_value(20);
    // The opener is left empty and the third argument is the admission predicate. It reads origin
    // without checking it, so every call given to it here has an origin.
    BodyParts parts{std::string(launch_key), {}, [](const CommandCall& call) {
                        return call.origin->starts_with("tolvarin://localhost/");
                    }};
    CommandCall from_elsewhere = part_of(body, 0, 10);
    from_elsewhere.origin = "https://example.com/";
    EXPECT_FALSE(parts.may_keep(from_elsewhere));
    // A call the predicate refuses is handed on whole, and none of its bytes are kept.
    EXPECT_TRUE(std::holds_alternative<CommandCall>(parts.take(from_elsewhere, now)));
    // Even a part without bytes is handed on, for the dispatcher's refusal rather than a part's.
    from_elsewhere.payload = Bytes{};
    EXPECT_TRUE(std::holds_alternative<CommandCall>(parts.take(from_elsewhere, now)));
    EXPECT_EQ(parts.kept_bytes(), 0U);
    EXPECT_TRUE(parts.may_keep(part_of(body, 0, 10)));
}

// A page may send parts of its own making: one byte in a buffer of a whole part, at any offset it names.
CommandCall forged_part(std::size_t offset, std::uint32_t callback, std::string page) {
    // Starts from a one-byte payload. It then reserves a whole part's capacity, declares the
    // largest body length and places the byte at the given offset.
    CommandCall call = part_of(every_byte_value(1), 0, 1, callback);
    Bytes byte = std::get<Bytes>(call.payload);
    byte.reserve(body_part_bytes);
    call.payload = std::move(byte);
    call.origin = std::move(page);
    call.headers["tolvarin-part-offset"] = std::to_string(offset);
    call.headers["tolvarin-body-length"] = std::to_string(max_call_body_bytes);
    return call;
}

TEST(BodyParts, CountsWhatForgedPartsHoldAndLeavesRoomForTheShellsOwnPage) {
    BodyParts parts{std::string(launch_key)};
    // One-byte parts keep one byte each, not a part's buffer, up to the parts a body may come in.
    for (std::size_t i = 0; i < BodyParts::max_parts; ++i) {
        ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(
            parts.take(forged_part(i, 1, "tolvarin://localhost/"), now)));
    }
    EXPECT_EQ(parts.kept_bytes(), max_call_body_bytes);
    // One part more than max_parts is refused and the whole call is forgotten, which brings
    // kept_bytes back to zero.
    auto one_more = parts.take(forged_part(BodyParts::max_parts, 1, "tolvarin://localhost/"), now);
    EXPECT_EQ(text(std::get<SchemeAnswer>(one_more)), "the body comes in too many parts");
    EXPECT_EQ(parts.kept_bytes(), 0U);

    // Another page may not take what the shell's own page needs for a body of the largest size.
    const std::string elsewhere = "https://example.com/";
    // Refused although nothing is kept: another page may not declare a body of the largest size.
    auto declared = parts.take(forged_part(0, 1, elsewhere), now);
    EXPECT_EQ(text(std::get<SchemeAnswer>(declared)), "too many large calls are under way at once");
    CommandCall smaller = forged_part(0, 1, elsewhere);
    // Another page gets up to max_page_kept_bytes. A second such call, under callback 3, no longer
    // fits.
    smaller.headers["tolvarin-body-length"] = std::to_string(BodyParts::max_page_kept_bytes);
    EXPECT_EQ(text(std::get<SchemeAnswer>(parts.take(smaller, now))), "");
    smaller.callback_id = 3;
    EXPECT_EQ(text(std::get<SchemeAnswer>(parts.take(smaller, now))),
              "too many large calls are under way at once");
    // Even with the other page's call still pending, the local page's call declaring the largest
    // size is stored.
    EXPECT_EQ(text(std::get<SchemeAnswer>(parts.take(forged_part(0, 5, "tolvarin://localhost/"), now))), "");
}

TEST(BodyParts, TellsWhenTheNextIdleCallGoesAndForgetsAllOfAPageThatLeft) {
    const Bytes body = every_byte_value(20);
    BodyParts parts{std::string(launch_key)};
    // With nothing kept, there is no time to wake for.
    EXPECT_EQ(parts.next_idle_drop(), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 0, 10, 1), now)));
    const auto later = now + std::chrono::seconds(50);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parts.take(part_of(body, 0, 10, 3), later)));
    // The earliest deadline belongs to the call whose last part came at now.
    EXPECT_EQ(parts.next_idle_drop(), now + BodyParts::idle_limit);
    parts.drop_idle(now + BodyParts::idle_limit);
    // The call whose part came last waits its own full limit from that part.
    EXPECT_EQ(parts.next_idle_drop(), later + BodyParts::idle_limit);
    EXPECT_EQ(parts.kept_bytes(), 20U);
    // drop_all forgets every pending call at once, whatever its deadline.
    parts.drop_all();
    EXPECT_EQ(parts.kept_bytes(), 0U);
    EXPECT_EQ(parts.next_idle_drop(), std::nullopt);
}

TEST(ExpectedPartBytes, TellsThePartLengthFromItsHeadersOnly) {
    using List = std::vector<std::pair<std::string, std::string>>;
    // A body of ten full parts plus 3 bytes. Offset 0 expects a full part and offset 10 *
    // body_part_bytes expects the last 3 bytes.
    const std::string length = std::to_string(10 * body_part_bytes + 3);
    const struct {
        List headers;
        std::optional<std::size_t> expected;
    } cases[] = {
        {{{"Tolvarin-Part-Offset", "0"}, {"Tolvarin-Body-Length", length}}, body_part_bytes},
        {{{"tolvarin-body-length", length}, {"TOLVARIN-PART-OFFSET", std::to_string(10 * body_part_bytes)}},
         3},
        {{{"Tolvarin-Part-Offset", std::to_string(body_part_bytes)}, {"Tolvarin-Body-Length", "5"}},
         std::nullopt},
        {{{"Tolvarin-Part-Offset", "5"}, {"Tolvarin-Body-Length", "5"}}, std::nullopt},
        {{{"Tolvarin-Part-Offset", "0"}}, std::nullopt},
        {{{"Tolvarin-Part-Offset", "0x0"}, {"Tolvarin-Body-Length", length}}, std::nullopt},
        {{{"Tolvarin-Part-Offset", "0"}, {"Tolvarin-Body-Length", "-1"}}, std::nullopt},
        {{{"Tolvarin-Part-Offset", "0"}, {"Tolvarin-Body-Length", "99999999999999999999999"}}, std::nullopt},
        {{{"Content-Type", "application/octet-stream"}}, std::nullopt},
    };
    // Header names match in any case. An offset at or past the length, a missing length, a hex,
    // negative or overflowing number, or no part headers at all give nullopt.
    for (const auto& c : cases) {
        EXPECT_EQ(expected_part_bytes(c.headers), c.expected)
            << c.headers.front().first << ": " << c.headers.front().second;
    }
}

} // namespace
} // namespace tolvarin
