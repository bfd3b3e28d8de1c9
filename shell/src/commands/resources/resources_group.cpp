/*
 * Builds the `resources` group with its one command, close. close reads rid and erases that entry
 * from the shared resource table.
 */
#include "commands/resources/resources_group.h"

#include "bridge/read_args.h"

namespace tolvarin {

CommandGroup make_resources_group(std::shared_ptr<ResourceTable> resources) {
    CommandGroup group("resources");
    group.add("close", answer_now([resources](const CommandCall& call) -> CommandResult {
                  struct Args {
                      std::uint32_t rid = 0;
                  };
                  const auto args = read_args<Args>(call, arg("rid", &Args::rid));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // A second close of the same id fails, since the first already erased it.
                  // Erasing drops only the table's reference, so other holders of the object keep
                  // it.
                  if (!resources->close(args->rid)) {
                      return std::unexpected("no resource has the id " + std::to_string(args->rid));
                  }
                  return nlohmann::json(nullptr);
              }));
    return group;
}

} // namespace tolvarin
