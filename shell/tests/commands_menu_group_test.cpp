#include "commands/image/image_group.h"
#include "commands/menu/menu_group.h"
#include "commands_fake_hosts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;
using testing_hosts::json_answer;
using testing_hosts::run_command;

class MenuGroup : public testing::Test {
  protected:
    // Creates an entry and answers its rid.
    json make(const char* kind, json options = json::object(), json extra = json::object()) {
        json args = {{"kind", kind}, {"options", std::move(options)}};
        args.update(extra);
        const json made = json_answer(run_command(menus, "new", args));
        EXPECT_TRUE(made.contains("rid")) << made;
        return made.value("rid", json());
    }

    json ids_of(const json& menu) {
        json ids = json::array();
        for (const json& item : json_answer(run_command(menus, "items", {{"rid", menu}}))) {
            ids.push_back(item.at("id"));
        }
        return ids;
    }

    std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>();
    testing_hosts::FakeWindowHost windows;
    testing_hosts::FakeMenuHost host;
    CommandGroup menus = make_menu_group(resources, host, windows);
};

TEST_F(MenuGroup, BuildsMenusInTheStatedOrder) {
    const json menu = make("Menu");
    const json a = make("MenuItem", {{"id", "a"}, {"text", "A"}});
    const json b = make("MenuItem", {{"id", "b"}});
    const json c = make("Check", {{"id", "c"}, {"checked", true}});
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {a, b}}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "prepend", {{"rid", menu}, {"items", {c}}})), nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "a", "b"}));
    EXPECT_EQ(json_answer(run_command(menus, "insert", {{"rid", menu}, {"items", {c}}, {"position", 2}})),
              nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "a", "c", "b"}));
    EXPECT_EQ(json_answer(run_command(menus, "remove_at", {{"rid", menu}, {"position", 0}})),
              (json{{"rid", c}, {"id", "c"}, {"kind", "Check"}}));
    EXPECT_EQ(json_answer(run_command(menus, "remove_at", {{"rid", menu}, {"position", 9}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "remove", {{"rid", menu}, {"item", a}})), nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "b"}));
    EXPECT_EQ(json_answer(run_command(menus, "get", {{"rid", menu}, {"id", "b"}})),
              (json{{"rid", b}, {"id", "b"}, {"kind", "MenuItem"}}));
    EXPECT_EQ(json_answer(run_command(menus, "get", {{"rid", menu}, {"id", "zzz"}})), nullptr);
    // Every change of entries reaches the menus on screen.
    EXPECT_EQ(host.changes, 5);
}

TEST_F(MenuGroup, EntriesKeepTheirProperties) {
    const json item = make("MenuItem", {{"text", "Save"}, {"enabled", false}});
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", item}})), "Save");
    EXPECT_EQ(json_answer(run_command(menus, "set_text", {{"rid", item}, {"text", "Save as"}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", item}})), "Save as");
    EXPECT_EQ(json_answer(run_command(menus, "is_enabled", {{"rid", item}})), false);
    EXPECT_EQ(json_answer(run_command(menus, "set_enabled", {{"rid", item}, {"enabled", true}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "is_enabled", {{"rid", item}})), true);
    EXPECT_EQ(json_answer(run_command(menus, "set_accelerator", {{"rid", item}, {"accelerator", "Ctrl+S"}})),
              nullptr);

    const json check = make("Check");
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), false);
    EXPECT_EQ(json_answer(run_command(menus, "set_checked", {{"rid", check}, {"checked", true}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), true);

    const json copy = make("Predefined", {{"item", "copy"}});
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", copy}})), "Copy");

    auto images = make_image_group(resources, std::make_shared<testing_hosts::FakeImageCodec>(),
                                   testing_hosts::inline_runner());
    const json image =
        json_answer(run_command(images, "new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}));
    const json icon = make("Icon", {{"icon", image}});
    EXPECT_EQ(json_answer(run_command(menus, "set_icon", {{"rid", icon}, {"icon", nullptr}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "set_icon", {{"rid", icon}, {"icon", image}})), nullptr);
}

TEST_F(MenuGroup, RefusesWhatAMenuCannotDo) {
    const json menu = make("Menu");
    const json submenu = make("Submenu", {{"text", "More"}});
    const json item = make("MenuItem");
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", submenu}, {"items", {submenu}}})).at("error"),
              "a submenu cannot be placed inside itself");
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {submenu}}})), nullptr);
    const json outer = make("Submenu", {{"items", {submenu}}});
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", submenu}, {"items", {outer}}})).at("error"),
              "a submenu cannot be placed inside itself");
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {menu}}})).at("error"),
              "a menu cannot be an entry; use a submenu");
    EXPECT_EQ(
        json_answer(run_command(menus, "append", {{"rid", item}, {"items", json::array()}})).at("error"),
        "the resource " + item.dump() + " is a MenuItem, not a menu or submenu");
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", menu}})).at("error"), "a Menu has no text");
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", item}})).at("error"),
              "a MenuItem has no checked state");
    EXPECT_EQ(json_answer(run_command(menus, "new", {{"kind", "Tray"}})).at("error"),
              "invalid args `kind` for command `new`: unknown menu kind \"Tray\"");
    EXPECT_EQ(json_answer(
                  run_command(menus, "new", {{"kind", "Predefined"}, {"options", {{"item", "format_disk"}}}}))
                  .at("error"),
              "invalid args `item` for command `new`: unknown predefined menu entry");
    EXPECT_EQ(json_answer(run_command(menus, "items", {{"rid", 999}})).at("error"),
              "no menu or menu entry has the resource id 999");
    EXPECT_EQ(json_answer(run_command(menus, "set_as_help_menu_for_nsapp", {{"rid", menu}})).at("error"),
              "set_as_help_menu_for_nsapp is not available on this desktop: only macOS keeps a Help menu of "
              "its own");
    EXPECT_EQ(host.changes, 1);
}

TEST_F(MenuGroup, ShowsMenusAndReportsActivationsToThePage) {
    const json check = make("Check", {{"id", "wrap"}}, {{"handler", 55}});
    const json menu = make("Menu", {{"items", {check}}});
    EXPECT_EQ(json_answer(run_command(menus, "popup", {{"rid", menu}, {"at", {{"x", 10}, {"y", 20.5}}}})),
              nullptr);
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->rid, menu.get<std::uint32_t>());
    EXPECT_EQ(host.shown_in, "main");
    EXPECT_EQ(host.shown_at, (std::pair<double, double>{10, 20.5}));

    host.activate(host.shown->items.front());
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), true);
    EXPECT_EQ(windows.scripts, (std::vector<std::pair<std::string, std::string>>{
                                   {"main", R"(window.__TOLVARIN_BRIDGE__.runCallback(55, "wrap");)"}}));

    EXPECT_EQ(json_answer(run_command(menus, "set_as_window_menu", {{"rid", menu}})), nullptr);
    const json made = json_answer(run_command(menus, "create_default"));
    EXPECT_EQ(json_answer(run_command(menus, "items", {{"rid", made.at("rid")}})).size(), 2U);
    EXPECT_EQ(json_answer(run_command(menus, "set_as_app_menu", {{"rid", made.at("rid")}})), nullptr);
    EXPECT_EQ(host.shown_in, "*");
}

} // namespace
} // namespace tolvarin
