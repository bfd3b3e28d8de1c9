#include "bridge/call_reading.h"
#include "bridge/json_text.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;

// Records where each piece of reading runs, so the test can run the worker's and the main thread's shares
// in turn.
struct Threads {
    std::vector<std::function<void()>> worker;
    std::vector<std::function<void()>> main;
    CallReadingThreads handles() {
        return {[this](std::function<void()> work) { worker.push_back(std::move(work)); },
                [this](std::function<void()> work) { main.push_back(std::move(work)); }};
    }
    static void run(std::vector<std::function<void()>>& queue) {
        auto taken = std::move(queue);
        queue.clear();
        for (auto& work : taken) {
            work();
        }
    }
};

std::string greet_with_padding(std::size_t padding) {
    return json_text(json{{"name", "Ann"}, {"padding", std::string(padding, ' ')}});
}

SchemeRequest scheme_request(const std::string& body) {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/greet";
    request.headers = {{"Content-Type", "application/json"},
                       {"Tolvarin-Callback", "1"},
                       {"Tolvarin-Error", "2"},
                       {"Tolvarin-Invoke-Key", "key"},
                       {"Origin", "tolvarin://localhost"}};
    request.body.assign(body.begin(), body.end());
    request.page_address = "tolvarin://localhost/index.html";
    return request;
}

std::string posted_message(const std::string& payload) {
    return R"({"cmd":"greet","callback":1,"error":2,"payload":)" + payload + "}";
}

TEST(CallReading, ReadsSmallCallsAtOnceAndLargeOnesOnAWorkerThread) {
    for (const std::size_t padding : {std::size_t{0}, large_call_bytes}) {
        Threads threads;
        std::vector<std::string> names;
        const auto name_of = [&names](const CommandCall& call) {
            names.push_back(std::get<json>(call.payload).at("name").get<std::string>());
        };
        const std::string body = greet_with_padding(padding);
        read_scheme_call(scheme_request(body), threads.handles(),
                         [&](std::variant<CommandCall, SchemeAnswer> parsed) {
                             ASSERT_TRUE(std::holds_alternative<CommandCall>(parsed));
                             name_of(std::get<CommandCall>(parsed));
                         });
        read_posted_call(posted_message(body), {"tolvarin://localhost/index.html"}, threads.handles(),
                         [&](std::expected<CommandCall, std::string> call) {
                             ASSERT_TRUE(call) << call.error();
                             name_of(*call);
                         });
        if (padding == 0) {
            EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann"}));
            EXPECT_TRUE(threads.worker.empty());
            continue;
        }
        // Nothing of a large call is read on the thread that received it, and its call comes back on the
        // main thread.
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(threads.worker.size(), 2U);
        Threads::run(threads.worker);
        EXPECT_TRUE(names.empty());
        Threads::run(threads.main);
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann"}));
    }
}

} // namespace
} // namespace tolvarin
