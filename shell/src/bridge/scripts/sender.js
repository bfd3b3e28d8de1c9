// How calls travel to the shell. The invocation key of this launch lives only in this closure; the network
// and message functions are taken before any page script runs, so no page script can wrap them to read it.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const invokeKey = __TOLVARIN_LAUNCH_KEY__
  const protocol = __TOLVARIN_PROTOCOL__
  const serialize = __TOLVARIN_SERIALIZE__

  Object.defineProperty(bridge, 'mode', { value: Object.freeze({ pattern: 'plain' }), enumerable: true })

  const fetchFromShell = window.fetch.bind(window)
  const messageHandler =
    window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[protocol.messageHandler]
  const postToShell = messageHandler ? messageHandler.postMessage.bind(messageHandler) : null
  let schemeBlocked = false

  const tag = (v) => Object.prototype.toString.call(v)
  const isRaw = (payload) => tag(payload) === '[object ArrayBuffer]' || ArrayBuffer.isView(payload)

  function plainHeaders(headers) {
    const record = {}
    if (headers && typeof headers.forEach === 'function' && typeof headers.get === 'function') {
      headers.forEach((value, name) => {
        record[name] = value
      })
    } else if (headers) {
      Object.assign(record, headers)
    }
    return record
  }

  // Sets a header, dropping any caller header that differs only in letter case, so the shell's own headers
  // always arrive once.
  function setHeader(record, name, value) {
    for (const existing of Object.keys(record)) {
      if (existing.toLowerCase() === name.toLowerCase()) {
        delete record[existing]
      }
    }
    record[name] = value
  }

  function sendByMessage(cmd, callback, error, payload, options) {
    if (!postToShell) {
      throw new Error('the shell accepts no posted messages in this page')
    }
    postToShell(
      serialize({
        cmd,
        callback,
        error,
        payload,
        options: { ...options, schemeBlocked: true },
        [protocol.invocationKeyMember]: invokeKey,
      }),
    )
  }

  async function readAnswer(response) {
    const type = response.headers.get('Content-Type') || ''
    if (type.startsWith('application/json')) {
      return response.json()
    }
    if (type.startsWith('text/plain')) {
      return response.text()
    }
    return response.arrayBuffer()
  }

  function sendByScheme(cmd, callback, error, payload, options) {
    const headers = plainHeaders(options.headers)
    let body
    if (isRaw(payload)) {
      setHeader(headers, 'Content-Type', 'application/octet-stream')
      body = payload
    } else {
      setHeader(headers, 'Content-Type', 'application/json')
      body = serialize(payload)
    }
    setHeader(headers, protocol.callbackHeader, String(callback))
    setHeader(headers, protocol.errorHeader, String(error))
    setHeader(headers, protocol.invocationKeyHeader, invokeKey)
    const address = `${protocol.scheme}://localhost/${encodeURIComponent(cmd)}`
    fetchFromShell(address, { method: 'POST', body, headers }).then(
      (response) => {
        const ok = response.headers.get(protocol.answerMarkerHeader) === 'ok'
        return readAnswer(response).then(
          (data) => bridge.runCallback(ok ? callback : error, data),
          (failure) => bridge.runCallback(error, String(failure)),
        )
      },
      (failure) => {
        console.warn('The shell refused the bridge scheme; calls now travel as posted messages.', failure)
        schemeBlocked = true
        send(cmd, callback, error, payload, options)
      },
    )
  }

  function send(cmd, callback, error, payload, options) {
    const normalized = { ...options, headers: plainHeaders(options && options.headers) }
    try {
      if (schemeBlocked) {
        sendByMessage(cmd, callback, error, payload, normalized)
      } else {
        sendByScheme(cmd, callback, error, payload, normalized)
      }
    } catch (failure) {
      bridge.runCallback(error, String(failure))
    }
  }

  Object.defineProperty(bridge, 'sendMessage', { value: send })
})()
