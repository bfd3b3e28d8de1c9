// The page side of the event commands: which of this page's callbacks listen to which event. The shell adds
// a listener here when it registers one and delivers an emitted event through `dispatch`.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const listeners = new Map() // event name -> Map(event id -> callback id)

  function add(event, eventId, handlerId) {
    if (!listeners.has(event)) {
      listeners.set(event, new Map())
    }
    listeners.get(event).set(eventId, handlerId)
  }

  function remove(event, eventId) {
    const forEvent = listeners.get(event)
    if (!forEvent || !forEvent.has(eventId)) {
      return
    }
    bridge.unregisterCallback(forEvent.get(eventId))
    forEvent.delete(eventId)
    if (forEvent.size === 0) {
      listeners.delete(event)
    }
  }

  function dispatch(event, payload) {
    const forEvent = listeners.get(event)
    if (!forEvent) {
      return
    }
    for (const [id, handlerId] of [...forEvent]) {
      bridge.runCallback(handlerId, { event, id, payload })
    }
  }

  Object.defineProperty(bridge, 'event', { value: Object.freeze({ add, remove, dispatch }), enumerable: true })
})()
