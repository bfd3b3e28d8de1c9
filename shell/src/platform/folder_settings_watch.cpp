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

// Each folder is looked at on a thread of its own (KnownFolders::begin_take); the worker only starts them.
void take_in_background(const std::shared_ptr<Keeping>& keeping) {
    run_in_background([keeping] { keeping->known->begin_take(keeping->folders); });
}

// Any change of the file, or of its being there, may move a folder: the folders are taken anew.
void on_settings_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
    take_in_background(*static_cast<std::shared_ptr<Keeping>*>(data));
}

void free_keeping(gpointer data, GClosure*) {
    std::unique_ptr<std::shared_ptr<Keeping>>(static_cast<std::shared_ptr<Keeping>*>(data));
}

// Watching the file looks its folder up, so it is set on a worker too. A worker has no loop of its own: the
// watch tells of changes on the main loop.
void watch_settings(const std::shared_ptr<Keeping>& keeping) {
    const auto settings = keeping->folders->settings_file();
    if (!settings) {
        return;
    }
    const auto file = GObjectPtr<GFile>::adopt(g_file_new_for_path(settings->c_str()));
    GFileMonitor* monitor = g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    if (monitor == nullptr) {
        return;
    }
    // Watched for the whole run: the monitor's reference is never given back.
    g_signal_connect_data(monitor, "changed", G_CALLBACK(on_settings_changed),
                          std::make_unique<std::shared_ptr<Keeping>>(keeping).release(), free_keeping,
                          GConnectFlags{});
}

} // namespace

void keep_folders_known(std::shared_ptr<KnownFolders> known, std::shared_ptr<const FolderResolver> folders) {
    auto keeping = std::make_shared<Keeping>(Keeping{std::move(known), std::move(folders)});
    run_in_background([keeping] {
        // The watch is in place before the folders are first taken: a change made after the take had read the
        // settings would otherwise go unseen for the whole run.
        watch_settings(keeping);
        keeping->known->begin_take(keeping->folders);
    });
}

} // namespace tolvarin
