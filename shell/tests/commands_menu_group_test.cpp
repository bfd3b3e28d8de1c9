/*
 * Tests the menu command group. Entries are made with "new" and held as resource ids in a
 * ResourceTable, which the image group can share, then arranged into menus and submenus, queried,
 * changed and shown through the fake menu host. The tests check the order of entries, each kind's
 * properties, and refusals for what a kind cannot do. They also check which wrong argument is
 * named first when several are wrong, and that an activation reaches the page as a script run in
 * its web view. host.changes counts the notifications the group sends when entries change.
 */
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

    // Reads the descriptors that "items" answers and keeps their ids, in menu order.
    json ids_of(const json& menu) {
        json ids = json::array();
        for (const json& item : json_answer(run_command(menus, "items", {{"rid", menu}}))) {
            ids.push_back(item.at("id"));
        }
        return ids;
    }

    // Declared before menus, whose initialiser uses them; members are built in declaration order.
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
    // append keeps the given order and prepend puts entries in front, giving c, a, b.
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {a, b}}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "prepend", {{"rid", menu}, {"items", {c}}})), nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "a", "b"}));
    // The same entry may appear twice: inserting c at position 2 gives c, a, c, b.
    EXPECT_EQ(json_answer(run_command(menus, "insert", {{"rid", menu}, {"items", {c}}, {"position", 2}})),
              nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "a", "c", "b"}));
    // remove_at answers the removed entry's descriptor. A position past the end removes nothing
    // and answers null.
    EXPECT_EQ(json_answer(run_command(menus, "remove_at", {{"rid", menu}, {"position", 0}})),
              (json{{"rid", c}, {"id", "c"}, {"kind", "Check"}}));
    EXPECT_EQ(json_answer(run_command(menus, "remove_at", {{"rid", menu}, {"position", 9}})), nullptr);
    // After remove_at 0 the order is a, c, b, so removing a leaves c, b.
    EXPECT_EQ(json_answer(run_command(menus, "remove", {{"rid", menu}, {"item", a}})), nullptr);
    EXPECT_EQ(ids_of(menu), json({"c", "b"}));
    EXPECT_EQ(json_answer(run_command(menus, "get", {{"rid", menu}, {"id", "b"}})),
              (json{{"rid", b}, {"id", "b"}, {"kind", "MenuItem"}}));
    // get answers null when no entry has the id. There are five changes in all: append, prepend,
    // insert, remove_at 0 and remove. Making entries and the remove_at past the end are not
    // counted.
    EXPECT_EQ(json_answer(run_command(menus, "get", {{"rid", menu}, {"id", "zzz"}})), nullptr);
    // Every change of entries reaches the menus on screen.
    EXPECT_EQ(host.changes, 5);
}

