// Turns a call's arguments into JSON text: maps become objects, byte buffers and typed arrays become arrays
// of numbers, and an object with the bridge's serialisation hook is replaced by what the hook returns.
// Types are recognised by their tags so that values from other frames serialise alike.
(function serializeForShell(value) {
  const hook = '__TOLVARIN_TO_IPC__'
  const tag = (v) => Object.prototype.toString.call(v)
  return JSON.stringify(value, function (key, current) {
    if (current === null || typeof current !== 'object') {
      return current
    }
    if (typeof current[hook] === 'function') {
      return current[hook]()
    }
    if (tag(current) === '[object Map]') {
      return Object.fromEntries(current)
    }
    if (tag(current) === '[object ArrayBuffer]') {
      return Array.from(new Uint8Array(current))
    }
    if (ArrayBuffer.isView(current)) {
      if (tag(current) === '[object DataView]') {
        return Array.from(new Uint8Array(current.buffer, current.byteOffset, current.byteLength))
      }
      return Array.from(current)
    }
    return current
  })
})
