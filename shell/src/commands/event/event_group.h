#pragma once

#include "bridge/command_group.h"
#include "commands/window/window_host.h"

namespace tolvarin {

// The `event` group: pages listen to named events and emit them to each other.
//   listen {event, handler} -> the listener's id; the page's callback `handler` then receives every
//     {event, id, payload} emitted under that name.
//   unlisten {event, eventId} -> null.
//   emit {event, payload} -> null: delivered to every page with a listener for the event.
//   emit_to {target, event, payload} -> null: only to the web views labelled `target`, or in the window of
//     that label.
// Event names hold letters, digits, "-", "/", ":" and "_". Delivery runs a script in each listening page
// through `host`, which must outlive the group.
CommandGroup make_event_group(WindowHost& host);

} // namespace tolvarin