TEST_F(MenuGroup, EntriesKeepTheirProperties) {
    // Options given at creation become the initial properties, and each getter answers the current
    // value after a setter.
    const json item = make("MenuItem", {{"text", "Save"}, {"enabled", false}});
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", item}})), "Save");
    EXPECT_EQ(json_answer(run_command(menus, "set_text", {{"rid", item}, {"text", "Save as"}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", item}})), "Save as");
    EXPECT_EQ(json_answer(run_command(menus, "is_enabled", {{"rid", item}})), false);
    EXPECT_EQ(json_answer(run_command(menus, "set_enabled", {{"rid", item}, {"enabled", true}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "is_enabled", {{"rid", item}})), true);
    // There is no getter for the accelerator, so only acceptance is checked.
    EXPECT_EQ(json_answer(run_command(menus, "set_accelerator", {{"rid", item}, {"accelerator", "Ctrl+S"}})),
              nullptr);

    const json check = make("Check");
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), false);
    EXPECT_EQ(json_answer(run_command(menus, "set_checked", {{"rid", check}, {"checked", true}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), true);

    // A predefined entry takes its text from the entry it names, here "Copy".
    const json copy = make("Predefined", {{"item", "copy"}});
    EXPECT_EQ(json_answer(run_command(menus, "text", {{"rid", copy}})), "Copy");

    // Shares resources with the menu group, so the image rid it makes can serve as an icon.
    auto images = make_image_group(resources, std::make_shared<testing_hosts::FakeImageCodec>(),
                                   testing_hosts::inline_runner());
    const json image =
        json_answer(run_command(images, "new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}));
    const json icon = make("Icon", {{"icon", image}});
    // A null icon clears the entry's icon, and an image rid sets it again.
    EXPECT_EQ(json_answer(run_command(menus, "set_icon", {{"rid", icon}, {"icon", nullptr}})), nullptr);
    EXPECT_EQ(json_answer(run_command(menus, "set_icon", {{"rid", icon}, {"icon", image}})), nullptr);
}

TEST_F(MenuGroup, RefusesWhatAMenuCannotDo) {
    const json menu = make("Menu");
    const json submenu = make("Submenu", {{"text", "More"}});
    const json item = make("MenuItem");
    // Both the direct case and the indirect one are refused: outer holds submenu, so putting outer
    // inside submenu would make submenu contain itself.
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", submenu}, {"items", {submenu}}})).at("error"),
              "a submenu cannot be placed inside itself");
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {submenu}}})), nullptr);
    const json outer = make("Submenu", {{"items", {submenu}}});
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", submenu}, {"items", {outer}}})).at("error"),
              "a submenu cannot be placed inside itself");
    // A Menu can only be a root; to nest it, it must be a submenu instead.
    EXPECT_EQ(json_answer(run_command(menus, "append", {{"rid", menu}, {"items", {menu}}})).at("error"),
              "a menu cannot be an entry; use a submenu");
    // The container check names the rid and its actual kind.
    EXPECT_EQ(
        json_answer(run_command(menus, "append", {{"rid", item}, {"items", json::array()}})).at("error"),
        "the resource " + item.dump() + " is a MenuItem, not a menu or submenu");
    // Asking a kind for a property it lacks names both the kind and the property.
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
    // This command is refused here with a fixed message, whatever the menu.
    EXPECT_EQ(json_answer(run_command(menus, "set_as_help_menu_for_nsapp", {{"rid", menu}})).at("error"),
              "set_as_help_menu_for_nsapp is not available on this desktop: only macOS keeps a Help menu of "
              "its own");
    // Only the one successful append changed entries; refused calls send no notification.
    EXPECT_EQ(host.changes, 1);
}

