/*
 * Opens the GTK top-level window with its WebKit web view and joins page scripts to the shell.
 * open builds one State holding the web context, user content manager, message channels, web view,
 * window and layout, and every GTK signal handler gets that State, or a channel it owns, as its
 * data pointer; the destructor ends those connections before the State goes. Messages posted by
 * the page reach ScriptMessageHandler or ScriptReplyHandler callbacks on the main thread, while
 * replies may be settled from any thread and are carried back to it. When the page's web process
 * ends unasked, each scheme is told its page left and the start page is loaded again after a paced
 * wait.
 */
#include "platform/main_window.h"

#include "platform/event_loop.h"
#include "platform/gtk/automation.h"
#include "platform/gtk/committed_page.h"
#include "platform/gtk/engine_downloads.h"
#include "platform/gtk/main_window_state.h"
#include "platform/gtk/pixbuf_image.h"
#include "platform/gtk/web_context.h"

#include <climits>

namespace tolvarin {
namespace {

// Runs on the window's "destroy" signal. Setting destroyed first stops the State destructor from
// destroying the widget a second time.
void on_window_destroyed(GtkWidget*, gpointer data) {
    auto* state = static_cast<MainWindow::State*>(data);
    state->destroyed = true;
    if (state->on_closed) {
        state->on_closed();
    }
}

// The page asked to close (window.close(), or an automation session closing its browsing context).
void on_web_view_close(WebKitWebView*, gpointer window) {
    // The window is connected with g_signal_connect_object, so this handler stops once the window
    // is finalized.
    gtk_widget_destroy(GTK_WIDGET(window));
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* channel = static_cast<MessageChannel*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // A text is taken as it is: writing it out as JSON and reading that back would go over it twice more.
    GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
    // A value with no text form is passed on as the text "null", so on_message never gets a null
    // pointer.
    channel->handler.on_message(text.get() != nullptr ? text.get() : "null",
                                committed_page(channel->window->web_view.get()));
}

// A list longer than a call with this many headers is no call; reading it would only hold up the main thread.
constexpr gint32 max_reply_texts = 5 + 2 * 256;

// The posted value's texts, when it is a list of texts.
std::vector<std::string> posted_texts(JSCValue* value) {
    // Gives no texts for anything but an array whose length is in range and whose elements are all
    // strings.
    std::vector<std::string> texts;
    if (!jsc_value_is_array(value)) {
        return texts;
    }
    const auto length = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(value, "length"));
    const gint32 count = jsc_value_to_int32(length.get());
    // With max_reply_texts at 5 + 2 * 256 = 517, a list of 517 texts is read and one of 518 gives
    // none; a negative count also gives none.
    if (count < 0 || count > max_reply_texts) {
        return texts;
    }
    texts.reserve(static_cast<std::size_t>(count));
    for (gint32 i = 0; i < count; ++i) {
        const auto element =
            GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
        // One non-text element voids the whole list rather than leaving a gap, so the handler sees
        // every text or none.
        if (!jsc_value_is_string(element.get())) {
            return {};
        }
        GCharPtr text(jsc_value_to_string(element.get()));
        // A null conversion becomes an empty text, which keeps each later text at its own index.
        texts.emplace_back(text.get() != nullptr ? text.get() : "");
    }
    return texts;
}

// A reply between the message's arrival and its answer. The last reference may be dropped on a worker
// thread; WebKit's objects are released on the main thread only.
class PendingReply {
  public:
    // Takes its own reference on the reply and on the JavaScript context, so both stay valid while
    // the answer is worked out elsewhere.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(GObjectPtr<JSCContext>::retain(context)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    // Off the main thread the unref is posted instead, and the context is moved into that task so
    // its reference is also released on the main thread.
    ~PendingReply() {
        if (is_main_thread()) {
            webkit_script_message_reply_unref(reply_);
            return;
        }
        post_to_main_thread(
            [reply = reply_, context = std::move(context_)] { webkit_script_message_reply_unref(reply); });
    }

    // Must run on the main thread, which settle ensures. The string is built in the reply's own
    // context from the text's bytes and length.
    void send(const std::string& text) {
        GBytes* bytes = g_bytes_new(text.data(), text.size());
        const auto value =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_string_from_bytes(context_.get(), bytes));
        g_bytes_unref(bytes);
        webkit_script_message_reply_return_value(reply_, value.get());
    }

