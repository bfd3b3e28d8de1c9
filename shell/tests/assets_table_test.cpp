/*
 * Tests the table generated from the fixture folder and the perfect-hash builder behind it. Keys
 * are fixture paths relative to that folder with a leading '/'. find matches keys exactly, and
 * get_embedded_file must return the on-disk bytes from the entry's stored stream. AlteredTable
 * swaps one entry's stream so the tests can show that a damaged stream makes the file absent, and
 * that answers then fall back to the start page. The builder tests check that slots are distinct,
 * that output is the same on every build, and that repeated keys are refused.
 */
#include "assets/embedded_files.h"
#include "assets_fixture_files.h"
#include "perfect_hash_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace tolvarin;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture_bytes(std::string_view key) {
    std::ifstream in(fs::path(TOLVARIN_ASSET_FIXTURES_DIR) / key.substr(1), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// generic_string gives '/' separators on every platform, matching the table's keys.
std::vector<std::string> fixture_keys() {
    std::vector<std::string> keys;
    const fs::path root(TOLVARIN_ASSET_FIXTURES_DIR);
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) {
            keys.push_back("/" + item.path().lexically_relative(root).generic_string());
        }
    }
    return keys;
}

// Builds a request for a path under the private origin, served under that same origin.
FileAnswer answer(const EmbeddedFiles& files, std::string_view path) {
    return answer_file_request(
        files, {std::string(private_scheme_origin) + std::string(path), std::string(private_scheme_origin)});
}

// Returns an empty view when the answer has no Content-Type.
std::string_view content_type_of(const FileAnswer& answer) {
    for (const auto& [name, value] : answer.headers) {
        if (name == "Content-Type") {
            return value;
        }
    }
    return {};
}

// The fixture table with one entry's stored stream replaced; the lookup parameters stay valid because the
// keys do not change.
class AlteredTable {
  public:
    // stream_ is declared first, so it is already filled when the entries are pointed at it.
    // files_ refers to this object's own vectors and is valid only while the object lives.
    AlteredTable(std::string_view key, Bytes stream) : stream_(std::move(stream)) {
        const EmbeddedFiles& original = asset_fixture_files();
        entries_.assign(original.entries.begin(), original.entries.end());
        for (EmbeddedFile& entry : entries_) {
            if (entry.key == key) {
                // Only the stored bytes change. The key stays, so the hash parameters still place
                // it in the same slot.
                entry.bytes = stream_;
            }
        }
        // The hash key, displacements and script hashes are taken from the original table, and
        // then only the entries are redirected to the copies.
        files_ = original;
        files_.entries = entries_;
    }

    const EmbeddedFiles& files() const { return files_; }

  private:
    Bytes stream_;
    std::vector<EmbeddedFile> entries_;
    EmbeddedFiles files_;
};

// Returns a copy of the stored stream, or nothing if the key is absent.
Bytes stored_stream(std::string_view key) {
    const EmbeddedFile* entry = asset_fixture_files().find(key);
    return entry == nullptr ? Bytes{} : Bytes(entry->bytes.begin(), entry->bytes.end());
}

} // namespace

TEST(EmbeddedFilesTable, HoldsEveryFixtureFileUnderItsKey) {
    const EmbeddedFiles& files = asset_fixture_files();
    const std::vector<std::string> keys = fixture_keys();
    // An empty fixture folder would let the loop below pass without checking anything.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(files.entries.size(), keys.size());
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const EmbeddedFile* entry = files.find(key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, key);
        EXPECT_EQ(get_embedded_file(files, key), fixture_bytes(key));
    }
}

TEST(EmbeddedFilesTable, FindsOnlyExactKeys) {
    // No lookup normalisation takes place: case, dot segments, queries, a trailing NUL (kept by
    // the two-argument string) and slash runs all miss.
    const std::vector<std::string> absent{
        "",
        "/",
        "index.html",
        "/index.htm",
        "/index.html/",
        "/INDEX.HTML",
        "//index.html",
        "/./index.html",
        "/assets/../index.html",
        "/index.html?v=1",
        std::string("/index.html\0", 12),
        "/assets",
        std::string(100000, '/'),
    };
    const EmbeddedFiles& files = asset_fixture_files();
    for (const std::string& key : absent) {
        SCOPED_TRACE(key.substr(0, 40));
        EXPECT_EQ(files.find(key), nullptr);
        EXPECT_FALSE(get_embedded_file(files, key).has_value());
    }
    // A default table with no entries finds nothing.
    EXPECT_EQ(EmbeddedFiles{}.find("/index.html"), nullptr);
}

