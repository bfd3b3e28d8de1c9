/*
 * Holds the context and the launch values and hands them to dispatch and to web views.
 * dispatch_targets bundles the key, the access list, the group store and the application command
 * handler. page_scripts passes the bridge script, both labels and the store's current group
 * scripts to render_page_scripts. Both methods dereference groups_, so the manager must be given a
 * non-null store.
 */
#include "app/application_manager.h"

#include "bridge/page_scripts.h"

#include <utility>

namespace tolvarin {

ApplicationManager::ApplicationManager(ApplicationContext context, std::string invocation_key,
                                       std::string bridge_script, std::unique_ptr<CommandGroupStore> groups,
                                       ApplicationCommandHandler application_commands)
    : context_(std::move(context)), invocation_key_(std::move(invocation_key)),
      bridge_script_(std::move(bridge_script)), groups_(std::move(groups)),
      application_commands_(std::move(application_commands)) {}

DispatchTargets ApplicationManager::dispatch_targets() const {
    return DispatchTargets{
        .invocation_key = invocation_key_,
        .access_list = context_.access_list,
        .groups = *groups_,
        .application_commands = application_commands_,
    };
}

std::vector<std::string> ApplicationManager::page_scripts(const std::string& window_label,
                                                          const std::string& webview_label) const {
    return render_page_scripts(bridge_script_, window_label, webview_label, groups_->page_scripts());
}

} // namespace tolvarin
