// Build-time tool: turns a folder (the web client's build output) into one C++ source that defines the
// compiled-in file table. Usage: embed_web_client <input folder> <output .cpp> <function name>
#include "file_encoding.h"
#include "perfect_hash_builder.h"
#include "table_source.h"

#include <algorithm>
#include <atomic>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using tolvarin::TableSource;

namespace {

// One input file: its table key, which is "/" followed by its path from the input folder with
// forward slashes, and its whole contents.
struct SourceFile {
    std::string key;
    std::vector<std::uint8_t> bytes;
};

// The name is pasted into generated C++ source, so it must be a non-empty run of ASCII letters,
// digits and underscores that does not start with a digit.
bool is_identifier(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The extension is compared on a lowercased copy, so "/app.JS" and "/lib.Mjs" both count as
// scripts.
bool is_script(std::string_view key) {
    std::string lower(key);
    std::ranges::transform(lower, lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower.ends_with(".js") || lower.ends_with(".mjs");
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end lets tellg give the size; a failed open gives -1 through the ternary, and
    // a failing tellg also returns -1, so both cases take the same error path.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        return std::unexpected("cannot read " + path.string());
    }
    // The buffer is sized before the single read; a file that yields fewer bytes than that leaves
    // the stream failed, and the failure is reported.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        return std::unexpected("cannot read " + path.string());
    }
    return bytes;
}

// Every regular file under `folder`, keyed by its path from there with a leading "/", in byte order of the
// keys so that the same folder always gives the same table.
std::expected<std::vector<SourceFile>, std::string> collect_files(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return std::unexpected(folder.string() + " is not a folder");
    }
    std::vector<SourceFile> files;
    // The error_code overloads keep listing failures from throwing; the loop stops at the first
    // one, and it is reported after the loop.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        auto bytes = read_file(it->path());
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        // A file at <folder>/css/site.css gets the key "/css/site.css".
        files.push_back({"/" + it->path().lexically_relative(folder).generic_string(), std::move(*bytes)});
    }
    if (error) {
        return std::unexpected("cannot list " + folder.string() + ": " + error.message());
    }
    std::ranges::sort(files, {}, &SourceFile::key);
    return files;
}

// Quality 11 is slow; the files are independent, so they are compressed side by side.
std::expected<std::vector<tolvarin::TableStream>, std::string>
compress_all(const std::vector<const std::vector<std::uint8_t>*>& contents) {
    // One slot per input, filled by whichever worker takes that index; a slot that is still empty
    // after the join marks a failed compression.
    std::vector<std::optional<std::vector<std::uint8_t>>> streams(contents.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // next++ hands out each index to exactly one worker, so no two threads write the same slot
        // and no lock is needed.
        for (std::size_t i = next++; i < contents.size(); i = next++) {
            streams[i] = tolvarin::brotli_compress(*contents[i]);
        }
    };
    {
        // The jthreads join when this block ends, so every slot has been written before it is read
        // below.
        std::vector<std::jthread> workers;
        // Between one and eight workers: when hardware_concurrency returns 0, max raises it to 1;
        // on a 16-core machine the count is 8.
        const unsigned count = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
        for (unsigned i = 0; i < count; ++i) {
            workers.emplace_back(work);
        }
    }
    std::vector<tolvarin::TableStream> result;
    result.reserve(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (!streams[i]) {
            return std::unexpected("Brotli compression failed");
        }
        // Each stream keeps its uncompressed size beside the compressed bytes.
        result.push_back({std::move(*streams[i]), contents[i]->size()});
    }
    return result;
}

std::expected<TableSource, std::string> build_table(std::vector<SourceFile> files,
                                                    std::string function_name) {
    TableSource table;
    table.function_name = std::move(function_name);

    // Identical files are stored once; each key points at the first copy's stream.
    std::map<std::string_view, std::size_t> stream_of_contents;
    std::vector<const std::vector<std::uint8_t>*> unique_contents;
    std::vector<std::size_t> stream_of_file;
    for (const SourceFile& file : files) {
        const std::string_view contents(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        // try_emplace keeps the first index for equal contents. With files a, b and c, where c
        // equals a, unique_contents is [a, b] and stream_of_file is [0, 1, 0]. The views point
        // into files' bytes, which are not modified until after compression.
        const auto [it, added] = stream_of_contents.try_emplace(contents, unique_contents.size());
        if (added) {
            unique_contents.push_back(&file.bytes);
        }
        stream_of_file.push_back(it->second);
    }
    auto streams = compress_all(unique_contents);
    if (!streams) {
        return std::unexpected(streams.error());
    }
    table.streams = std::move(*streams);

    // Every script file adds its hash, so two identical scripts add the same hash twice.
    for (const SourceFile& file : files) {
        if (is_script(file.key)) {
            auto hash = tolvarin::script_hash(file.bytes);
            if (!hash) {
                return std::unexpected("SHA-256 failed for " + file.key);
            }
            table.script_hashes.push_back(std::move(*hash));
        }
    }
    // Sorted by hash value rather than by file key.
    std::ranges::sort(table.script_hashes);

    std::vector<std::string> keys;
    for (const SourceFile& file : files) {
        keys.push_back(file.key);
    }
    // slots[i] is the slot given to keys[i], so the entries are placed in slot order rather than
    // in key order.
    const auto perfect_hash = tolvarin::build_perfect_hash(keys);
    if (!perfect_hash) {
        return std::unexpected("no perfect hash found for " + std::to_string(keys.size()) + " keys");
    }
    table.hash_key = perfect_hash->hash_key;
    table.displacements = perfect_hash->displacements;
    table.entries.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The key can be moved out because keys holds its own copies.
        table.entries[perfect_hash->slots[i]] = {std::move(files[i].key), stream_of_file[i]};
    }
    return table;
}

// Written beside the target and renamed over it, so that an interrupted build never leaves half a table.
std::expected<void, std::string> write_file(const fs::path& path, const std::string& text) {
    std::error_code error;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), error);
        if (error) {
            return std::unexpected("cannot create " + path.parent_path().string() + ": " + error.message());
        }
    }
    // ".tmp" is appended to the full name, so out.cpp is written as out.cpp.tmp in the same folder
    // and rename then replaces the target in one step.
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A failed write shows up when the stream is flushed; the file is closed at the end of the
        // block, before the rename.
        if (!out.flush()) {
            return std::unexpected("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        return std::unexpected("cannot replace " + path.string() + ": " + error.message());
    }
    return {};
}

std::expected<void, std::string> run(const fs::path& input, const fs::path& output,
                                     std::string function_name) {
    // The name is checked before any file is read, so a bad name fails quickly.
    if (!is_identifier(function_name)) {
        return std::unexpected("\"" + function_name + "\" is not a C++ identifier");
    }
    auto files = collect_files(input);
    if (!files) {
        return std::unexpected(files.error());
    }
    auto table = build_table(std::move(*files), std::move(function_name));
    if (!table) {
        return std::unexpected(table.error());
    }
    // The output is written only once the whole table has been built, so any earlier failure
    // leaves the existing output untouched.
    return write_file(output, tolvarin::render_table_source(*table));
}

} // namespace

// Exits with 2 for a wrong argument count, 1 for any failure inside run, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_web_client <input folder> <output .cpp> <function name>\n";
        return 2;
    }
    if (auto done = run(argv[1], argv[2], argv[3]); !done) {
        std::cerr << "embed_web_client: " << done.error() << '\n';
        return 1;
    }
    return 0;
}
