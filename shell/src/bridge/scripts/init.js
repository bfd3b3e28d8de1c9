// Runs first in every page: marks the page as running inside the shell and creates the bridge object that
// the later scripts fill, with an empty table for the command groups' page values.
;(function () {
  Object.defineProperty(window, 'isTolvarinShell', {
    value: true,
    writable: false,
    enumerable: false,
    configurable: false,
  })
  if (!Object.prototype.hasOwnProperty.call(window, '__TOLVARIN_BRIDGE__')) {
    Object.defineProperty(window, '__TOLVARIN_BRIDGE__', {
      value: {},
      writable: false,
      enumerable: false,
      configurable: false,
    })
  }
  const bridge = window.__TOLVARIN_BRIDGE__
  if (!Object.prototype.hasOwnProperty.call(bridge, 'groups')) {
    Object.defineProperty(bridge, 'groups', { value: {}, enumerable: true })
  }
})()
