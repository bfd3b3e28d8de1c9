#pragma once

#include "bridge/command_group.h"
#include "commands/resources/resource_table.h"

#include <memory>

namespace tolvarin {

// The `resources` group: close {rid} forgets a resource a page created (an image, a menu). Null, or a text
// for an id that names no resource.
CommandGroup make_resources_group(std::shared_ptr<ResourceTable> resources);

} // namespace tolvarin