// Which argument a call is refused for when several are wrong: kind, the options map, the entry's own
// options, the kind's options, the handler, the entries, the id. Options a kind does not have are not read.
TEST_F(MenuGroup, RefusesTheFirstWrongArgumentOfNew) {
    struct Case {
        json args;
        json answer; // an error text, or the `id` of the entry made
    };
    // Worked examples of the order: a Check with a bad checked value and a bad handler is refused
    // for checked, while a Submenu with bad items, a bad id and a bad handler is refused for
    // handler. A MenuItem ignores its foreign item and icon options and is made, yet an items key,
    // even null, is refused on a MenuItem. Null text, enabled, handler and icon are accepted.
    const Case cases[] = {
        {json::object(), "invalid args `kind` for command `new`: command new missing required key kind"},
        {{{"kind", 5}},
         "invalid args `kind` for command `new`: invalid type: integer `5`, expected a borrowed string"},
        {{{"kind", "Tray"}, {"options", 5}},
         "invalid args `kind` for command `new`: unknown menu kind \"Tray\""},
        {{{"kind", "MenuItem"}, {"options", 5}},
         "invalid args `options` for command `new`: invalid type: expected a map"},
        {{{"kind", "MenuItem"}, {"options", {{"text", 5}, {"enabled", "x"}}}},
         "invalid args `text` for command `new`: invalid type: integer `5`, expected a borrowed string"},
        {{{"kind", "MenuItem"}, {"options", {{"accelerator", 5}, {"enabled", "x"}}}},
         "invalid args `accelerator` for command `new`: invalid type: integer `5`, expected a borrowed "
         "string"},
        {{{"kind", "Check"}, {"options", {{"enabled", "x"}, {"checked", "y"}}}},
         "invalid args `enabled` for command `new`: invalid type: expected a boolean"},
        {{{"kind", "Check"}, {"options", {{"checked", "y"}}}, {"handler", "h"}},
         "invalid args `checked` for command `new`: invalid type: expected a boolean"},
        {{{"kind", "Predefined"}, {"options", {{"item", 5}}}, {"handler", "h"}},
         "invalid args `item` for command `new`: invalid type: integer `5`, expected a borrowed string"},
        {{{"kind", "Predefined"}, {"options", {{"id", "p"}}}},
         "invalid args `item` for command `new`: unknown predefined menu entry"},
        {{{"kind", "MenuItem"}, {"options", {{"item", 5}, {"icon", "x"}, {"id", "plain"}}}}, "plain"},
        {{{"kind", "Icon"}, {"options", {{"icon", "x"}}}, {"handler", "h"}},
         "invalid args `icon` for command `new`: invalid value: \"x\", expected an unsigned 32-bit number"},
        {{{"kind", "Icon"}, {"options", {{"icon", 999}}}, {"handler", "h"}},
         "no image has the resource id 999"},
        {{{"kind", "Icon"}, {"options", {{"icon", nullptr}, {"id", "bare"}}}}, "bare"},
        {{{"kind", "Submenu"}, {"options", {{"items", "x"}, {"id", 5}}}, {"handler", "h"}},
         "invalid args `handler` for command `new`: invalid value: \"h\", expected an unsigned 32-bit "
         "number"},
        {{{"kind", "MenuItem"}, {"handler", -1}},
         "invalid args `handler` for command `new`: invalid value: -1, expected an unsigned 32-bit number"},
        {{{"kind", "Submenu"}, {"options", {{"items", "x"}, {"id", 5}}}},
         "invalid args `items` for command `new`: invalid type: expected a sequence of resource ids"},
        {{{"kind", "Submenu"}, {"options", {{"items", {999}}, {"id", 5}}}},
         "no menu entry has the resource id 999"},
        {{{"kind", "MenuItem"}, {"options", {{"items", nullptr}, {"id", 5}}}},
         "invalid args `items` for command `new`: only a menu or submenu holds entries"},
        {{{"kind", "MenuItem"}, {"options", {{"id", 5}}}},
         "invalid args `id` for command `new`: invalid type: integer `5`, expected a borrowed string"},
        {{{"kind", "MenuItem"},
          {"options", {{"id", "nulls"}, {"text", nullptr}, {"enabled", nullptr}}},
          {"handler", nullptr}},
         "nulls"},
    };
    // A made entry is compared by its id and a refusal by its text; the streamed arguments
    // identify the case that fails.
    for (const Case& c : cases) {
        const json answer = json_answer(run_command(menus, "new", c.args));
        EXPECT_EQ(answer.contains("error") ? answer.at("error") : answer.value("id", json()), c.answer)
            << c.args;
    }
}

