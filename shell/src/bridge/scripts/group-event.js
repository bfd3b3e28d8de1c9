// Lets page code forget one of its event listeners (the shell is told separately through `unlisten`).
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  bridge.groups.event = Object.freeze({
    unregisterListener(event, eventId) {
      bridge.event.remove(event, eventId)
    },
  })
})()
