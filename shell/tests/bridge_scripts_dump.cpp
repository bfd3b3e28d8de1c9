// Writes the page scripts a web view injects, rendered as at start-up, into a folder for the page-side tests
// (bridge_page_scripts_js_test.mjs): pages/NN.js in injection order, parts/ with the core and event scripts
// alone, and manifest.json naming them with the invocation key used and the limit of a posted message.
#include "bridge/call_reading.h"
#include "bridge/page_script_sources.h"
#include "bridge/page_scripts.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace {

void write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace tolvarin;
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder / "pages");
        std::filesystem::create_directories(folder / "parts");
        const std::string key = "0123456789abcdefghij";
        const std::vector<std::string> groups{opener_page_script(), path_page_script(), event_page_script(),
                                              window_page_script()};
        const auto scripts = render_page_scripts(render_bridge_script(key), "main", "main-view", groups);
        nlohmann::json manifest = {{"key", key},
                                   {"pages", nlohmann::json::array()},
                                   {"messageCallBytes", max_message_call_bytes},
                                   {"oversizedMessage", oversized_message_text()}};
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const std::string name = "pages/" + std::to_string(10 + i) + ".js";
            write(folder / name, scripts[i]);
            manifest["pages"].push_back(name);
        }
        write(folder / "parts/init.js", page_script_sources::init);
        write(folder / "parts/core.js", page_script_sources::core);
        write(folder / "parts/events.js", page_script_sources::events);
        write(folder / "manifest.json", manifest.dump(2));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
