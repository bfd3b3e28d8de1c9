#include "bridge/bridge_protocol.h"
#include "bridge/scheme_request.h"

#include <gtest/gtest.h>
#include <optional>

namespace tolvarin {
namespace {

using nlohmann::json;

// Every field here is one the reader requires: %3A and %7C decode to the key plugin:fs|write_file,
// the error id is the largest unsigned 32-bit value, and page_address is the committed page that
// the Origin header must match.
SchemeRequest valid_request() {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/plugin%3Afs%7Cwrite_file";
    request.headers = {{"Content-Type", "application/json"}, {"Tolvarin-Callback", "12"},
                       {"Tolvarin-Error", "4294967295"},     {"Tolvarin-Invoke-Key", "key"},
                       {"Origin", "tolvarin://localhost"},   {"Path", "report%20one.pdf"}};
    const std::string body = R"({"a":[1,2]})";
    request.body.assign(body.begin(), body.end());
    request.page_address = "tolvarin://localhost/index.html";
    return request;
}

// Returns the first header whose name equals name exactly, case included. A missing header yields
// the text <absent>, which no expected value equals, so the comparison fails visibly.
std::string header(const SchemeAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return "<absent>";
}

// Copies the answer's bytes into a string so answer bodies compare as text.
std::string body_text(const SchemeAnswer& answer) {
    return {answer.body.begin(), answer.body.end()};
}

TEST(SchemeRequest, ReadsAValidCall) {
    auto parsed = parse_scheme_request(valid_request());
    ASSERT_TRUE(std::holds_alternative<CommandCall>(parsed));
    const CommandCall& call = std::get<CommandCall>(parsed);
    EXPECT_EQ(call.key, "plugin:fs|write_file");
    EXPECT_EQ(call.callback_id, 12U);
    EXPECT_EQ(call.error_id, 4294967295U);
    EXPECT_EQ(call.invocation_key, "key");
    // A JSON content type yields a parsed json payload rather than raw bytes.
    EXPECT_EQ(std::get<json>(call.payload), (json{{"a", {1, 2}}}));
    // Header names in the call are lower-cased, so Path is found as path, while the value keeps
    // its percent escapes undecoded.
    EXPECT_EQ(call.headers.at("path"), "report%20one.pdf");
    // The origin that access depends on is the web view's address, not the page-settable header.
    EXPECT_EQ(call.origin, "tolvarin://localhost/index.html");

    // Content-Type name and value match without regard to case: a lower-case name with a
    // mixed-case octet-stream value still selects a raw payload, and the bytes 0, 255 and 10 pass
    // through unchanged.
    SchemeRequest raw = valid_request();
    raw.headers[0] = {"content-type", "Application/Octet-Stream"};
    raw.body = {0, 255, 10};
    auto raw_parsed = parse_scheme_request(raw);
    ASSERT_TRUE(std::holds_alternative<CommandCall>(raw_parsed));
    EXPECT_EQ(std::get<Bytes>(std::get<CommandCall>(raw_parsed).payload), (Bytes{0, 255, 10}));
}

// One placement case: the top-frame address the platform reports as committed, the Origin header
// the page sent, and the expected origin.
struct PlacingCase {
    const char* committed;
    const char* origin_header;
    std::optional<const char*> origin; // what the call is judged by; nothing: it cannot be placed
};

// Lets gtest name a failing case by its address and header.
void PrintTo(const PlacingCase& c, std::ostream* out) {
    *out << c.committed << " with Origin " << c.origin_header;
}

class PlacingACall : public testing::TestWithParam<PlacingCase> {};

// The web view names a page it is still loading as its address already, so the platform hands over the page
// committed in the top frame; the request's Origin header must name that page's origin, or the call is from
// a page the view is leaving or entering, or from a frame of another site.
TEST_P(PlacingACall, TakesTheCommittedPageWhenTheOriginHeaderNamesIt) {
    SchemeRequest request = valid_request();
    request.page_address = GetParam().committed;
    // The header is removed and re-added under a lower-case name, so each case also checks that
    // Origin is found regardless of case.
    std::erase_if(request.headers, [](const auto& h) { return h.first == "Origin"; });
    request.headers.emplace_back("origin", GetParam().origin_header);
    auto parsed = parse_scheme_request(request);
    ASSERT_TRUE(std::holds_alternative<CommandCall>(parsed));
    const auto& origin = std::get<CommandCall>(parsed).origin;
    // On a match the origin is the whole committed address, path, query and fragment included, not
    // the Origin header.
    if (GetParam().origin) {
        EXPECT_EQ(origin, std::string(*GetParam().origin));
    } else {
        EXPECT_EQ(origin, std::nullopt);
    }
}

// The matches show that scheme and host are compared without case, and that user info and the
// default port 443 are ignored; IPv4 and bracketed IPv6 hosts work with explicit ports. The
// refusals show that none of these places a call: a different port, a longer host sharing a
// prefix, the opaque origin null, or an empty committed address.
INSTANTIATE_TEST_SUITE_P(
    Origins, PlacingACall,
    testing::Values(
        PlacingCase{"tolvarin://localhost/index.html", "tolvarin://localhost",
                    "tolvarin://localhost/index.html"},
        PlacingCase{"https://example.com/a?b#c", "https://example.com", "https://example.com/a?b#c"},
        PlacingCase{"HTTPS://User:pw@Example.COM:443/", "https://example.com",
                    "HTTPS://User:pw@Example.COM:443/"},
        PlacingCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        PlacingCase{"http://[::1]:8080/", "http://[::1]:8080", "http://[::1]:8080/"},
        // A remote page that has started moving the view to the shell's own page.
        PlacingCase{"https://example.com/", "tolvarin://localhost", std::nullopt},
        // A frame of another site inside the shell's page, or a page already being left.
        PlacingCase{"tolvarin://localhost/index.html", "https://example.com", std::nullopt},
        PlacingCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8081", std::nullopt},
        PlacingCase{"tolvarin://localhost/index.html", "tolvarin://localhost.example.com", std::nullopt},
        PlacingCase{"tolvarin://localhost/index.html", "null", std::nullopt},
        PlacingCase{"file:///home/ann/page.html", "null", std::nullopt},
        PlacingCase{"about:blank", "null", std::nullopt},
        PlacingCase{"", "tolvarin://localhost", std::nullopt}));

// One malformed request: the change made to the valid request, and the status and plain text it
// must be answered with.
struct MalformedCase {
    const char* name;
    std::function<void(SchemeRequest&)> change;
    int status;
    const char* text;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedRequest : public testing::TestWithParam<MalformedCase> {};

// Every refused request gets the same answer shape: plain text, a wildcard
// Access-Control-Allow-Origin so the page can read it, and the error marker.
TEST_P(MalformedRequest, IsAnsweredAtOnceWithAText) {
    SchemeRequest request = valid_request();
    GetParam().change(request);
    auto parsed = parse_scheme_request(request);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parsed));
    const SchemeAnswer& answer = std::get<SchemeAnswer>(parsed);
    EXPECT_EQ(answer.status, GetParam().status);
    EXPECT_EQ(body_text(answer), GetParam().text);
    EXPECT_EQ(header(answer, "Content-Type"), "text/plain");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(answer, "Tolvarin-Invoke-Response"), "error");
}

