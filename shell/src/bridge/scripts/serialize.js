// Turns a call's arguments into JSON text: maps become objects, byte buffers and typed arrays become arrays
// of numbers, and an object with the bridge's serialisation hook is replaced by what the hook returns.
// Types are recognised by their tags so that values from other frames serialise alike. The built-ins are
// taken when the script runs, before any page script can replace them.
(function () {
  const hook = '__TOLVARIN_TO_IPC__'
  const apply = Reflect.apply
  const stringify = JSON.stringify
  const objectTag = Object.prototype.toString
  const fromEntries = Object.fromEntries
  const arrayFrom = Array.from
  const isView = ArrayBuffer.isView
  const Bytes = Uint8Array
  const tag = (v) => apply(objectTag, v, [])
  const replacer = function (key, current) {
    if (current === null || typeof current !== 'object') {
      return current
    }
    if (typeof current[hook] === 'function') {
      return current[hook]()
    }
    if (tag(current) === '[object Map]') {
      return fromEntries(current)
    }
    if (tag(current) === '[object ArrayBuffer]') {
      return arrayFrom(new Bytes(current))
    }
    if (isView(current)) {
      if (tag(current) === '[object DataView]') {
        return arrayFrom(new Bytes(current.buffer, current.byteOffset, current.byteLength))
      }
      return arrayFrom(current)
    }
    return current
  }
  return function serializeForShell(value) {
    return stringify(value, replacer)
  }
})()
