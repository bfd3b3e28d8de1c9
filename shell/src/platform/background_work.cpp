#include "platform/background_work.h"

#include <gio/gio.h>
#include <memory>

namespace tolvarin {
namespace {

using Work = std::function<void()>;

void free_work(gpointer data) {
    std::unique_ptr<Work>(static_cast<Work*>(data));
}

void run_work(GTask* task, gpointer, gpointer data, GCancellable*) {
    (*static_cast<Work*>(data))();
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
