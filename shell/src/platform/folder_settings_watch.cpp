#include "platform/folder_settings_watch.h"

#include "platform/background_work.h"
#include "platform/gtk/gobject_ptr.h"

#include <gio/gio.h>
#include <utility>

namespace tolvarin {
namespace {

struct Keeping {
    std::shared_ptr<KnownFolders> known;
    std::shared_ptr<const FolderResolver> folders;
};

void take_in_background(const std::shared_ptr<Keeping>& keeping) {
    run_in_background([keeping] { keeping->known->take(*keeping->folders); });
}

// Any change of the file, or of its being there, may move a folder: the folders are taken anew.
void on_settings_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
    take_in_background(*static_cast<std::shared_ptr<Keeping>*>(data));
}

void free_keeping(gpointer data, GClosure*) {
    std::unique_ptr<std::shared_ptr<Keeping>>(static_cast<std::shared_ptr<Keeping>*>(data));
}

} // namespace

void keep_folders_known(std::shared_ptr<KnownFolders> known, std::shared_ptr<const FolderResolver> folders) {
    auto keeping = std::make_shared<Keeping>(Keeping{std::move(known), std::move(folders)});
    run_in_background([keeping] {
        keeping->known->take(*keeping->folders);
        const auto settings = keeping->folders->settings_file();
        if (!settings) {
            return;
        }
        // Watching the file looks its folder up, so the watch is set here too. A worker has no loop of its
        // own: the watch tells of changes on the main loop.
        const auto file = GObjectPtr<GFile>::adopt(g_file_new_for_path(settings->c_str()));
        GFileMonitor* monitor = g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
        if (monitor == nullptr) {
            return;
        }
        // Watched for the whole run: the monitor's reference is never given back.
        g_signal_connect_data(monitor, "changed", G_CALLBACK(on_settings_changed),
                              std::make_unique<std::shared_ptr<Keeping>>(keeping).release(), free_keeping,
                              GConnectFlags{});
    });
}

} // namespace tolvarin
