#include "table_source.h"

#include <span>
#include <string_view>

namespace tolvarin {

namespace {

constexpr std::size_t literal_line_width = 100;

void append_octal(std::string& out, std::uint8_t byte) {
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Printable ASCII stays readable; everything else becomes a three-digit octal escape, which can never run
// into a following digit the way a hex escape would. "?" is escaped so that no "??" pair draws a trigraph
// warning.
void append_literal_bytes(std::string& out, std::span<const std::uint8_t> bytes, std::string_view indent) {
    if (bytes.empty()) {
        out += indent;
        out += "\"\"";
        return;
    }
    std::size_t line_start = out.size();
    out += indent;
    out += '"';
    for (const std::uint8_t byte : bytes) {
        if (out.size() - line_start >= literal_line_width) {
            out += "\"\n";
            line_start = out.size();
            out += indent;
            out += '"';
        }
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
            out += static_cast<char>(byte);
        } else {
            append_octal(out, byte);
        }
    }
    out += '"';
}

// A literal with its length spelled out, so that a NUL byte inside cannot shorten it.
void append_string_view(std::string& out, std::string_view text) {
    out += "std::string_view(";
    append_literal_bytes(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "");
    out += ", " + std::to_string(text.size()) + ")";
}

std::string hex64(std::uint64_t value) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 60; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 0xF];
    }
    return text + "ULL";
}

} // namespace

std::string render_table_source(const TableSource& table) {
    std::string out;
    out += "// Generated from the web client's build output when the program is built; do not edit.\n";
    out += "#include \"assets/embedded_files.h\"\n\n";
    out += "#include <cstdint>\n#include <span>\n#include <string_view>\n#include <utility>\n\n";
    out += "namespace {\n\n";

    for (std::size_t i = 0; i < table.streams.size(); ++i) {
        // The literal's terminating NUL is one byte past the stream; spans below leave it out.
        out += "constexpr std::uint8_t stream_" + std::to_string(i) + "[] =\n";
        append_literal_bytes(out, table.streams[i].bytes, "    ");
        out += ";\n\n";
    }

    if (!table.entries.empty()) {
        out += "constexpr tolvarin::EmbeddedFile entries[] = {\n";
        for (const TableEntry& entry : table.entries) {
            out += "    {";
            append_string_view(out, entry.key);
            const TableStream& stream = table.streams[entry.stream];
            out += ", std::span<const std::uint8_t>(stream_" + std::to_string(entry.stream) + ", " +
                   std::to_string(stream.bytes.size()) + "), " + std::to_string(stream.decoded_size) + "},\n";
        }
        out += "};\n\n";
    }

    if (!table.displacements.empty()) {
        out += "constexpr std::pair<std::uint32_t, std::uint32_t> displacements[] = {\n";
        for (const auto& [d1, d2] : table.displacements) {
            out += "    {" + std::to_string(d1) + "u, " + std::to_string(d2) + "u},\n";
        }
        out += "};\n\n";
    }

    if (!table.script_hashes.empty()) {
        out += "constexpr std::string_view script_hashes[] = {\n";
        for (const std::string& hash : table.script_hashes) {
            out += "    ";
            append_string_view(out, hash);
            out += ",\n";
        }
        out += "};\n\n";
    }

    out += "constexpr tolvarin::EmbeddedFiles files{";
    out += table.entries.empty() ? "{}" : "entries";
    out += ", " + hex64(table.hash_key) + ", ";
    out += table.displacements.empty() ? "{}" : "displacements";
    out += ", ";
    out += table.script_hashes.empty() ? "{}" : "script_hashes";
    out += "};\n\n";
    out += "} // namespace\n\n";

    out += "namespace tolvarin {\n\n";
    out += "const EmbeddedFiles& " + table.function_name + "();\n\n";
    out += "const EmbeddedFiles& " + table.function_name + "() { return files; }\n\n";
    out += "} // namespace tolvarin\n";
    return out;
}

} // namespace tolvarin
