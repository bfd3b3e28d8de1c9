/*
 * Builds GTK menus from MenuNode trees and shows them either as context menus over a window or as
 * menu bars in each open window's layout. fill walks a node's items, and entry_widget makes one
 * GTK item per node, recursing into submenus. Each activatable item carries an EntryActivation,
 * which on_entry_activated uses to run either a desktop action or the page's MenuActivation.
 * ShellMenus keeps the application menu and the per-window menus. show_bars rebuilds every bar
 * from them, and menus_changed folds many change requests into one posted rebuild.
 */
#include "platform/shell_menus.h"

#include "platform/event_loop.h"
#include "platform/gtk/main_window_state.h"
#include "platform/gtk/menu_accelerator.h"
#include "platform/gtk/pixbuf_image.h"

#include <array>

namespace tolvarin {
namespace {

// Icons are scaled to this many pixels square, whatever size their source has.
constexpr int menu_icon_size = 16;

// What an activated entry needs; owned by the entry's signal connection.
struct EntryActivation {
    // Shared, so the node stays alive for as long as its entry's connection does.
    std::shared_ptr<MenuNode> entry;
    std::shared_ptr<const MenuActivation> on_activate;
    ShellWindows* windows;
    // The window is looked up again by label at activation, because it may have closed since the
    // menu was built.
    std::string window_label;
};

// Destroy notify of the activate connection: the temporary unique_ptr deletes the EntryActivation
// when GLib drops the closure.
void free_activation(gpointer data, GClosure*) {
    std::unique_ptr<EntryActivation>(static_cast<EntryActivation*>(data));
}

// Without a GdkWindow the window counts as not fullscreen, so it is made fullscreen.
void toggle_fullscreen(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0) {
        gtk_window_unfullscreen(window);
    } else {
        gtk_window_fullscreen(window);
    }
}

// The entries the desktop performs itself, in the window the menu belongs to.
void run_predefined(const EntryActivation& activation) {
    // Predefined names that map to WebKit editing commands, which run on the owner window's web
    // view.
    static constexpr std::array<std::pair<std::string_view, const char*>, 6> editing{{
        {"copy", WEBKIT_EDITING_COMMAND_COPY},
        {"cut", WEBKIT_EDITING_COMMAND_CUT},
        {"paste", WEBKIT_EDITING_COMMAND_PASTE},
        {"select_all", WEBKIT_EDITING_COMMAND_SELECT_ALL},
        {"undo", WEBKIT_EDITING_COMMAND_UNDO},
        {"redo", WEBKIT_EDITING_COMMAND_REDO},
    }};
    const std::string& name = activation.entry->predefined;
    // quit closes every open window, not only the menu's owner, so it needs no owner lookup.
    if (name == "quit") {
        for (auto& [label, open] : activation.windows->open_windows()) {
            gtk_window_close(GTK_WINDOW(open->state().window.get()));
        }
        return;
    }
    // An entry whose window has closed does nothing.
    MainWindow* owner = activation.windows->find(activation.window_label);
    if (owner == nullptr) {
        return;
    }
    GtkWindow* window = GTK_WINDOW(owner->state().window.get());
    for (const auto& [known, command] : editing) {
        if (known == name) {
            webkit_web_view_execute_editing_command(owner->state().web_view.get(), command);
            return;
        }
    }
    // A name matching none of these branches does nothing.
    if (name == "minimize") {
        gtk_window_iconify(window);
    } else if (name == "maximize") {
        activation.windows->toggle_maximize(activation.window_label);
    } else if (name == "fullscreen") {
        toggle_fullscreen(window);
    } else if (name == "close_window") {
        gtk_window_close(window);
    } else if (name == "about") {
        gtk_show_about_dialog(window, "program-name", g_get_application_name(), nullptr);
    }
}

// Activate handler of every entry except separators and submenu items; data is the EntryActivation
// owned by the connection.
void on_entry_activated(GtkMenuItem*, gpointer data) {
    const auto& activation = *static_cast<EntryActivation*>(data);
    if (activation.entry->kind == MenuKind::predefined) {
        run_predefined(activation);
    } else {
        (*activation.on_activate)(activation.entry);
    }
}

// Settings passed down unchanged through the whole recursive build of one menu or bar.
struct MenuBuild {
    std::shared_ptr<const MenuActivation> on_activate;
    ShellWindows* windows;
    std::string window_label;
    // Menu bars bind their entries' accelerators to the window; context menus only show them.
    GtkAccelGroup* accelerators = nullptr;
};

// Declared ahead because fill and entry_widget call each other for submenus.
void fill(GtkMenuShell* shell, const MenuNode& container, const MenuBuild& build);

// The icon and an accel label sit side by side in a box inside a plain menu item. An icon that
// pixbuf_from_rgba cannot convert is left out, and the entry then shows only its text.
GtkWidget* icon_entry(const MenuNode& node) {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (node.icon) {
        if (auto pixbuf = pixbuf_from_rgba(*node.icon)) {
            auto scaled = GObjectPtr<GdkPixbuf>::adopt(
                gdk_pixbuf_scale_simple(pixbuf.get(), menu_icon_size, menu_icon_size, GDK_INTERP_BILINEAR));
            gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(scaled.get()), FALSE, FALSE, 0);
        }
    }
    GtkWidget* label = gtk_accel_label_new(node.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // Pointing the label at the item lets it show the accelerator bound to that item.
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    return item;
}

// With an accelerator group (menu bars), the key is bound to the item's activate signal, so
// pressing it in the window runs the entry. Without one (context menus), the key is only written
// into the accel label. Text that parse_menu_accelerator rejects adds nothing.
void add_accelerator(GtkWidget* item, const std::string& text, const MenuBuild& build) {
    const auto accelerator = parse_menu_accelerator(text);
    if (!accelerator) {
        return;
    }
    if (build.accelerators != nullptr) {
        gtk_widget_add_accelerator(item, "activate", build.accelerators, accelerator->key,
                                   accelerator->modifiers, GTK_ACCEL_VISIBLE);
        return;
    }
    // For icon entries the child is the box, and its last child is the accel label that icon_entry
    // packed.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (GTK_IS_BOX(child)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        child = GTK_WIDGET(g_list_last(children)->data);
        g_list_free(children);
    }
    if (GTK_IS_ACCEL_LABEL(child)) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), accelerator->key, accelerator->modifiers);
    }
}

