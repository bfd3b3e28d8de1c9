#pragma once

#include "app/application_context.h"
#include "bridge/command_group_store.h"
#include "bridge/dispatch.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvarin {

// The shell's one shared record for the whole run, built on the main thread once the context exists. What
// it holds never changes after start-up and is read from any thread without a lock, the access list
// included. The command-group store is the exception: it grows until the loop runs, behind a lock of its
// own that a call takes only while it looks a group up, never while a command runs.
class ApplicationManager {
  public:
    ApplicationManager(ApplicationContext context, std::string invocation_key, std::string bridge_script,
                       std::unique_ptr<CommandGroupStore> groups,
                       ApplicationCommandHandler application_commands);

    const ShellConfiguration& configuration() const { return context_.configuration; }
    const PackageDetails& package() const { return context_.package; }
    const EmbeddedFiles& files() const { return context_.files; }
    const std::optional<RgbaImage>& default_window_icon() const { return context_.default_window_icon; }
    const ResolvedAccessList& access_list() const { return context_.access_list; }
    const std::string& invocation_key() const { return invocation_key_; }
    CommandGroupStore& groups() const { return *groups_; }

    // What every call from a page is checked against and routed to.
    DispatchTargets dispatch_targets() const;

    // The scripts a web view injects into every page before the page's own: the bridge, rendered with this
    // launch's key, and the page scripts of the groups registered so far.
    std::vector<std::string> page_scripts(const std::string& window_label,
                                          const std::string& webview_label) const;

  private:
    ApplicationContext context_;
    std::string invocation_key_;
    std::string bridge_script_;
    std::unique_ptr<CommandGroupStore> groups_;
    ApplicationCommandHandler application_commands_;
};

} // namespace tolvarin
