#include "commands/opener/desktop_services.h"
#include "platform/gtk/gobject_ptr.h"

#include <gio/gio.h>

namespace tolvarin {
namespace {

// The file manager over the session bus (org.freedesktop.FileManager1) and GIO's default handlers.
class LinuxDesktopServices final : public DesktopServices {
  public:
    std::expected<void, std::string> show_items(const std::vector<std::string>& uris) override {
        GErrorPtr error;
        const auto bus =
            GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
        if (!bus) {
            return failure(error);
        }
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const auto& uri : uris) {
            g_variant_builder_add(&items, "s", uri.c_str());
        }
        // The call consumes the floating argument tuple; the reply is an empty tuple.
        GVariant* reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out());
        if (reply == nullptr) {
            return failure(error);
        }
        g_variant_unref(reply);
        return {};
    }

    std::expected<void, std::string> open_uri(const std::string& uri) override {
        GErrorPtr error;
        if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) {
            return failure(error);
        }
        return {};
    }

  private:
    // The page gets the error's plain text, without the D-Bus error name GIO puts in front of it.
    static std::unexpected<std::string> failure(GErrorPtr& error) {
        if (error && g_dbus_error_is_remote_error(*error.out())) {
            g_dbus_error_strip_remote_error(*error.out());
        }
        return std::unexpected(std::string(error.message()));
    }
};

} // namespace

std::unique_ptr<DesktopServices> make_desktop_services() {
    return std::make_unique<LinuxDesktopServices>();
}

} // namespace tolvarin