void drop_header(SchemeRequest& request, std::string_view name) {
    std::erase_if(request.headers, [&](const auto& h) { return h.first == name; });
}

// drop_header removes every header of that name, matched exactly, so set_header leaves a single
// copy holding the new value.
void set_header(SchemeRequest& request, std::string name, std::string value) {
    drop_header(request, name);
    request.headers.emplace_back(std::move(name), std::move(value));
}

// The case names become the test names. The method check is case-sensitive. The id headers accept
// only plain decimal digits within 32 bits, so each of these is refused: a sign, a hex prefix, a
// leading space, empty text, or 4294967296, one past the largest value.
INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequest,
    testing::Values(
        MalformedCase{"get", [](SchemeRequest& r) { r.method = "GET"; }, 405,
                      "only POST and OPTIONS are allowed"},
        MalformedCase{"lower_case_post", [](SchemeRequest& r) { r.method = "post"; }, 405,
                      "only POST and OPTIONS are allowed"},
        MalformedCase{"no_key", [](SchemeRequest& r) { drop_header(r, "Tolvarin-Invoke-Key"); }, 500,
                      "missing Tolvarin-Invoke-Key header"},
        MalformedCase{"no_origin", [](SchemeRequest& r) { drop_header(r, "Origin"); }, 500,
                      "missing Origin header"},
        MalformedCase{"no_callback", [](SchemeRequest& r) { drop_header(r, "Tolvarin-Callback"); }, 500,
                      "missing Tolvarin-Callback header"},
        MalformedCase{"no_error", [](SchemeRequest& r) { drop_header(r, "Tolvarin-Error"); }, 500,
                      "missing Tolvarin-Error header"},
        MalformedCase{"negative_callback", [](SchemeRequest& r) { set_header(r, "Tolvarin-Callback", "-1"); },
                      500, "the Tolvarin-Callback header is not a decimal number"},
        MalformedCase{"hex_callback", [](SchemeRequest& r) { set_header(r, "Tolvarin-Callback", "0x10"); },
                      500, "the Tolvarin-Callback header is not a decimal number"},
        MalformedCase{"spaced_error", [](SchemeRequest& r) { set_header(r, "Tolvarin-Error", " 1"); }, 500,
                      "the Tolvarin-Error header is not a decimal number"},
        MalformedCase{"overflowing_error",
                      [](SchemeRequest& r) { set_header(r, "Tolvarin-Error", "4294967296"); }, 500,
                      "the Tolvarin-Error header is not a decimal number"},
        MalformedCase{"empty_error", [](SchemeRequest& r) { set_header(r, "Tolvarin-Error", ""); }, 500,
                      "the Tolvarin-Error header is not a decimal number"},
        MalformedCase{"no_content_type", [](SchemeRequest& r) { drop_header(r, "Content-Type"); }, 500,
                      "unknown content type"},
        MalformedCase{"form_content_type",
                      [](SchemeRequest& r) { set_header(r, "Content-Type", "multipart/form-data"); }, 500,
                      "content type multipart/form-data is not implemented"},
        MalformedCase{"bad_escape", [](SchemeRequest& r) { r.uri = "ipc://localhost/plugin%3"; }, 500,
                      "the command in the address is not percent-encoded correctly"},
        MalformedCase{"other_host", [](SchemeRequest& r) { r.uri = "ipc://elsewhere/greet"; }, 500,
                      "not a command address: the bridge expects ipc://localhost/<command>"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Truncated JSON, nesting one hundred thousand levels deep, and bytes that are not UTF-8 each end
// in a 500 answer whose text starts with the same prefix and may go on to say why.
TEST(SchemeRequest, RefusesBodiesThatAreNotJsonOrNestTooDeep) {
    for (const std::string body :
         {std::string("{\"a\":"), std::string(100000, '[') + std::string(100000, ']'),
          std::string("\xff\xfe")}) {
        SchemeRequest request = valid_request();
        request.body.assign(body.begin(), body.end());
        auto parsed = parse_scheme_request(request);
        ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parsed));
        EXPECT_EQ(std::get<SchemeAnswer>(parsed).status, 500);
        EXPECT_TRUE(
            body_text(std::get<SchemeAnswer>(parsed)).starts_with("the call's JSON body does not parse"));
    }
}