// A predefined node named separator becomes a bare separator. Submenu and menu nodes return before
// any accelerator or activate handler is attached. Every other node gets both where it has them.
GtkWidget* entry_widget(const std::shared_ptr<MenuNode>& node, const MenuBuild& build) {
    if (node->kind == MenuKind::predefined && node->predefined == "separator") {
        return gtk_separator_menu_item_new();
    }
    GtkWidget* item = nullptr;
    if (node->kind == MenuKind::check) {
        item = gtk_check_menu_item_new_with_label(node->text.c_str());
        // Set before the activation handler is connected: setting it activates the entry.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), node->checked);
    } else if (node->kind == MenuKind::icon) {
        item = icon_entry(*node);
    } else {
        item = gtk_menu_item_new_with_label(node->text.c_str());
    }
    gtk_widget_set_sensitive(item, node->enabled);
    // Submenus share the bar's accelerator group, so keys of nested entries also work in the
    // window.
    if (node->kind == MenuKind::submenu || node->kind == MenuKind::menu) {
        GtkWidget* submenu = gtk_menu_new();
        if (build.accelerators != nullptr) {
            gtk_menu_set_accel_group(GTK_MENU(submenu), build.accelerators);
        }
        fill(GTK_MENU_SHELL(submenu), *node, build);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        return item;
    }
    if (node->accelerator) {
        add_accelerator(item, *node->accelerator, build);
    }
    // The connection takes ownership of the EntryActivation, and free_activation deletes it.
    auto activation = std::make_unique<EntryActivation>(
        EntryActivation{node, build.on_activate, build.windows, build.window_label});
    g_signal_connect_data(item, "activate", G_CALLBACK(on_entry_activated), activation.release(),
                          free_activation, GConnectFlags{});
    return item;
}

void fill(GtkMenuShell* shell, const MenuNode& container, const MenuBuild& build) {
    for (const auto& entry : container.items) {
        gtk_menu_shell_append(shell, entry_widget(entry, build));
    }
}

// A context menu is destroyed once it closes; the loop first lets a chosen entry run its activation, which
// GTK sends after the menu has closed.
void on_popup_closed(GtkMenuShell* menu, gpointer) {
    // The extra reference keeps the menu alive until the posted destroy runs.
    auto kept = GObjectPtr<GtkWidget>::retain(GTK_WIDGET(menu));
    post_to_main_thread([kept] { gtk_widget_destroy(kept.get()); });
}

} // namespace

// One window's menu bar and its accelerator group. When the window is already destroyed, the
// destructor leaves it alone, because the bar's widgets went with it.
struct ShellMenus::Bar {
    const MainWindow::State* window = nullptr;
    GObjectPtr<GtkWidget> widget;
    GObjectPtr<GtkAccelGroup> accelerators;

    Bar() = default;
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;
    ~Bar() {
        if (!window->destroyed) {
            gtk_window_remove_accel_group(GTK_WINDOW(window->window.get()), accelerators.get());
            gtk_widget_destroy(widget.get());
        }
    }
};

ShellMenus::ShellMenus(ShellWindows& windows) : windows_(windows) {}
ShellMenus::~ShellMenus() = default;