TEST_F(MenuGroup, RefusesTheFirstWrongArgumentOfTheOtherCommands) {
    const json menu = make("Menu");
    const json icon = make("Icon");
    const json item = make("MenuItem");
    const json check = make("Check");
    struct Case {
        const char* command;
        json args;
        json answer;
    };
    // Here too the rid and kind checks come before argument types. set_icon, set_text and
    // set_checked on a kind lacking that property are refused for the property whatever value is
    // passed. An unknown rid is reported before a bad position, and insert resolves its items
    // before reading position. Leaving out icon, or passing a null accelerator or a null at, is
    // accepted and answers null. at must be a map whose x and y are both numbers.
    const Case cases[] = {
        {"insert",
         {{"rid", menu}, {"items", {999}}, {"position", "x"}},
         "no menu entry has the resource id 999"},
        {"insert",
         {{"rid", menu}, {"items", json::array()}, {"position", "x"}},
         "invalid args `position` for command `insert`: invalid value: \"x\", expected an unsigned 32-bit "
         "number"},
        {"insert",
         {{"rid", menu}, {"items", json::array()}},
         "invalid args `position` for command `insert`: command insert missing required key position"},
        {"remove_at", {{"rid", 999}, {"position", "x"}}, "no menu or menu entry has the resource id 999"},
        {"remove_at",
         {{"rid", menu}, {"position", -1}},
         "invalid args `position` for command `remove_at`: invalid value: -1, expected an unsigned 32-bit "
         "number"},
        {"set_icon", {{"rid", menu}, {"icon", "x"}}, "a Menu has no icon"},
        {"set_icon",
         {{"rid", icon}, {"icon", "x"}},
         "invalid args `icon` for command `set_icon`: invalid value: \"x\", expected an unsigned 32-bit "
         "number"},
        {"set_icon", {{"rid", icon}, {"icon", 999}}, "no image has the resource id 999"},
        {"set_icon", {{"rid", icon}}, nullptr},
        {"set_text", {{"rid", menu}, {"text", 5}}, "a Menu has no text"},
        {"set_text",
         {{"rid", item}, {"text", 5}},
         "invalid args `text` for command `set_text`: invalid type: integer `5`, expected a borrowed string"},
        {"set_enabled",
         {{"rid", item}},
         "invalid args `enabled` for command `set_enabled`: command set_enabled missing required key "
         "enabled"},
        {"set_checked", {{"rid", item}, {"checked", "x"}}, "a MenuItem has no checked state"},
        {"set_checked",
         {{"rid", check}, {"checked", "x"}},
         "invalid args `checked` for command `set_checked`: invalid type: string \"x\", expected a boolean"},
        {"set_accelerator",
         {{"rid", item}, {"accelerator", 5}},
         "invalid args `accelerator` for command `set_accelerator`: invalid type: integer `5`, expected a "
         "borrowed string"},
        {"set_accelerator", {{"rid", item}, {"accelerator", nullptr}}, nullptr},
        {"popup",
         {{"rid", menu}, {"window", 5}, {"at", 5}},
         "invalid args `window` for command `popup`: invalid type: integer `5`, expected a borrowed string"},
        {"popup",
         {{"rid", menu}, {"at", {{"x", 1}}}},
         "invalid args `at` for command `popup`: invalid type: expected a map with numbers x and y"},
        {"popup",
         {{"rid", menu}, {"at", {{"x", 1}, {"y", "2"}}}},
         "invalid args `at` for command `popup`: invalid type: expected a map with numbers x and y"},
        {"popup", {{"rid", menu}, {"at", nullptr}}, nullptr},
    };
    // Answers that are not errors, such as null, are compared whole.
    for (const Case& c : cases) {
        const json answer = json_answer(run_command(menus, c.command, c.args));
        EXPECT_EQ(answer.contains("error") ? answer.at("error") : answer, c.answer) << c.command << c.args;
    }
}

TEST_F(MenuGroup, ShowsMenusAndReportsActivationsToThePage) {
    // handler is passed beside options, through extra, and is the callback number the activation
    // reports to the page.
    const json check = make("Check", {{"id", "wrap"}}, {{"handler", 55}});
    const json menu = make("Menu", {{"items", {check}}});
    // The position is passed on as given, fractions included. With no window argument the menu
    // goes to the caller's window, which run_command sets to main.
    EXPECT_EQ(json_answer(run_command(menus, "popup", {{"rid", menu}, {"at", {{"x", 10}, {"y", 20.5}}}})),
              nullptr);
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->rid, menu.get<std::uint32_t>());
    EXPECT_EQ(host.shown_in, "main");
    EXPECT_EQ(host.shown_at, (std::pair<double, double>{10, 20.5}));

    // Firing the callback the host received toggles the check from false to true. It also runs
    // runCallback in the main web view with the handler number 55 and the entry id "wrap".
    host.activate(host.shown->items.front());
    EXPECT_EQ(json_answer(run_command(menus, "is_checked", {{"rid", check}})), true);
    EXPECT_EQ(windows.scripts, (std::vector<std::pair<std::string, std::string>>{
                                   {"main", R"(window.__TOLVARIN_BRIDGE__.runCallback(55, "wrap");)"}}));

    // set_as_window_menu and set_as_app_menu also go through the host, and the fake records the
    // app menu under "*".
    EXPECT_EQ(json_answer(run_command(menus, "set_as_window_menu", {{"rid", menu}})), nullptr);
    // create_default makes a fresh menu and answers its descriptor; the test expects two top-level
    // entries in it.
    const json made = json_answer(run_command(menus, "create_default"));
    EXPECT_EQ(json_answer(run_command(menus, "items", {{"rid", made.at("rid")}})).size(), 2U);
    EXPECT_EQ(json_answer(run_command(menus, "set_as_app_menu", {{"rid", made.at("rid")}})), nullptr);
    EXPECT_EQ(host.shown_in, "*");
}

} // namespace
} // namespace tolvarin