  private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
};

// Returning TRUE tells WebKit the reply is answered later, through the PendingReply the settle
// function keeps alive.
gboolean on_script_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer data) {
    auto* channel = static_cast<ReplyChannel*>(data);
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    // Every copy of settle shares one PendingReply. If the handler drops all copies without
    // calling, the reply is unreferenced unanswered, and the page's promise resolves with
    // undefined.
    MessageReply settle = [pending](std::string text) {
        if (is_main_thread()) {
            pending->send(text);
            return;
        }
        // Off the main thread, the text is moved into a task that sends it on the main thread.
        post_to_main_thread([pending, text = std::move(text)] { pending->send(text); });
    };
    channel->handler.on_message(posted_texts(value), committed_page(channel->window->web_view.get()),
                                std::move(settle));
    return TRUE;
}

GObjectPtr<WebKitSettings> web_view_settings(const WindowSettings& settings) {
    auto web_settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_enable_javascript(web_settings.get(), !settings.javascript_disabled);
    // Developer extras stay off unless the settings turn devtools on.
    webkit_settings_set_enable_developer_extras(web_settings.get(), settings.devtools.value_or(false));
    if (settings.user_agent) {
        webkit_settings_set_user_agent(web_settings.get(), settings.user_agent->c_str());
    }
    // Zoom keys stay off: the web view binds none of its own and the shell adds none.
    return web_settings;
}

void set_icon(GtkWindow* window, const RgbaImage& icon) {
    if (auto pixbuf = pixbuf_from_rgba(icon)) {
        gtk_window_set_icon(window, pixbuf.get());
    }
}

// Rounds half up, for example 799.5 to 800 and 799.4 to 799; below zero the cast truncates toward
// zero, so -1.7 becomes -1.
int logical(double value) {
    return static_cast<int>(value + 0.5);
}

void shape_window(GtkWindow* window, const WindowSettings& settings) {
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, logical(settings.width), logical(settings.height));
    gtk_window_set_position(window, settings.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    // The window is moved only when both coordinates are given; one alone is ignored.
    if (settings.x && settings.y) {
        gtk_window_move(window, logical(*settings.x), logical(*settings.y));
    }
    GdkGeometry limits{};
    int hints = 0;
    if (settings.min_width || settings.min_height) {
        // A minimum given for one side only leaves the other side's minimum at 0.
        limits.min_width = logical(settings.min_width.value_or(0));
        limits.min_height = logical(settings.min_height.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_width || settings.max_height) {
        // A maximum given for one side only leaves the other side unlimited: max_width 800 alone
        // gives 800 by INT_MAX.
        limits.max_width = settings.max_width ? logical(*settings.max_width) : INT_MAX;
        limits.max_height = settings.max_height ? logical(*settings.max_height) : INT_MAX;
        hints |= GDK_HINT_MAX_SIZE;
    }
    // Geometry hints are set only when some limit was given, so a window with none keeps GTK's
    // defaults.
    if (hints != 0) {
        gtk_window_set_geometry_hints(window, nullptr, &limits, static_cast<GdkWindowHints>(hints));
    }
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_accept_focus(window, settings.focusable);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    if (settings.visible_on_all_workspaces) {
        gtk_window_stick(window);
    }
    if (settings.maximized) {
        gtk_window_maximize(window);
    }
    if (settings.fullscreen) {
        gtk_window_fullscreen(window);
    }
}

} // namespace

// Removes a pending restart first, so start_page_again can never run on a freed State.
// Disconnecting the window's handlers before destroying it keeps on_window_destroyed, and so
// on_closed, from running while the State is torn down.
MainWindow::State::~State() {
    if (restart_source != 0) {
        g_source_remove(restart_source);
    }
    if (web_view) {
        g_signal_handlers_disconnect_by_data(web_view.get(), this);
    }
    if (window && !destroyed) {
        g_signal_handlers_disconnect_by_data(window.get(), this);
        gtk_widget_destroy(window.get());
    }
}

namespace {

// Fires on every committed load, so each scheme hears whenever a new page replaces the one it
// served.
void run_page_left(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        (*static_cast<std::function<void()>*>(data))();
    }
}

// The destroy notify of the connection: it runs the report one last time as the view and its
// handler go, then frees the heap copy.
void free_page_left(gpointer data, GClosure*) {
    auto page_left = std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
    (*page_left)();
}

