#include "commands/local_command_groups.h"

#include "acl/command_scopes.h"
#include "commands/fs/file_body_sink.h"
#include "commands/fs/write_file.h"
#include "commands/path/folder_variables.h"

namespace tolvarin {

CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders,
                           std::shared_ptr<const KnownFolders> known) {
    if (!known) {
        auto taken = std::make_shared<KnownFolders>();
        runner([taken, folders] { taken->take(*folders); });
        known = std::move(taken);
    }
    CommandGroup group("fs");
    auto names = std::make_shared<PendingNames>();
    group.add("write_file", answer_in_background(runner, [folders, names](const CommandCall& call) {
                  const FolderVariables variables = folder_variables(*folders);
                  return fs_write_file(
                      call, *folders,
                      [&](const std::string& path) { return is_path_allowed(call.scopes, path, variables); },
                      names);
              }));
    // A body bound outside the scope is refused before any of it is read. The admission runs on the main
    // thread, so it looks at no file: the path is judged as written, against the folders as last taken, both
    // as named and with their links followed (Downloads may itself be a link). Until they are first taken,
    // every body is let through to the write's own checks.
    group.add_body_admission("write_file",
                             [known](const CommandCall& call) -> std::expected<void, std::string> {
                                 const auto taken = known->latest();
                                 if (!taken) {
                                     return {};
                                 }
                                 return admit_file_body(
                                     call, [&taken](BaseFolder folder) { return taken->resolve(folder); },
                                     [&](const std::string& path) {
                                         return is_path_allowed(call.scopes, path, taken->given) ||
                                                is_path_allowed(call.scopes, path, taken->real);
                                     });
                             });
    group.add_body_sink("write_file", [folders, runner, names](const CommandCall& call, std::uint64_t) {
        // The folders are looked at where the check runs: on a worker thread.
        return open_file_body_sink(
            call, folders,
            [folders, scopes = call.scopes](const std::string& path) {
                return is_path_allowed(scopes, path, folder_variables(*folders));
            },
            runner, names);
    });
    group.add_end_step([names] { names->end(); });
    return group;
}

} // namespace tolvarin
