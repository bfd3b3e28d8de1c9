/*
 * Builds the `opener` group with its page script and runs both commands on workers of `runner`,
 * because the desktop calls block.
 */
#include "commands/opener/opener_group.h"

#include "acl/command_scopes.h"
#include "bridge/page_scripts.h"
#include "commands/opener/open_url.h"
#include "commands/opener/reveal_item_in_dir.h"

namespace tolvarin {

CommandGroup make_opener_group(TaskRunner runner, std::shared_ptr<DesktopServices> desktop) {
    CommandGroup group("opener", opener_page_script());
    // Each command keeps its own copy of the desktop pointer. The scope check reads the call's
    // scopes and is used only during this one call.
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

} // namespace tolvarin