// Tells each scheme when the page it served goes: another page is committed, or the view itself goes.
void report_pages_left(WebKitWebView* view, std::vector<std::function<void()>> reports) {
    // Each report gets its own heap copy, owned by its connection and freed by free_page_left.
    for (std::function<void()>& report : reports) {
        g_signal_connect_data(view, "load-changed", G_CALLBACK(run_page_left),
                              std::make_unique<std::function<void()>>(std::move(report)).release(),
                              free_page_left, GConnectFlags{});
    }
}

// Clears restart_source before anything else, so a later termination can schedule a new restart.
// Once the window is destroyed, nothing is loaded.
gboolean start_page_again(gpointer data) {
    auto* state = static_cast<MainWindow::State*>(data);
    state->restart_source = 0;
    if (state->destroyed) {
        return G_SOURCE_REMOVE;
    }
    webkit_web_view_load_uri(state->web_view.get(), state->start_uri.c_str());
    return G_SOURCE_REMOVE;
}

// The page's web process ended without being asked to (it crashed, or the system ended it for its memory):
// the window would keep its last picture and take no input for the rest of the run. The page is gone, as if
// another had replaced it; the start page is loaded again in a new process, as at start, so a signed-in user
// finds the session kept.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    // An ending asked for through the API is no crash and starts nothing.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    auto* state = static_cast<MainWindow::State*>(data);
    // The schemes are told of every ending, even one that comes while a restart is already
    // waiting.
    for (const auto& report : state->page_left_reports) {
        report();
    }
    // At most one restart waits at a time; a second ending before it fires only reports the page
    // left.
    if (state->restart_source != 0) {
        return;
    }
    const auto wait = state->restarts.wait_after_end(RestartPacing::Clock::now());
    // g_timeout_add reads the count as milliseconds, and State is its data, which is why the
    // destructor removes this source.
    state->restart_source = g_timeout_add(static_cast<guint>(wait.count()), start_page_again, state);
}

} // namespace

std::expected<MainWindow, std::string> MainWindow::open(const WindowSettings& settings,
                                                        const std::optional<RgbaImage>& icon,
                                                        WebViewSetup setup, std::function<void()> on_closed) {
    auto state = std::make_unique<State>();
    std::vector<std::function<void()>> page_left_reports;
    // Each on_page_left is kept twice: once for the load-changed connections and once in State for
    // process endings, because the schemes themselves are moved into the web context next.
    for (const UriScheme& scheme : setup.schemes) {
        if (scheme.on_page_left) {
            page_left_reports.push_back(scheme.on_page_left);
            state->page_left_reports.push_back(scheme.on_page_left);
        }
    }
    state->context = create_web_context(setup.profile_name, settings.incognito, std::move(setup.schemes));

    state->content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    // Each script goes only to the top frame at document start. The manager keeps its own
    // reference, so the local one is dropped right after.
    for (const std::string& source : setup.document_start_scripts) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(state->content.get(), script);
        webkit_user_script_unref(script);
    }
    // The channel is connected by its name's signal detail, then its name is registered; a failed
    // registration ends open with an error. A channel kept in State lives as long as the
    // connection that points to it.
    for (ScriptMessageHandler& handler : setup.message_handlers) {
        auto channel = std::make_unique<MessageChannel>(MessageChannel{std::move(handler), state.get()});
        const std::string signal = "script-message-received::" + channel->handler.name;
        g_signal_connect(state->content.get(), signal.c_str(), G_CALLBACK(on_script_message), channel.get());
        if (!webkit_user_content_manager_register_script_message_handler(state->content.get(),
                                                                         channel->handler.name.c_str())) {
            return std::unexpected("cannot register the script message handler " + channel->handler.name);
        }
        state->channels.push_back(std::move(channel));
    }
    for (ScriptReplyHandler& handler : setup.reply_handlers) {
        auto channel = std::make_unique<ReplyChannel>(ReplyChannel{std::move(handler), state.get()});
        const std::string signal = "script-message-with-reply-received::" + channel->handler.name;
        g_signal_connect(state->content.get(), signal.c_str(), G_CALLBACK(on_script_message_with_reply),
                         channel.get());
        // A null world name registers the handler in the default script world, where the page's
        // own scripts run.
        if (!webkit_user_content_manager_register_script_message_handler_with_reply(
                state->content.get(), channel->handler.name.c_str(), nullptr)) {
            return std::unexpected("cannot register the script message handler " + channel->handler.name);
        }
        state->reply_channels.push_back(std::move(channel));
    }