// Builds a fresh menu on each call. The menu's top-left corner goes at a point in window
// coordinates: the page's given position, or else the pointer's position, or else the window's
// origin when no pointer is found. The call fails when no open window has the label or when the
// window is not realised or not shown.
std::expected<void, std::string> ShellMenus::popup(std::shared_ptr<const MenuNode> menu,
                                                   std::string_view window_label,
                                                   std::optional<std::pair<double, double>> position,
                                                   MenuActivation on_activate) {
    MainWindow* owner = windows_.find(window_label);
    if (owner == nullptr) {
        return std::unexpected("no window is labelled " + std::string(window_label));
    }
    GtkWidget* window = owner->state().window.get();
    GtkWidget* view = GTK_WIDGET(owner->state().web_view.get());
    GdkWindow* surface = gtk_widget_get_window(window);
    if (surface == nullptr || !gtk_widget_get_visible(window)) {
        return std::unexpected("the window " + std::string(window_label) + " is not shown");
    }
    // A 1×1 anchor rectangle. For example, a page position of (10.7, 20.2) is cut to (10, 20);
    // with a 30-pixel menu bar above the view, it becomes (10, 50).
    GdkRectangle at{0, 0, 1, 1};
    if (position) {
        // The page's position is within its web view, which may sit below a menu bar.
        gtk_widget_translate_coordinates(view, window, static_cast<int>(position->first),
                                         static_cast<int>(position->second), &at.x, &at.y);
    } else {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
        GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
        if (pointer != nullptr) {
            gdk_window_get_device_position(surface, pointer, &at.x, &at.y, nullptr);
        }
    }
    // No accelerator group is given, so a context menu only shows its entries' keys.
    const MenuBuild build{std::make_shared<const MenuActivation>(std::move(on_activate)), &windows_,
                          std::string(window_label)};
    GtkWidget* shown = gtk_menu_new();
    fill(GTK_MENU_SHELL(shown), *menu, build);
    gtk_menu_attach_to_widget(GTK_MENU(shown), view, nullptr);
    // After the menu closes, on_popup_closed destroys it from the loop.
    g_signal_connect(shown, "deactivate", G_CALLBACK(on_popup_closed), nullptr);
    gtk_widget_show_all(shown);
    gtk_menu_popup_at_rect(GTK_MENU(shown), surface, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           nullptr);
    return {};
}

// Replaces any earlier menu for that label, then rebuilds every window's bar.
std::expected<void, std::string> ShellMenus::set_window_menu(std::string_view window_label,
                                                             std::shared_ptr<const MenuNode> menu,
                                                             MenuActivation on_activate) {
    if (windows_.find(window_label) == nullptr) {
        return std::unexpected("no window is labelled " + std::string(window_label));
    }
    ShownMenu shown{std::move(menu), std::make_shared<const MenuActivation>(std::move(on_activate))};
    // Erasing first keeps at most one entry per label in window_menus_.
    std::erase_if(window_menus_, [&](const auto& entry) { return entry.first == window_label; });
    window_menus_.emplace_back(std::string(window_label), std::move(shown));
    show_bars();
    return {};
}

// Always succeeds: it stores the menu and rebuilds the bars of the windows that have no menu of
// their own.
std::expected<void, std::string> ShellMenus::set_app_menu(std::shared_ptr<const MenuNode> menu,
                                                          MenuActivation on_activate) {
    app_menu_ = ShownMenu{std::move(menu), std::make_shared<const MenuActivation>(std::move(on_activate))};
    show_bars();
    return {};
}

void ShellMenus::menus_changed() {
    // Only the first call since the last rebuild posts a task; the calls that follow are folded
    // into it.
    if (*rebuild_queued_) {
        return;
    }
    *rebuild_queued_ = true;
    post_to_main_thread([this, queued = rebuild_queued_] {
        *queued = false;
        show_bars();
    });
}

// Destroys all existing bars first. It then gives each open window a bar for its own menu, or else
// for the application menu. A window with neither gets no bar.
void ShellMenus::show_bars() {
    bars_.clear();
    for (auto& [label, window] : windows_.open_windows()) {
        const ShownMenu* shown = app_menu_ ? &*app_menu_ : nullptr;
        // A window's own menu overrides the application menu. Labels are unique here, so at most
        // one entry matches.
        for (const auto& [known, own] : window_menus_) {
            if (known == label) {
                shown = &own;
            }
        }
        if (shown == nullptr) {
            continue;
        }
        auto bar = std::make_unique<Bar>();
        bar->window = &window->state();
        bar->accelerators = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
        bar->widget = GObjectPtr<GtkWidget>::adopt(gtk_menu_bar_new());
        // Passing the bar's accelerator group makes entry keys bind to this window.
        const MenuBuild build{shown->on_activate, &windows_, label, bar->accelerators.get()};
        fill(GTK_MENU_SHELL(bar->widget.get()), *shown->menu, build);
        // The group must be on the window for the bound keys to fire there; Bar's destructor
        // removes it again.
        gtk_window_add_accel_group(GTK_WINDOW(bar->window->window.get()), bar->accelerators.get());
        gtk_box_pack_start(GTK_BOX(bar->window->layout.get()), bar->widget.get(), FALSE, FALSE, 0);
        gtk_widget_show_all(bar->widget.get());
        bars_.push_back(std::move(bar));
    }
}

} // namespace tolvarin
