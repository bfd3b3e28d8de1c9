// The bridge functions pages call: invoke a command and receive its answer through one-shot callbacks.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const callbacks = new Map()

  // Callback ids are drawn from the engine's random source a batch at a time, which costs one call to it and
  // no new buffer per id. The source is taken before page code runs, so the batch never meets page code.
  const apply = Reflect.apply
  const randomSource = window.crypto
  const fillRandom = randomSource.getRandomValues
  const randomIds = new Uint32Array(64)
  let nextRandomId = randomIds.length

  function randomId() {
    if (nextRandomId === randomIds.length) {
      apply(fillRandom, randomSource, [randomIds])
      nextRandomId = 0
    }
    return randomIds[nextRandomId++]
  }

  function transformCallback(callback, once = false) {
    let id = randomId()
    while (callbacks.has(id)) {
      id = randomId()
    }
    callbacks.set(id, (data) => {
      if (once) {
        callbacks.delete(id)
      }
      return callback && callback(data)
    })
    return id
  }

  function unregisterCallback(id) {
    callbacks.delete(id)
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id)
    if (callback) {
      callback(data)
    } else {
      console.warn(
        `[Tolvarin] No function is registered under the callback id ${id}; the page was probably reloaded while a command was pending.`,
      )
    }
  }

  // Calls made before the message sender exists wait here and go out in their order once it does.
  const waiting = []
  let waitTimer = null

  function senderReady() {
    return typeof bridge.sendMessage === 'function'
  }

  function sendWaiting() {
    if (!senderReady()) {
      return
    }
    clearInterval(waitTimer)
    waitTimer = null
    while (waiting.length > 0) {
      bridge.sendMessage(...waiting.shift())
    }
  }

  function invoke(cmd, args = {}, options = {}) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((answer) => {
        resolve(answer)
        unregisterCallback(error)
      }, true)
      const error = transformCallback((failure) => {
        reject(failure)
        unregisterCallback(callback)
      }, true)
      const message = [cmd, callback, error, args, options]
      if (senderReady() && waiting.length === 0) {
        bridge.sendMessage(...message)
      } else {
        waiting.push(message)
        if (waitTimer === null) {
          waitTimer = setInterval(sendWaiting, 50)
        }
      }
    })
  }

  function convertFileSrc(path, scheme) {
    return `${scheme}://localhost/${encodeURIComponent(path)}`
  }

  for (const [name, value] of Object.entries({
    invoke,
    transformCallback,
    unregisterCallback,
    runCallback,
    convertFileSrc,
  })) {
    Object.defineProperty(bridge, name, { value, enumerable: true })
  }
})()
