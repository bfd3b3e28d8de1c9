#include "commands/resources/resources_group.h"

#include "commands/resource_args.h"

namespace tolvarin {

CommandGroup make_resources_group(std::shared_ptr<ResourceTable> resources) {
    CommandGroup group("resources");
    group.add("close", answer_now([resources](const CommandCall& call) -> CommandResult {
                  const auto rid = u32_arg(call, "close", "rid");
                  if (!rid) {
                      return std::unexpected(rid.error());
                  }
                  if (!resources->close(*rid)) {
                      return std::unexpected("no resource has the id " + std::to_string(*rid));
                  }
                  return nlohmann::json(nullptr);
              }));
    return group;
}

} // namespace tolvarin
