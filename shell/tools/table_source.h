#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin {

struct TableStream {
    std::vector<std::uint8_t> bytes; // one complete Brotli stream
    std::size_t decoded_size = 0;
};

struct TableEntry {
    std::string key;
    std::size_t stream = 0; // index into TableSource::streams
};

// Everything the generated table holds, already in its final order.
struct TableSource {
    std::string function_name; // defined in namespace tolvarin, returning the table
    std::uint64_t hash_key = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> displacements;
    std::vector<TableEntry> entries; // in slot order
    std::vector<TableStream> streams;
    std::vector<std::string> script_hashes; // sorted
};

// The C++ source that defines the table as constant data and the function that returns it.
std::string render_table_source(const TableSource& table);

} // namespace tolvarin
