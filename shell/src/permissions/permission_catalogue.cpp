/*
 * Expands a permission reference into the permissions it finally stands for, walking sets
 * depth-first so members come out in order. Expansion holds the catalogue, the permissions reached
 * so far and a stack of the sets being expanded. Results point into the catalogue, which must
 * outlive them. A permission reached through two sets appears twice.
 */
#include "permissions/permission_catalogue.h"

#include <algorithm>

namespace tolvarin {
namespace {

struct Expansion {
    const PermissionCatalogue& catalogue;
    std::vector<ExpandedPermission> reached;
    std::vector<std::string> open_sets; // "group:set" currently being expanded, to catch a set within itself

    std::expected<void, std::string> expand(std::string_view group, std::string_view reference) {
        std::string group_name(group);
        std::string_view identifier = reference;
        // Split at the last colon, so "core:app:default" means group "core:app", identifier
        // "default"; a reference without a colon stays in the group it was made in.
        if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
            group_name = std::string(reference.substr(0, colon));
            identifier = reference.substr(colon + 1);
        }
        const GroupManifest* manifest = catalogue.group(group_name);
        if (manifest == nullptr) {
            return std::unexpected("unknown permission group " + group_name);
        }
        const PermissionSet* set = nullptr;
        // "default" always means the default set; a set in permission_sets named "default" is
        // never reached this way.
        if (identifier == "default") {
            if (!manifest->default_set) {
                return std::unexpected("group " + group_name + " has no default set");
            }
            set = &*manifest->default_set;
        } else if (auto found = manifest->permission_sets.find(identifier);
                   found != manifest->permission_sets.end()) {
            set = &found->second;
        } else if (auto permission = manifest->permissions.find(identifier);
                   permission != manifest->permissions.end()) {
            reached.push_back({group_name, &permission->second});
            return {};
        } else {
            return std::unexpected("unknown permission " + group_name + ":" + std::string(identifier));
        }
        const std::string qualified = group_name + ":" + std::string(identifier);
        // The stack holds only sets on the current path, so a set reached twice side by side is
        // allowed; only one nested within itself fails.
        if (std::ranges::find(open_sets, qualified) != open_sets.end()) {
            return std::unexpected("permission set " + qualified + " contains itself");
        }
        open_sets.push_back(qualified);
        // Members are expanded in the set's group, so a plain member names something there, while
        // a qualified one switches group.
        for (const std::string& member : set->members) {
            if (auto result = expand(group_name, member); !result) {
                return result;
            }
        }
        open_sets.pop_back();
        return {};
    }
};

} // namespace

const GroupManifest* PermissionCatalogue::group(std::string_view name) const {
    const auto found = groups.find(name);
    return found == groups.end() ? nullptr : &found->second;
}

std::expected<std::vector<ExpandedPermission>, std::string>
expand_permission_reference(const PermissionCatalogue& catalogue, std::string_view group,
                            std::string_view reference) {
    Expansion expansion{catalogue, {}, {}};
    if (auto result = expansion.expand(group, reference); !result) {
        // On failure the partial result is dropped, and so is any set left on the stack.
        return std::unexpected(result.error());
    }
    return std::move(expansion.reached);
}

} // namespace tolvarin
