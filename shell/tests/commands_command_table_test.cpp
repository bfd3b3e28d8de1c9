/*
 * Checks that the groups the shell registers at start match the command table and the permission
 * catalogue, and that check_command_groups names each kind of mismatch. The ShellGroups fixture
 * runs the start-up registration once per test and keeps its result. registered_command_keys and
 * catalogued_command_keys build comparable plugin:group|command sets. A small two-group table then
 * drives check_command_groups through one case per fault.
 */
#include "acl/access_list.h"
#include "bridge/bridge_protocol.h"
#include "commands/shell_groups.h"
#include "commands_fake_hosts.h"
#include "permissions/permission_catalogue.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>

namespace tolvarin {
namespace {

// A desktop service whose calls all succeed and do nothing, so registration needs no real desktop.
class NoDesktop : public DesktopServices {
  public:
    std::expected<void, std::string> show_items(const std::vector<std::string>&) override { return {}; }
    std::expected<void, std::string> open_uri(const std::string&) override { return {}; }
};

// Every group the shell registers at start, registered by start-up's own code.
class ShellGroups : public testing::Test {
  protected:
    testing_hosts::FakeWindowHost windows;
    testing_hosts::FakeMenuHost menus;
    CommandGroupStore store;
    // Members initialise in declaration order, so windows, menus and store exist before this call
    // uses them; registered must stay declared after them.
    const std::expected<void, std::string> registered =
        register_shell_groups(store, {.builtin = {windows,
                                                  menus,
                                                  std::make_shared<testing_hosts::FakeImageCodec>(),
                                                  testing_hosts::inline_runner(),
                                                  {"Tolvarin", "0.1.0", "ca.tolvarin.app", "0.1.0"}},
                                      .desktop = std::make_shared<NoDesktop>(),
                                      .folders = std::make_shared<const FolderResolver>(
                                          std::map<std::string, std::string>{{"HOME", "/nowhere"}}, ""),
                                      .channel = std::make_shared<ChannelStore>()});

    std::set<std::string> registered_command_keys() const {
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
};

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

// Start-up stops unless this holds, so a handler the table lacks, or a granted command nobody answers, is
// caught here first.
TEST_F(ShellGroups, RegisterExactlyWhatTheCommandTableServes) {
    EXPECT_TRUE(registered) << registered.error();
}

// std::set keeps both key sets sorted, as ranges::set_difference requires; the result lists keys
// that have a handler but no catalogue entry.
TEST_F(ShellGroups, EveryRegisteredCommandIsCataloguedAndEveryGrantedOneRegistered) {
    const std::set<std::string> keys = registered_command_keys();
    const std::set<std::string> catalogued = catalogued_command_keys();
    std::vector<std::string> uncatalogued;
    std::ranges::set_difference(keys, catalogued, std::back_inserter(uncatalogued));
    EXPECT_EQ(uncatalogued, std::vector<std::string>{});

    // Granted, yet answered as missing: the shell has no tray, and of the three commands `allow-write-file`
    // grants it serves write_file alone.
    std::vector<std::string> unserved;
    // Collects keys the resolved access list grants but no registered group serves, leaving out
    // tray keys since no tray group is registered.
    for (const auto& [key, entries] : build_resolved_access_list().allowed_commands) {
        if (!keys.contains(key) && !key.starts_with("plugin:tray|")) {
            unserved.push_back(key);
        }
    }
    EXPECT_EQ(unserved, (std::vector<std::string>{"plugin:fs|open", "plugin:fs|write"}));
    EXPECT_FALSE(
        std::ranges::any_of(keys, [](const std::string& key) { return key.starts_with("plugin:tray|"); }));
}

// A table of two groups: `clock` grants now and zone, serves now alone and withholds set; `bell` is never
// registered.
constexpr std::array<std::string_view, 2> clock_granted{"now", "zone"};
constexpr std::array<std::string_view, 1> clock_withheld{"set"};
constexpr std::array<std::string_view, 1> clock_unserved{"zone"};
constexpr std::array<std::string_view, 1> bell_granted{"ring"};
// The clock row is named core:clock, yet the fault texts show it matches the registered group
// clock. The false on bell means the shell registers no group of that name.
const std::array<CommandTableGroup, 2> small_table{{
    {"core:clock", clock_granted, clock_withheld, clock_unserved},
    {"bell", bell_granted, {}, {}, false},
}};

struct RegistrationCase {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::string fault; // empty: the groups match the table
};

void PrintTo(const RegistrationCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckCommandGroups : public testing::TestWithParam<RegistrationCase> {};

TEST_P(CheckCommandGroups, NamesEachDifferenceFromTheTable) {
    const RegistrationCase& c = GetParam();
    CommandGroupStore store;
    for (const auto& [name, commands] : c.groups) {
        CommandGroup group(name);
        for (const std::string& command : commands) {
            // Handlers only need to exist; each answers null at once.
            group.add(command, answer_now([](const CommandCall&) -> CommandResult {
                          return nlohmann::json(nullptr);
                      }));
        }
        store.add(std::move(group));
    }
    // The bridge's own channel is no group of the table and never counts as a difference.
    store.add(CommandGroup(std::string(channel_group)));
    const auto checked = check_command_groups(store, small_table);
    // An empty fault means the check must pass; otherwise the error need only contain the fault
    // text somewhere.
    if (c.fault.empty()) {
        EXPECT_TRUE(checked) << checked.error();
    } else {
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().find(c.fault), std::string::npos) << checked.error();
    }
}

// zone is granted yet unserved, so a clock group serving now alone passes. Leaving clock out fails
// on now, while bell counts as a fault only when it is registered.
INSTANTIATE_TEST_SUITE_P(
    SmallTable, CheckCommandGroups,
    testing::Values(
        RegistrationCase{"served as the table says", {{"clock", {"now"}}}, ""},
        RegistrationCase{"a handler without a row",
                         {{"clock", {"now", "tick"}}},
                         "plugin:clock|tick has a handler, but no row in the command table"},
        RegistrationCase{"a handler for a withheld command",
                         {{"clock", {"now", "set"}}},
                         "plugin:clock|set has a handler, but the command table withholds it"},
        RegistrationCase{"a handler for an unserved command",
                         {{"clock", {"now", "zone"}}},
                         "plugin:clock|zone has a handler, but the command table lists it as unserved"},
        RegistrationCase{"a granted command without a handler",
                         {{"clock", {}}},
                         "plugin:clock|now is granted but has no handler"},
        RegistrationCase{
            "a group of the table left out", {}, "plugin:clock|now is granted but has no handler"},
        RegistrationCase{"a group the table keeps unregistered",
                         {{"clock", {"now"}}, {"bell", {}}},
                         "the command group bell is registered, but the command table has the shell register "
                         "none"},
        RegistrationCase{"a group without rows",
                         {{"clock", {"now"}}, {"gong", {"strike"}}},
                         "the command group gong has no rows in the command table"}));

} // namespace
} // namespace tolvarin