TEST(EmbeddedFilesTable, StoresIdenticalFilesOnce) {
    const EmbeddedFiles& files = asset_fixture_files();
    const EmbeddedFile* root_logo = files.find("/logo.jpg");
    const EmbeddedFile* asset_logo = files.find("/assets/logo-Fx9e8d7c.jpg");
    ASSERT_NE(root_logo, nullptr);
    ASSERT_NE(asset_logo, nullptr);
    // Files with the same contents share one stored stream, which the pointer comparison shows,
    // while files with different contents do not.
    EXPECT_EQ(root_logo->bytes.data(), asset_logo->bytes.data());
    EXPECT_NE(files.find("/index.html")->bytes.data(), files.find("/about.html")->bytes.data());
}

TEST(EmbeddedFilesTable, CarriesEveryScriptHashSorted) {
    // The hashes must come out sorted, and the trailing comments name the script each one belongs
    // to.
    const std::vector<std::string_view> expected{
        "'sha256-8zVO3recDNpUkVf78T14Ef1nvYkr1ZRDKu83OD11z/0='", // assets/dashboard-Fx7a8b9c.js
        "'sha256-YPLNZIlXo4zUm0H61LYr5cR4FIabVIfDQFkBtjtH0Ok='", // assets/index-Fx1a2b3c.js
    };
    const EmbeddedFiles& files = asset_fixture_files();
    EXPECT_EQ(std::vector<std::string_view>(files.script_hashes.begin(), files.script_hashes.end()),
              expected);
}

// Every damage leaves find able to locate the entry, but get_embedded_file refuses the stream.
TEST(EmbeddedFilesTable, DamagedStreamCountsAsAbsent) {
    const std::string key = "/assets/index-Fx1a2b3c.js";
    const Bytes intact = stored_stream(key);
    ASSERT_GT(intact.size(), 2u);
    Bytes with_trailing_byte = intact;
    with_trailing_byte.push_back(0);

    const struct {
        const char* name;
        Bytes stream;
    } damages[] = {
        {"cut in half", Bytes(intact.begin(), intact.begin() + intact.size() / 2)},
        {"last byte missing", Bytes(intact.begin(), intact.end() - 1)},
        {"empty", Bytes{}},
        {"bytes after the end", with_trailing_byte},
        {"another file's stream", stored_stream("/assets/index-Fx4d5e6f.css")},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const AlteredTable table(key, damage.stream);
        EXPECT_NE(table.files().find(key), nullptr);
        EXPECT_FALSE(get_embedded_file(table.files(), key).has_value());

        // The lookup moves on to the start page, keeping the type that the path asks for.
        const FileAnswer answered = answer(table.files(), key);
        EXPECT_EQ(answered.status, 200);
        EXPECT_EQ(answered.body, fixture_bytes("/index.html"));
        EXPECT_EQ(content_type_of(answered), "text/javascript");
    }
}

// When the start page's own stream is damaged, the last fallback also fails, so the answer is a
// 500 that names the path.
TEST(EmbeddedFilesTable, DamagedStartPageLeavesNothingToAnswer) {
    const Bytes intact = stored_stream("/index.html");
    const AlteredTable table("/index.html", Bytes(intact.begin(), intact.end() - 1));
    const FileAnswer answered = answer(table.files(), "/mail-items");
    EXPECT_EQ(answered.status, 500);
    EXPECT_EQ(std::string(answered.body.begin(), answered.body.end()), "asset not found: mail-items");
}

// slots[i] is the slot for keys[i]. Each key is placed there, and any slot that is already taken
// is reported.
TEST(PerfectHashBuilder, GivesEveryKeyOfALargeSetItsOwnSlot) {
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; ++i) {
        keys.push_back("/assets/chunk-" + std::to_string(i) + ".js");
    }
    const auto table = build_perfect_hash(keys);
    ASSERT_TRUE(table.has_value());

    std::vector<EmbeddedFile> entries(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(entries[table->slots[i]].key.empty()) << "two keys share slot " << table->slots[i];
        entries[table->slots[i]].key = keys[i];
    }
    // The positional order is entries, hash key, displacements and script hashes.
    const EmbeddedFiles files{entries, table->hash_key, table->displacements, {}};
    for (const std::string& key : keys) {
        const EmbeddedFile* entry = files.find(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->key, key);
        // A key that is not in the table must miss, even when it hashes to a slot that is filled.
        EXPECT_EQ(files.find(key + ".map"), nullptr);
    }

    // The same files must give the same table, or every build would recompile the program.
    const auto again = build_perfect_hash(keys);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->hash_key, table->hash_key);
    EXPECT_EQ(again->displacements, table->displacements);
}

TEST(PerfectHashBuilder, RefusesRepeatedKeys) {
    // A repeated key cannot get a slot of its own, so the build is refused.
    const std::vector<std::string> keys{"/a.js", "/b.js", "/a.js"};
    EXPECT_FALSE(build_perfect_hash(keys).has_value());
}
