#include "run_application.h"

#include "app/application_manager.h"
#include "app/context_thread.h"
#include "app/fatal_stop.h"
#include "app/invocation_key.h"
#include "app/run_within.h"
#include "bridge/page_scripts.h"
#include "commands/application_command.h"
#include "commands/shell_groups.h"
#include "file_scheme.h"
#include "platform/background_work.h"
#include "platform/command_bridge.h"
#include "platform/default_window_icon.h"
#include "platform/event_loop.h"
#include "platform/folder_settings_watch.h"
#include "platform/pixbuf_image_codec.h"
#include "platform/shell_menus.h"
#include "platform/shell_windows.h"

#include <chrono>
#include <memory>

namespace tolvarin {
namespace {

// How long the program's end waits for the command groups' end steps.
constexpr auto end_step_limit = std::chrono::seconds(2);

[[noreturn]] void run_failed(const std::string& error) {
    fatal_stop("running the application failed: " + error);
}

// Opens every window whose settings ask to be created at start, in configuration order, each web view with
// the private file scheme, both forms of the command bridge and the page scripts. The loop ends, with exit
// code 0, when the last of them is gone.
void open_windows(const ApplicationManager& manager, const CommandBridge& bridge, ShellWindows& windows,
                  EventLoop& loop, int& open_count) {
    for (const WindowSettings& settings : manager.configuration().windows) {
        if (!settings.create) {
            continue;
        }
        WebViewSetup setup{
            .profile_name = manager.configuration().identifier,
            .start_uri = window_start_uri(settings),
            .schemes = {make_file_scheme(manager.files()), make_ipc_scheme(bridge, settings.label)},
            .document_start_scripts = manager.page_scripts(settings.label, settings.label),
            .message_handlers = {make_ipc_message_handler(bridge, settings.label)},
            .reply_handlers = {make_ipc_reply_handler(bridge, settings.label)},
        };
        auto window =
            MainWindow::open(settings, manager.default_window_icon(), std::move(setup), [&loop, &open_count] {
                if (--open_count == 0) {
                    loop.quit(0);
                }
            });
        if (!window) {
            fatal_stop("Failed to setup app: " + window.error());
        }
        ++open_count;
        windows.add(settings.label, std::move(*window));
    }
}

} // namespace

void run_application(const EmbeddedFiles& files) {
    auto invocation_key = make_invocation_key();
    if (!invocation_key) {
        run_failed(invocation_key.error());
    }
    std::string bridge_script = render_bridge_script(*invocation_key);

    ApplicationContext context = run_context_thread(files, load_default_window_icon);
    // Lives until the process ends: run_application never returns, and the process ends without tearing
    // anything down, so everything the loop's callbacks borrow from here stays valid.
    ApplicationManager manager(std::move(context), std::move(*invocation_key), std::move(bridge_script),
                               std::make_unique<CommandGroupStore>(), handle_application_command);

    auto loop = EventLoop::create(manager.package().short_name, manager.configuration().product_name);
    if (!loop) {
        run_failed(loop.error());
    }

    ShellWindows windows;
    ShellMenus menus(windows);
    auto channel = std::make_shared<ChannelStore>();
    const auto folders = std::make_shared<const FolderResolver>(FolderResolver::for_this_process());
    const auto known_folders = std::make_shared<KnownFolders>();
    keep_folders_known(known_folders, folders);
    const ShellGroupHosts hosts{
        .builtin =
            {
                .windows = windows,
                .menus = menus,
                .images = make_image_codec(),
                .runner = run_in_background,
                .identity =
                    AppIdentity{
                        .name = manager.configuration().product_name,
                        .version = manager.configuration().version,
                        .identifier = manager.configuration().identifier,
                        .shell_version = to_string(manager.package().version),
                    },
            },
        .desktop = make_desktop_services(),
        .folders = folders,
        .known_folders = known_folders,
        .channel = channel,
    };
    if (auto registered = register_shell_groups(manager.groups(), hosts); !registered) {
        run_failed(registered.error());
    }

    const CommandBridge bridge{manager.dispatch_targets(), *channel, windows};
    int open_count = 0;
    loop->run([&] { open_windows(manager, bridge, windows, *loop, open_count); });
    // The window is closed or the process was asked to end: what the command groups must not leave behind
    // goes now, without waiting for the work still under way, which ends with the process. Taking it away may
    // wait on a disk that stands still, so it gets a thread of its own and a time limit; the program ends
    // when it is done or the time is up, whichever comes first.
    const bool ended_in_time = run_within(end_step_limit, [&manager] { manager.groups().end_all(); });
    loop->end_process(!ended_in_time);
}

} // namespace tolvarin
