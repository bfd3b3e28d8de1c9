/*
 * Builds the `path` command group with the separator page script. resolve_directory is handed to a
 * worker of the runner and reads the shared folder resolver. Every other path command is answered
 * at once.
 */
#include "commands/path/path_group.h"

#include "bridge/page_scripts.h"
#include "commands/path/path_commands.h"

namespace tolvarin {

CommandGroup make_path_group(std::shared_ptr<const FolderResolver> folders, TaskRunner runner) {
    CommandGroup group("path", path_page_script());
    group.add("resolve_directory",
              answer_in_background(std::move(runner), [folders](const CommandCall& call) {
                  // The lambda holds its own copy of the shared pointer, so the resolver lives as
                  // long as the handler does.
                  return path_resolve_directory(call, *folders);
              }));
    group.add("join", answer_now(path_join));
    group.add("resolve", answer_now(path_resolve));
    group.add("normalize", answer_now(path_normalize));
    group.add("dirname", answer_now(path_dirname));
    group.add("extname", answer_now(path_extname));
    group.add("basename", answer_now(path_basename));
    group.add("is_absolute", answer_now(path_is_absolute));
    return group;
}

} // namespace tolvarin
