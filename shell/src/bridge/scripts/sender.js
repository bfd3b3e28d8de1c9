// How calls travel to the shell. The invocation key of this launch lives only in this closure. Every built-in
// the sender uses on the way to the shell is taken here, before any page script runs, and the key goes only
// into values the sender builds itself, with no prototype a page could extend, and only to the engine's own
// functions taken here: page code may replace any built-in or prototype member later and still never meets
// the key. Answers hold nothing of the key and are read as they come.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const invokeKey = __TOLVARIN_LAUNCH_KEY__
  const protocol = __TOLVARIN_PROTOCOL__
  const serialize = __TOLVARIN_SERIALIZE__

  Object.defineProperty(bridge, 'mode', { value: Object.freeze({ pattern: 'plain' }), enumerable: true })

  const apply = Reflect.apply
  const defineProperty = Reflect.defineProperty
  const ownKeys = Reflect.ownKeys
  const ownProperty = Reflect.getOwnPropertyDescriptor
  const stringify = JSON.stringify
  const parseJson = JSON.parse
  const toText = String
  const toNumber = Number
  const Failure = Error
  const encodeComponent = encodeURIComponent
  const objectTag = Object.prototype.toString
  const isView = ArrayBuffer.isView
  const Bytes = Uint8Array
  const subarray = Uint8Array.prototype.subarray
  const lowerCase = String.prototype.toLowerCase
  const sliceText = String.prototype.slice
  const PromiseType = Promise
  const promiseAll = Promise.all
  const promiseThen = Promise.prototype.then
  const Encoder = window.TextEncoder
  const encodeText = Encoder && Encoder.prototype.encode
  const textEncoder = Encoder && new Encoder()
  const byteLength = ownProperty(Object.getPrototypeOf(Uint8Array.prototype), 'length').get
  const logger = window.console
  const warn = logger.warn

  const fetchFromShell = window.fetch.bind(window)
  const handlers = window.webkit && window.webkit.messageHandlers
  const messageHandler = handlers && handlers[protocol.messageHandler]
  const postToShell = messageHandler ? messageHandler.postMessage.bind(messageHandler) : null
  const HeaderList = window.Headers
  const headersForEach = HeaderList && HeaderList.prototype.forEach
  const replyHandler = handlers && handlers[protocol.replyHandler]
  const postForReply = replyHandler && HeaderList ? replyHandler.postMessage.bind(replyHandler) : null
  let schemeBlocked = false
  let replyBlocked = false

  const tag = (v) => apply(objectTag, v, [])
  const isRaw = (payload) => tag(payload) === '[object ArrayBuffer]' || isView(payload)
  const rawBytes = (payload) =>
    isView(payload) ? new Bytes(payload.buffer, payload.byteOffset, payload.byteLength) : new Bytes(payload)
  const then = (promise, onDone, onFailed) => apply(promiseThen, promise, [onDone, onFailed])
  // Parts of a large body in flight at once.
  const partsInFlight = 4

  // A record without a prototype: setting a member never reaches a setter a page defined on Object.prototype,
  // and the engine finds nothing inherited in it when it reads the record as request options or headers.
  const record = () => ({ __proto__: null })
  // Adds to the end of a list without Array.prototype.push or any setter a page defined for an index.
  const append = (list, value) =>
    defineProperty(list, list.length, { __proto__: null, value, writable: true, enumerable: true, configurable: true })

  function copyRecord(source) {
    const copy = record()
    for (const name in source) {
      copy[name] = source[name]
    }
    return copy
  }

  // The caller's headers, read once and copied out as texts: a Headers object through its own iteration, any
  // other object by its own enumerable names.
  function plainHeaders(headers) {
    const copy = record()
    if (!headers || typeof headers !== 'object') {
      return copy
    }
    if (HeaderList && tag(headers) === '[object Headers]') {
      apply(headersForEach, headers, [(value, name) => (copy[toText(name)] = toText(value))])
    } else if (typeof headers.forEach === 'function' && typeof headers.get === 'function') {
      headers.forEach((value, name) => (copy[toText(name)] = toText(value)))
    } else {
      const names = ownKeys(headers)
      for (let i = 0; i < names.length; i += 1) {
        const name = names[i]
        const property = ownProperty(headers, name)
        if (typeof name === 'string' && property && property.enumerable) {
          copy[name] = toText(headers[name])
        }
      }
    }
    return copy
  }

  // Whether a record of plainHeaders has a header at all: one without any reads as no headers, so most calls
  // need no header list built for them.
  function hasNames(headers) {
    for (const name in headers) {
      return true
    }
    return false
  }

  // Sets a header, dropping any caller header that differs only in letter case, so the shell's own headers
  // always arrive once.
  function setHeader(headers, name, value) {
    const lower = apply(lowerCase, name, [])
    for (const existing in headers) {
      if (apply(lowerCase, existing, []) === lower) {
        delete headers[existing]
      }
    }
    headers[name] = value
  }

  // Whether a message of `fixed` ASCII bytes followed by `text` passes the shell's limit in UTF-8. The length
  // alone settles most texts; only one that may be up to three times longer in bytes is encoded to be sure.
  function messageTooLarge(fixed, text) {
    const limit = protocol.messageCallBytes
    if (fixed + text.length > limit) {
      return true
    }
    if (fixed + 3 * text.length <= limit || !encodeText) {
      return false
    }
    return fixed + apply(byteLength, apply(encodeText, textEncoder, [text]), []) > limit
  }

  // The message is written out here rather than by JSON.stringify on an object holding the key, which would
  // show it to any toJSON, replacer or getter a page set up; only the caller's own values are serialised. A
  // message the shell would drop unread for its size is refused here, where the caller can still be answered.
  function sendByMessage(cmd, callback, error, payload, options) {
    if (!postToShell) {
      throw new Failure('the shell accepts no posted messages in this page')
    }
    const member = (name, text) => (text === undefined ? '' : `,${stringify(name)}:${text}`)
    const head = `{${stringify(protocol.invocationKeyMember)}:${stringify(invokeKey)}`
    const rest =
      member('cmd', stringify(cmd)) +
      member('callback', stringify(callback)) +
      member('error', stringify(error)) +
      member('payload', serialize(payload)) +
      member('options', serialize({ ...options, schemeBlocked: true })) +
      '}'
    if (messageTooLarge(head.length, rest)) {
      bridge.runCallback(error, protocol.oversizedMessage)
      return
    }
    postToShell(head + rest)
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
  function moveToPostedMessages(failure, cmd, callback, error, payload, options) {
    apply(warn, logger, ['The shell refused the bridge scheme; calls now travel as posted messages.', failure])
    schemeBlocked = true
    send(cmd, callback, error, payload, options)
  }

  // Calls with JSON arguments go to the reply handler: no request to build and no answer script to run. Headers
  // are read as fetch reads them, so a header that the bridge scheme could not carry fails here as well. The
  // list that carries the key is built last, from texts only.
  function sendByReply(cmd, callback, error, payload, options) {
    const body = serialize(payload)
    const headerTexts = []
    try {
      if (hasNames(options.headers)) {
        apply(headersForEach, new HeaderList(options.headers), [
          (value, name) => {
            append(headerTexts, name)
            append(headerTexts, value)
          },
        ])
      }
    } catch (failure) {
      moveToPostedMessages(failure, cmd, callback, error, payload, options)
      return
    }
    const fields = [invokeKey, cmd, toText(callback), toText(error), body]
    for (let i = 0; i < headerTexts.length; i += 1) {
      append(fields, headerTexts[i])
    }
    then(
      postForReply(fields),
      (reply) => {
        // The shell leaves a call with a wrong invocation key unanswered.
        if (typeof reply !== 'string') {
          return
        }
        const answer = apply(sliceText, reply, [1])
        if (reply[0] === protocol.replyJson) {
          bridge.runCallback(callback, parseJson(answer))
        } else if (reply[0] === protocol.replyChannel) {
          const channel = record()
          channel[protocol.channelIdHeader] = answer
          sendByScheme(protocol.channelFetchKey, callback, error, {}, { headers: channel })
        } else {
          bridge.runCallback(error, answer)
        }
      },
      (failure) => {
        apply(warn, logger, ['The shell did not reply to a call; calls now travel over the bridge scheme.', failure])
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
      const partHeaders = copyRecord(headers)
      setHeader(partHeaders, protocol.partOffsetHeader, toText(offset))
      setHeader(partHeaders, protocol.bodyLengthHeader, toText(bytes.byteLength))
      const body = apply(subarray, bytes, [offset, offset + protocol.partBytes])
      return then(fetchFromShell(address, { __proto__: null, method: 'POST', body, headers: partHeaders }), (response) => {
        const marker = response.headers.get(protocol.answerMarkerHeader)
        if (marker === protocol.partStored) {
          return sendParts()
        }
        answered = true
        return then(
          readAnswer(response),
          (data) => settle(marker === 'ok' ? callback : error, data),
          (failure) => settle(error, toText(failure)),
        )
      })
    }
    const inFlight = []
    for (let i = 0; i < partsInFlight; i += 1) {
      append(inFlight, sendParts())
    }
    then(
      apply(promiseAll, PromiseType, [inFlight]),
      () => settle(error, 'the shell answered no part of the call'),
      (failure) => {
        if (!settled) {
          settled = true
          moveToPostedMessages(failure, call[0], call[1], call[2], call[3], call[4])
        }
      },
    )
  }

  function sendByScheme(cmd, callback, error, payload, options) {
    // A fresh record: the options' own may have been shown to page code on the way here.
    const headers = copyRecord(options.headers)
    let body
    if (isRaw(payload)) {
      setHeader(headers, 'Content-Type', 'application/octet-stream')
      body = payload
    } else {
      setHeader(headers, 'Content-Type', 'application/json')
      body = serialize(payload)
    }
    setHeader(headers, protocol.callbackHeader, toText(callback))
    setHeader(headers, protocol.errorHeader, toText(error))
    setHeader(headers, protocol.invocationKeyHeader, invokeKey)
    const address = `${protocol.scheme}://localhost/${encodeComponent(cmd)}`
    if (isRaw(payload) && payload.byteLength > protocol.partBytes) {
      sendInParts(address, rawBytes(payload), headers, callback, error, [cmd, callback, error, payload, options])
      return
    }
    then(
      fetchFromShell(address, { __proto__: null, method: 'POST', body, headers }),
      (response) => {
        const ok = response.headers.get(protocol.answerMarkerHeader) === 'ok'
        return then(
          readAnswer(response),
          (data) => bridge.runCallback(ok ? callback : error, data),
          (failure) => bridge.runCallback(error, toText(failure)),
        )
      },
      (failure) => moveToPostedMessages(failure, cmd, callback, error, payload, options),
    )
  }

  // The caller's command name, callback ids and headers are copied out as plain values once, here.
  function send(cmd, callback, error, payload, options) {
    try {
      const name = toText(cmd)
      const ids = [toNumber(callback), toNumber(error)]
      const given = options && options.headers
      const normalized = { ...options, headers: plainHeaders(given) }
      if (schemeBlocked) {
        sendByMessage(name, ids[0], ids[1], payload, normalized)
      } else if (postForReply && !replyBlocked && !isRaw(payload)) {
        sendByReply(name, ids[0], ids[1], payload, normalized)
      } else {
        sendByScheme(name, ids[0], ids[1], payload, normalized)
      }
    } catch (failure) {
      bridge.runCallback(error, toText(failure))
    }
  }

  Object.defineProperty(bridge, 'sendMessage', { value: send })
})()
