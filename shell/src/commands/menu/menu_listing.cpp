/*
 * Registers the commands that edit and read the entry list of a menu or submenu. Append, prepend
 * and insert share one builder: it resolves the container, reads and checks the `items` rids, asks
 * a position function where to splice, then inserts them all at once. Because they are registered
 * with `change`, the host rebuilds shown menus only when they succeed. Remove matches an entry by
 * identity and remove_at matches by index. Items and get answer entries as {rid, id, kind} and
 * change nothing.
 */
#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"

#include <algorithm>

namespace tolvarin {
using nlohmann::json;

namespace {

struct PositionArgs {
    std::uint32_t position = 0;
};

} // namespace

void add_menu_listing_commands(MenuCommands& commands) {
    // Turns a position function into a full command. Checks run in this order: container, then
    // entries, then position, so a bad items list is reported before a bad position.
    const auto insert_at =
        [](std::function<std::expected<std::size_t, std::string>(const CommandCall&, const MenuNode&)>
               position) {
            return [position = std::move(position)](MenuState& s, const CommandCall& call) -> CommandResult {
                auto menu = s.container(call);
                if (!menu) {
                    return failure(menu.error());
                }
                auto items = s.entries(call, **menu);
                if (!items) {
                    return failure(items.error());
                }
                auto at = position(call, **menu);
                if (!at) {
                    return failure(at.error());
                }
                auto& list = (*menu)->items;
                // Every rid was checked before this point, so the list gains either all the given
                // entries or none of them.
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(*at), items->begin(), items->end());
                return json(nullptr);
            };
        };
    // Splicing at the current size puts the new entries after the existing ones, in the order
    // given.
    commands.change("append", insert_at([](const CommandCall&,
                                           const MenuNode& m) -> std::expected<std::size_t, std::string> {
                        return m.items.size();
                    }));
    commands.change("prepend",
                    insert_at([](const CommandCall&,
                                 const MenuNode&) -> std::expected<std::size_t, std::string> { return 0; }));
    commands.change(
        "insert",
        insert_at([](const CommandCall& call, const MenuNode& m) -> std::expected<std::size_t, std::string> {
            const auto args = read_args<PositionArgs>(call, arg("position", &PositionArgs::position));
            if (!args) {
                return std::unexpected(args.error());
            }
            // A position past the end does not fail but appends: 9 on a list of 4 entries becomes
            // 4.
            return std::min<std::size_t>(args->position, m.items.size());
        }));
    commands.change("remove", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        auto item = s.node(call, "item");
        if (!item) {
            return failure(item.error());
        }
        auto& list = (*menu)->items;
        // Matches by pointer, so the very same entry resource must be in the list; another entry
        // with an equal id does not count. If the entry sits in the list twice, only the first
        // occurrence is removed.
        const auto found = std::ranges::find(list, *item);
        if (found == list.end()) {
            return failure("the entry " + std::to_string((*item)->rid) + " is not in the menu " +
                           std::to_string((*menu)->rid));
        }
        list.erase(found);
        return json(nullptr);
    });
    // Registered with add, not change, so the rebuild below happens only when an entry was really
    // removed. An out-of-range position answers null and leaves the list alone.
    commands.add("remove_at", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        const auto args = read_args<PositionArgs>(call, arg("position", &PositionArgs::position));
        if (!args) {
            return failure(args.error());
        }
        auto& list = (*menu)->items;
        if (args->position >= list.size()) {
            return json(nullptr);
        }
        // The answer is built before erase, while the list still holds the entry.
        const json removed = entry_json(*list[args->position]);
        list.erase(list.begin() + args->position);
        s.menus.menus_changed();
        return removed;
    });
    commands.add("items", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        json items = json::array();
        for (const auto& item : (*menu)->items) {
            items.push_back(entry_json(*item));
        }
        return items;
    });
    commands.add("get", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        struct Args {
            std::string id;
        };
        const auto args = read_args<Args>(call, arg("id", &Args::id));
        if (!args) {
            return failure(args.error());
        }
        const auto& list = (*menu)->items;
        // Looks only at direct entries, not inside submenus, and answers the first entry whose id
        // matches, or null when none does.
        const auto found = std::ranges::find_if(list, [&](const auto& item) { return item->id == args->id; });
        return found == list.end() ? json(nullptr) : entry_json(**found);
    });
}

} // namespace tolvarin
