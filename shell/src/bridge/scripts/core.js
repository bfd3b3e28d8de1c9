// The bridge functions pages call: invoke a command and receive its answer through one-shot callbacks.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const callbacks = new Map()

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0]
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
