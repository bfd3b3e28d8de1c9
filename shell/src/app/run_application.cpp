#include "app/run_application.h"

#include "app/application_manager.h"
#include "app/context_thread.h"
#include "app/fatal_stop.h"
#include "app/file_scheme.h"
#include "app/invocation_key.h"
#include "platform/event_loop.h"
#include "platform/main_window.h"

#include <cstdlib>
#include <vector>

namespace tolvarin {
namespace {

[[noreturn]] void run_failed(const std::string& error) {
    fatal_stop("running the application failed: " + error);
}

// Opens every window whose settings ask to be created at start, in configuration order. The loop ends, with
// exit code 0, when the last of them is gone.
std::vector<MainWindow> open_windows(const ApplicationManager& manager, EventLoop& loop, int& open_count) {
    std::vector<MainWindow> windows;
    for (const WindowSettings& settings : manager.configuration().windows) {
        if (!settings.create) {
            continue;
        }
        WebViewSetup setup{
            .profile_name = manager.configuration().identifier,
            .start_uri = window_start_uri(settings),
            .schemes = {make_file_scheme(manager.files())},
            .document_start_scripts = manager.page_scripts(),
            .message_handlers = {},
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
        windows.push_back(std::move(*window));
    }
    return windows;
}

} // namespace

void run_application(const EmbeddedFiles& files) {
    auto invocation_key = make_invocation_key();
    if (!invocation_key) {
        run_failed(invocation_key.error());
    }

    ApplicationContext context = run_context_thread(files);
    // Lives until the process ends: run_application never returns, and the process ends without tearing
    // anything down, so everything the loop's callbacks borrow from here stays valid.
    ApplicationManager manager(std::move(context), std::move(*invocation_key), {});

    auto loop = EventLoop::create(manager.package().short_name, manager.configuration().product_name);
    if (!loop) {
        run_failed(loop.error());
    }
    int open_count = 0;
    std::vector<MainWindow> windows;
    const int exit_code = loop->run([&] { windows = open_windows(manager, *loop, open_count); });
    std::_Exit(exit_code);
}

} // namespace tolvarin