#if TOLVARIN_AUTOMATION
    constexpr gboolean controlled_by_automation = TRUE;
#else
    constexpr gboolean controlled_by_automation = FALSE;
#endif
    // Context, content manager, settings and the automation flag are set at construction. The
    // settings object is a temporary, so the web view keeps its own reference to it.
    state->web_view = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state->context.get(), "user-content-manager",
                     state->content.get(), "settings", web_view_settings(settings).get(),
                     "is-controlled-by-automation", controlled_by_automation, nullptr)));

    // GTK owns a new top-level window; retain gives State a reference of its own, which the
    // destructor's gtk_widget_destroy ends with.
    state->window = GObjectPtr<GtkWidget>::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWindow* window = GTK_WINDOW(state->window.get());
    shape_window(window, settings);
    if (icon) {
        set_icon(window, *icon);
    }
    // A vertical box, so that a page's menu bar can sit above the web view.
    state->layout = GObjectPtr<GtkWidget>::adopt(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    // Packed at the end with expand and fill, the view takes all space below anything later packed
    // at the box's start.
    gtk_box_pack_end(GTK_BOX(state->layout.get()), GTK_WIDGET(state->web_view.get()), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), state->layout.get());
    state->on_closed = std::move(on_closed);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), state.get());
    g_signal_connect_object(state->web_view.get(), "close", G_CALLBACK(on_web_view_close), window,
                            GConnectFlags{});
    // Committed-page tracking is set up before the first load, so the first page's address is
    // already known to message handlers.
    track_committed_page(state->web_view.get());
    refuse_engine_downloads(state->context.get(), state->web_view.get());
    report_pages_left(state->web_view.get(), std::move(page_left_reports));
    // Kept for reloading the start page after the web process ends.
    state->start_uri = setup.start_uri;
    g_signal_connect(state->web_view.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     state.get());

#if TOLVARIN_AUTOMATION
    allow_automation(state->context.get(), state->web_view.get());
    close_after_first_load_if_asked(state->web_view.get(), state->window.get());
#endif

    // Loading starts before the window is shown, and it also starts when the window stays hidden.
    webkit_web_view_load_uri(state->web_view.get(), setup.start_uri.c_str());
    if (settings.visible) {
        gtk_widget_show_all(state->window.get());
        // Focus is asked for only when the window is shown; a hidden window is never presented.
        if (settings.focus) {
            gtk_window_present(window);
            gtk_widget_grab_focus(GTK_WIDGET(state->web_view.get()));
        }
    }
    return MainWindow(std::move(state));
}

MainWindow::MainWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
MainWindow::MainWindow(MainWindow&&) noexcept = default;
MainWindow& MainWindow::operator=(MainWindow&&) noexcept = default;
MainWindow::~MainWindow() = default;

void MainWindow::evaluate_script(const std::string& script) {
    // The script's length is passed along with its text; no cancellable or callback is given, so
    // nothing of its outcome comes back.
    webkit_web_view_evaluate_javascript(state_->web_view.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

std::string MainWindow::title() const {
    const char* title = gtk_window_get_title(GTK_WINDOW(state_->window.get()));
    // A window without a title gives an empty text.
    return title != nullptr ? title : "";
}

WindowSize MainWindow::inner_size() const {
    WindowSize size;
    // gtk_window_get_size writes the width and height straight into the returned struct.
    gtk_window_get_size(GTK_WINDOW(state_->window.get()), &size.width, &size.height);
    return size;
}

int MainWindow::scale_factor() const {
    return gtk_widget_get_scale_factor(state_->window.get());
}

bool MainWindow::is_focused() const {
    return gtk_window_is_active(GTK_WINDOW(state_->window.get())) != FALSE;
}

bool MainWindow::is_visible() const {
    return gtk_widget_get_visible(state_->window.get()) != FALSE;
}

bool MainWindow::is_maximized() const {
    return gtk_window_is_maximized(GTK_WINDOW(state_->window.get())) != FALSE;
}

std::string MainWindow::page_uri() const {
    const char* uri = webkit_web_view_get_uri(state_->web_view.get());
    // A view that has no address yet gives an empty text.
    return uri != nullptr ? uri : "";
}

} // namespace tolvarin
