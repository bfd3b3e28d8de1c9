#pragma once

#include "app/application_context.h"

#include <string>
#include <vector>

namespace tolvarin {

// The shell's one shared record for the whole run, built on the main thread once the context exists. What
// it holds never changes after start-up and is read from any thread without a lock, the access list
// included. The command-group store joins it behind a lock of its own, taken only while a call looks a
// group up, never while a command runs.
class ApplicationManager {
  public:
    ApplicationManager(ApplicationContext context, std::string invocation_key,
                       std::vector<std::string> page_scripts);

    const ShellConfiguration& configuration() const { return context_.configuration; }
    const PackageDetails& package() const { return context_.package; }
    const EmbeddedFiles& files() const { return context_.files; }
    const std::optional<RgbaImage>& default_window_icon() const { return context_.default_window_icon; }
    const PermissionCatalogue& permissions() const { return context_.permissions; }
    const ResolvedAccessList& access_list() const { return context_.access_list; }
    const std::string& invocation_key() const { return invocation_key_; }
    // The bridge's scripts, rendered with this launch's key, injected into every page before its own.
    const std::vector<std::string>& page_scripts() const { return page_scripts_; }

  private:
    ApplicationContext context_;
    std::string invocation_key_;
    std::vector<std::string> page_scripts_;
};

} // namespace tolvarin