// A preflight needs nothing but the method: with no address, headers or body it is still answered
// 200 and allows any origin and any header.
TEST(SchemeRequest, AnswersPreflightsPermissively) {
    SchemeRequest request;
    request.method = "OPTIONS";
    auto parsed = parse_scheme_request(request);
    ASSERT_TRUE(std::holds_alternative<SchemeAnswer>(parsed));
    const SchemeAnswer& answer = std::get<SchemeAnswer>(parsed);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Headers"), "*");
}

// The oversized answer is built without a request, and its text states the limit in bytes.
TEST(CallBody, OverTheLimitIsRefusedWithAText) {
    const SchemeAnswer refused = oversized_call_answer();
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(body_text(refused), "the call's body is larger than the limit of 268435456 bytes");
    EXPECT_EQ(header(refused, "Access-Control-Allow-Origin"), "*");
}

// A handler's error is answered with status 200 and told apart only by the
// Tolvarin-Invoke-Response marker, unlike the 405 and 500 answers for unreadable requests.
// Access-Control-Expose-Headers is what lets page script read that marker.
TEST(SchemeAnswer, MarksSuccessAndFailureAndLetsThePageReadTheMarker) {
    const SchemeAnswer json_answer = scheme_answer(json{{"ok", true}});
    EXPECT_EQ(json_answer.status, 200);
    EXPECT_EQ(header(json_answer, "Tolvarin-Invoke-Response"), "ok");
    EXPECT_EQ(header(json_answer, "Content-Type"), "application/json");
    EXPECT_EQ(header(json_answer, "Access-Control-Expose-Headers"), "Tolvarin-Invoke-Response");
    EXPECT_EQ(body_text(json_answer), R"({"ok":true})");

    // Raw bytes go back as octet-stream, unchanged.
    const SchemeAnswer raw = scheme_answer(Bytes{1, 2, 3});
    EXPECT_EQ(header(raw, "Content-Type"), "application/octet-stream");
    EXPECT_EQ(raw.body, (Bytes{1, 2, 3}));

    const SchemeAnswer refused = scheme_answer(std::unexpected(std::string("plugin tray not found")));
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(header(refused, "Tolvarin-Invoke-Response"), "error");
    EXPECT_EQ(header(refused, "Content-Type"), "text/plain");
    EXPECT_EQ(body_text(refused), "plugin tray not found");

    // A text the shell cannot write as UTF-8 still produces an answer.
    const SchemeAnswer odd = scheme_answer(json(std::string("\xff")));
    // The answer is marked ok rather than turned into an error answer.
    EXPECT_EQ(header(odd, "Tolvarin-Invoke-Response"), "ok");
}

} // namespace
} // namespace tolvarin
