#include "commands/local_command_groups.h"

#include "acl/command_scopes.h"
#include "bridge/page_scripts.h"
#include "commands/fs/file_body_sink.h"
#include "commands/fs/write_file.h"
#include "commands/opener/open_url.h"
#include "commands/opener/reveal_item_in_dir.h"
#include "commands/path/folder_variables.h"
#include "commands/path/path_commands.h"

namespace tolvarin {

CommandGroup make_opener_group(TaskRunner runner, std::shared_ptr<DesktopServices> desktop) {
    CommandGroup group("opener", opener_page_script());
    group.add("open_url", answer_in_background(runner, [desktop](const CommandCall& call) {
                  return opener_open_url(
                      call, [&call](std::string_view url) { return is_url_allowed(call.scopes, url); },
                      *desktop);
              }));
    group.add("reveal_item_in_dir", answer_in_background(runner, [desktop](const CommandCall& call) {
                  return opener_reveal_item_in_dir(call, *desktop);
              }));
    return group;
}

CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders) {
    CommandGroup group("fs");
    group.add("write_file", answer_in_background(runner, [folders](const CommandCall& call) {
                  const FolderVariables variables = folder_variables(*folders);
                  return fs_write_file(call, *folders, [&](const std::string& path) {
                      return is_path_allowed(call.scopes, path, variables);
                  });
              }));
    // A body bound outside the scope is refused before any of it is kept. Its path is judged as written,
    // against the folders both as named and with their links followed (Downloads may itself be a link).
    group.add_body_admission("write_file", [folders](const CommandCall& call) {
        return admits_file_body(call, *folders, [&](const std::string& path) {
            return is_path_allowed(call.scopes, path, given_folder_variables(*folders)) ||
                   is_path_allowed(call.scopes, path, folder_variables(*folders));
        });
    });
    group.add_body_sink("write_file", [folders, runner](const CommandCall& call, std::uint64_t) {
        // The folders are looked at where the check runs: on a worker thread.
        return open_file_body_sink(
            call, folders,
            [folders, scopes = call.scopes](const std::string& path) {
                return is_path_allowed(scopes, path, folder_variables(*folders));
            },
            runner);
    });
    return group;
}

CommandGroup make_path_group(std::shared_ptr<const FolderResolver> folders) {
    CommandGroup group("path", path_page_script());
    group.add("resolve_directory", answer_now([folders](const CommandCall& call) {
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
