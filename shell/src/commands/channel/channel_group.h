#pragma once

#include "bridge/channel_store.h"
#include "bridge/command_group.h"

#include <memory>

namespace tolvarin {

// The channel group: its fetch command hands a page the stored answer named by the channel id header, once.
CommandGroup make_channel_group(std::shared_ptr<ChannelStore> channel);

} // namespace tolvarin
