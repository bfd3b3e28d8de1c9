#include "commands/local_command_groups.h"

#include "acl/command_scopes.h"
#include "commands/fs/write_file.h"
#include "commands/path/folder_variables.h"

namespace tolvarin {

CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders) {
    CommandGroup group("fs");
    group.add("write_file", answer_in_background(runner, [folders](const CommandCall& call) {
                  const FolderVariables variables = folder_variables(*folders);
                  return fs_write_file(call, *folders, [&](const std::string& path) {
                      return is_path_allowed(call.scopes, path, variables);
                  });
              }));
    group.add_body_sink("write_file", [folders, runner](const CommandCall& call, std::uint64_t) {
        const FolderVariables variables = folder_variables(*folders);
        return open_file_body_sink(
            call, *folders,
            [&](const std::string& path) { return is_path_allowed(call.scopes, path, variables); }, runner);
    });
    return group;
}

} // namespace tolvarin
