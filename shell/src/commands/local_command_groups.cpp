#include "commands/local_command_groups.h"

#include "acl/command_scopes.h"
#include "commands/fs/file_body_sink.h"
#include "commands/fs/write_file.h"
#include "commands/path/folder_variables.h"

#include <algorithm>

namespace tolvarin {

namespace {

// The call's scope check, with the folders its patterns name resolved and their links followed; no other
// folder is looked at. Runs on a worker: following a link looks at the folder.
PathScopeCheck scope_check(const CommandScopes& scopes, const FolderResolver& folders) {
    return [scopes, variables = folder_variables(scopes, [&folders](BaseFolder folder) {
                        return folders.resolve(folder);
                    })](const std::string& path) { return is_path_allowed(scopes, path, variables); };
}

} // namespace

CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders,
                           std::shared_ptr<const KnownFolders> known) {
    if (!known) {
        auto taken = std::make_shared<KnownFolders>();
        runner([taken, folders] { taken->take(*folders); });
        known = std::move(taken);
    }
    CommandGroup group("fs");
    auto names = std::make_shared<PendingNames>();
    group.add("write_file", [runner, folders, names](CommandCall call, Responder respond) {
        // The calling page is taken as the call reaches the group, on the thread that took it from the page.
        const auto writes = names->for_page(call.webview_label);
        answer_in_background(runner, [folders, writes](const CommandCall& asked) {
            return fs_write_file(asked, *folders, scope_check(asked.scopes, *folders), writes);
        })(std::move(call), std::move(respond));
    });
    // A body bound outside the scope is refused before any of it is read. The admission runs on the main
    // thread, so it looks at no file: the path is judged as written, against the folders as last looked at,
    // both as named and with their links followed (Downloads may itself be a link). Until every folder the
    // call names has been looked at, its body is let through to the write's own checks.
    group.add_body_admission(
        "write_file", [known](const CommandCall& call) -> std::expected<void, std::string> {
            const auto taken = known->latest();
            if (!taken) {
                return {};
            }
            const auto unknown = [&taken](BaseFolder folder) { return !taken->knows(folder); };
            if (std::ranges::any_of(folders_named_by(call.scopes), unknown)) {
                return {};
            }
            const auto given =
                scope_variables(call.scopes, [&taken](BaseFolder f) { return taken->given(f); });
            const auto real = scope_variables(call.scopes, [&taken](BaseFolder f) { return taken->real(f); });
            bool base_unknown = false;
            auto admitted = admit_file_body(
                call,
                [&](BaseFolder folder) {
                    base_unknown = base_unknown || unknown(folder);
                    return taken->resolve(folder);
                },
                [&](const std::string& path) {
                    return is_path_allowed(call.scopes, path, given) ||
                           is_path_allowed(call.scopes, path, real);
                });
            if (base_unknown) {
                return {};
            }
            return admitted;
        });
    group.add_body_sink("write_file", [folders, runner, names](const CommandCall& call, std::uint64_t) {
        // The folders are looked at where the check runs: on a worker thread.
        return open_file_body_sink(
            call, folders,
            [folders, scopes = call.scopes](const std::string& path) {
                return scope_check(scopes, *folders)(path);
            },
            runner, names->for_page(call.webview_label));
    });
    group.add_page_left_step([names](const std::string& webview) { names->leave_page(webview); });
    group.add_end_step([names] { names->end(); });
    return group;
}

} // namespace tolvarin
