/*
 * Reads a call's optional `label` argument and falls back to the given label when it is absent. A
 * malformed argument gives the reader's error text instead of the fallback.
 */
#include "commands/window/target_label.h"

#include "bridge/read_args.h"

namespace tolvarin {

std::expected<std::string, std::string> target_label(const CommandCall& call, const std::string& fallback) {
    struct Args {
        std::optional<std::string> label;
    };
    const auto args = read_args<Args>(call, arg("label", &Args::label));
    if (!args) {
        return std::unexpected(args.error());
    }
    return args->label.value_or(fallback);
}

} // namespace tolvarin
