/*
 * Checks registration into a store that already holds opener and fs. Page scripts must keep
 * registration order, each built-in group and the bridge's channel group must be added, and a
 * second registration must be refused.
 */
#include "bridge/page_scripts.h"
#include "commands/builtin_groups.h"
#include "commands_fake_hosts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

TEST(BuiltinGroups, RegisterInStartUpOrderWithTheirPageScripts) {
    testing_hosts::FakeWindowHost windows;
    testing_hosts::FakeMenuHost menus;
    CommandGroupStore store;
    // A group built without a page script, like fs here, adds nothing to page_scripts.
    ASSERT_TRUE(store.add(CommandGroup("opener", opener_page_script())));
    ASSERT_TRUE(store.add(CommandGroup("fs")));
    const BuiltinGroupHosts hosts{windows,
                                  menus,
                                  std::make_shared<testing_hosts::FakeImageCodec>(),
                                  testing_hosts::inline_runner(),
                                  {"Tolvarin", "0.1.0", "ca.tolvarin.app", "0.1.0"}};
    ASSERT_TRUE(register_builtin_groups(store, CommandGroup("path", path_page_script()), hosts));
    ASSERT_TRUE(register_channel_group(store, std::make_shared<ChannelStore>()));

    EXPECT_EQ(store.page_scripts(), (std::vector<std::string>{opener_page_script(), path_page_script(),
                                                              event_page_script(), window_page_script()}));
    for (const char* name :
         {"event", "window", "webview", "app", "resources", "image", "menu", "__TOLVARIN_CHANNEL__"}) {
        EXPECT_NE(store.find(name), nullptr) << name;
    }
    // tray is not among the groups registered here.
    EXPECT_EQ(store.find("tray"), nullptr);

    // A second registration under a taken name changes nothing.
    EXPECT_FALSE(register_builtin_groups(store, CommandGroup("path"), hosts));
    // A taken name makes add return false without adding the duplicate's script, so the count
    // stays at four.
    EXPECT_FALSE(store.add(CommandGroup("fs", "console.log('again')")));
    EXPECT_EQ(store.page_scripts().size(), 4U);
}

} // namespace
} // namespace tolvarin
