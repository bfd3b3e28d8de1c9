#include "app/application_manager.h"

#include <utility>

namespace tolvarin {

ApplicationManager::ApplicationManager(ApplicationContext context, std::string invocation_key,
                                       std::vector<std::string> page_scripts)
    : context_(std::move(context)), invocation_key_(std::move(invocation_key)),
      page_scripts_(std::move(page_scripts)) {}

} // namespace tolvarin
