#include "platform/background_work.h"

#include <gio/gio.h>
#include <memory>
#include <utility>

namespace tolvarin {
namespace {

using Work = std::function<void()>;

void free_work(gpointer data) {
    std::unique_ptr<Work>(static_cast<Work*>(data));
}

void run_work(GTask* task, gpointer, gpointer data, GCancellable*) {
    {
        // The work, and what it holds, goes here on the worker: the task itself is let go on the main loop,
        // and what a work holds last may be a file whose closing or removal waits on the disk.
        Work work = std::exchange(*static_cast<Work*>(data), Work{});
        work();
    }
    g_task_return_boolean(task, TRUE);
}

} // namespace

void run_in_background(std::function<void()> work) {
    GTask* task = g_task_new(nullptr, nullptr, nullptr, nullptr);
    g_task_set_task_data(task, std::make_unique<Work>(std::move(work)).release(), free_work);
    g_task_run_in_thread(task, run_work);
    g_object_unref(task);
}

} // namespace tolvarin
