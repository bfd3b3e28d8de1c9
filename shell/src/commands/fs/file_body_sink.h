#pragma once

#include "bridge/command_call.h"
#include "bridge/command_group.h"
#include "commands/fs/write_target.h"

#include <memory>

namespace tolvarin {

// A sink that writes a large body of a call that replaces the whole file into a pending file beside the
// target as its parts arrive. The folder and target checks of fs_write_file and the opening of that file run
// on `runner`, as do the writes, so the caller's thread touches no file; a call whose target fails those
// checks, or whose folder takes no new file, has its parts kept until fs_write_file, given the sunk body,
// writes or refuses it as a whole body. Nothing for a call that does not replace a whole file
// or whose headers are refused: its body is then kept and written as usual. `in_scope` is asked on `runner`.
// The passing name of its pending file, if it has one, is recorded in `names`.
std::shared_ptr<BodySink> open_file_body_sink(const CommandCall& call,
                                              std::shared_ptr<const FolderResolver> folders,
                                              PathScopeCheck in_scope, TaskRunner runner,
                                              std::shared_ptr<PendingNames> names);

// Puts a body that went to a sink of open_file_body_sink in the target's place, once all its parts are
// written (it waits for them): runs on a worker thread. Refuses a body from any other sink.
CommandResult finish_file_body(BodySink& sink, const Target& target);

} // namespace tolvarin
