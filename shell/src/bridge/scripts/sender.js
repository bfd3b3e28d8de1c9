// How calls travel to the shell. The invocation key of this launch lives only in this closure; the network
// and message functions are taken before any page script runs, so no page script can wrap them to read it.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const invokeKey = __TOLVARIN_LAUNCH_KEY__
  const protocol = __TOLVARIN_PROTOCOL__
  const serialize = __TOLVARIN_SERIALIZE__

  Object.defineProperty(bridge, 'mode', { value: Object.freeze({ pattern: 'plain' }), enumerable: true })

  const fetchFromShell = window.fetch.bind(window)
  const handlers = window.webkit && window.webkit.messageHandlers
  const messageHandler = handlers && handlers[protocol.messageHandler]
  const postToShell = messageHandler ? messageHandler.postMessage.bind(messageHandler) : null
  const HeaderList = window.Headers
  const replyHandler = handlers && handlers[protocol.replyHandler]
  const postForReply = replyHandler && HeaderList ? replyHandler.postMessage.bind(replyHandler) : null
  let schemeBlocked = false
  let replyBlocked = false

  const tag = (v) => Object.prototype.toString.call(v)
  const isRaw = (payload) => tag(payload) === '[object ArrayBuffer]' || ArrayBuffer.isView(payload)
  const rawBytes = (payload) =>
    ArrayBuffer.isView(payload)
      ? new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength)
      : new Uint8Array(payload)
  // Parts of a large body in flight at once.
  const partsInFlight = 4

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

  // The page could not send the call as it sends calls: from now on they travel as posted messages.
  function moveToPostedMessages(failure, call) {
    console.warn('The shell refused the bridge scheme; calls now travel as posted messages.', failure)
    schemeBlocked = true
    send(...call)
  }

  // Calls with JSON arguments go to the reply handler: no request to build and no answer script to run. Headers
  // are read as fetch reads them, so a header that the bridge scheme could not carry fails here as well.
  function sendByReply(cmd, callback, error, payload, options) {
    const fields = [invokeKey, cmd, String(callback), String(error), serialize(payload)]
    try {
      new HeaderList(options.headers).forEach((value, name) => fields.push(name, value))
    } catch (failure) {
      moveToPostedMessages(failure, [cmd, callback, error, payload, options])
      return
    }
    postForReply(fields).then(
      (reply) => {
        // The shell leaves a call with a wrong invocation key unanswered.
        if (typeof reply !== 'string') {
          return
        }
        const answer = reply.slice(1)
        if (reply[0] === protocol.replyJson) {
          bridge.runCallback(callback, JSON.parse(answer))
        } else if (reply[0] === protocol.replyChannel) {
          sendByScheme(protocol.channelFetchKey, callback, error, {}, {
            headers: { [protocol.channelIdHeader]: answer },
          })
        } else {
          bridge.runCallback(error, answer)
        }
      },
      (failure) => {
        console.warn('The shell did not reply to a call; calls now travel over the bridge scheme.', failure)
        replyBlocked = true
        send(cmd, callback, error, payload, options)
      },
    )
  }

  // The engine hands a request body to the shell in time that grows faster than the body, so a large one goes
  // in parts, a few at a time. The shell stores every part but the last, whose answer is the call's; a refused
  // part answers the call at once and no further part goes out.
  function sendInParts(address, bytes, headers, callback, error, call) {
    let next = 0
    let answered = false
    let settled = false
    const settle = (id, data) => {
      if (!settled) {
        settled = true
        bridge.runCallback(id, data)
      }
    }
    const sendParts = () => {
      if (answered || settled || next >= bytes.byteLength) {
        return undefined
      }
      const offset = next
      next += protocol.partBytes
      const partHeaders = { ...headers }
      setHeader(partHeaders, protocol.partOffsetHeader, String(offset))
      setHeader(partHeaders, protocol.bodyLengthHeader, String(bytes.byteLength))
      const body = bytes.subarray(offset, offset + protocol.partBytes)
      return fetchFromShell(address, { method: 'POST', body, headers: partHeaders }).then((response) => {
        const marker = response.headers.get(protocol.answerMarkerHeader)
        if (marker === protocol.partStored) {
          return sendParts()
        }
        answered = true
        return readAnswer(response).then(
          (data) => settle(marker === 'ok' ? callback : error, data),
          (failure) => settle(error, String(failure)),
        )
      })
    }
    Promise.all(Array.from({ length: partsInFlight }, sendParts)).then(
      () => settle(error, 'the shell answered no part of the call'),
      (failure) => {
        if (!settled) {
          settled = true
          moveToPostedMessages(failure, call)
        }
      },
    )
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
    if (isRaw(payload) && payload.byteLength > protocol.partBytes) {
      sendInParts(address, rawBytes(payload), headers, callback, error, [cmd, callback, error, payload, options])
      return
    }
    fetchFromShell(address, { method: 'POST', body, headers }).then(
      (response) => {
        const ok = response.headers.get(protocol.answerMarkerHeader) === 'ok'
        return readAnswer(response).then(
          (data) => bridge.runCallback(ok ? callback : error, data),
          (failure) => bridge.runCallback(error, String(failure)),
        )
      },
      (failure) => moveToPostedMessages(failure, [cmd, callback, error, payload, options]),
    )
  }

  function send(cmd, callback, error, payload, options) {
    const normalized = { ...options, headers: plainHeaders(options && options.headers) }
    try {
      if (schemeBlocked) {
        sendByMessage(cmd, callback, error, payload, normalized)
      } else if (postForReply && !replyBlocked && !isRaw(payload)) {
        sendByReply(cmd, callback, error, payload, normalized)
      } else {
        sendByScheme(cmd, callback, error, payload, normalized)
      }
    } catch (failure) {
      bridge.runCallback(error, String(failure))
    }
  }

  Object.defineProperty(bridge, 'sendMessage', { value: send })
})()
