#include "acl/access_list.h"
#include "bridge/bridge_protocol.h"
#include "commands/builtin_groups.h"
#include "commands/local_command_groups.h"
#include "commands/opener/opener_group.h"
#include "commands/path/path_group.h"
#include "commands_fake_hosts.h"
#include "permissions/permission_catalogue.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace tolvarin {
namespace {

class NoDesktop : public DesktopServices {
  public:
    std::expected<void, std::string> show_items(const std::vector<std::string>&) override { return {}; }
    std::expected<void, std::string> open_uri(const std::string&) override { return {}; }
};

// Every group the shell registers at start, with the same builders.
std::set<std::string> registered_command_keys() {
    testing_hosts::FakeWindowHost windows;
    testing_hosts::FakeMenuHost menus;
    CommandGroupStore store;
    const auto folders =
        std::make_shared<const FolderResolver>(std::map<std::string, std::string>{{"HOME", "/nowhere"}}, "");
    store.add(make_opener_group(testing_hosts::inline_runner(), std::make_shared<NoDesktop>()));
    store.add(make_fs_group(testing_hosts::inline_runner(), folders));
    const BuiltinGroupHosts hosts{windows,
                                  menus,
                                  std::make_shared<testing_hosts::FakeImageCodec>(),
                                  testing_hosts::inline_runner(),
                                  {"Tolvarin", "0.1.0", "ca.tolvarin.app", "0.1.0"}};
    register_builtin_groups(store, make_path_group(folders), hosts);
    register_channel_group(store, std::make_shared<ChannelStore>());

    std::set<std::string> keys;
    for (const std::string& group : store.group_names()) {
        // The bridge's own channel is no command group of the catalogue and is never checked.
        if (group == channel_group) {
            continue;
        }
        for (const std::string& command : store.find(group)->command_names()) {
            keys.insert("plugin:" + group + "|" + command);
        }
    }
    return keys;
}

// The command keys the catalogue's permissions name, allowed or denied.
std::set<std::string> catalogued_command_keys() {
    std::set<std::string> keys;
    for (const auto& [group, manifest] : build_permission_catalogue().groups) {
        for (const auto& [id, permission] : manifest.permissions) {
            for (const auto* commands : {&permission.allowed_commands, &permission.denied_commands}) {
                for (const std::string& command : *commands) {
                    keys.insert(permission_command_key(group, command));
                }
            }
        }
    }
    return keys;
}

TEST(CommandTable, EveryRegisteredCommandIsCataloguedAndEveryGrantedOneRegistered) {
    const std::set<std::string> registered = registered_command_keys();
    const std::set<std::string> catalogued = catalogued_command_keys();
    std::vector<std::string> uncatalogued;
    std::ranges::set_difference(registered, catalogued, std::back_inserter(uncatalogued));
    EXPECT_EQ(uncatalogued, std::vector<std::string>{});

    // Granted, yet answered as missing: the shell has no tray, and of the three commands `allow-write-file`
    // grants it serves write_file alone.
    std::vector<std::string> unserved;
    for (const auto& [key, entries] : build_resolved_access_list().allowed_commands) {
        if (!registered.contains(key) && !key.starts_with("plugin:tray|")) {
            unserved.push_back(key);
        }
    }
    EXPECT_EQ(unserved, (std::vector<std::string>{"plugin:fs|open", "plugin:fs|write"}));
    EXPECT_FALSE(std::ranges::any_of(registered,
                                     [](const std::string& key) { return key.starts_with("plugin:tray|"); }));
}

} // namespace
} // namespace tolvarin
