// The bridge's page scripts, run as the shell renders them, in a small stand-in for a page.
// TOLVARIN_BRIDGE_SCRIPTS names the folder that bridge_scripts_dump wrote.
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { describe, test } from 'node:test'
import { types } from 'node:util'
import vm from 'node:vm'

const folder = process.env.TOLVARIN_BRIDGE_SCRIPTS
const manifest = JSON.parse(readFileSync(path.join(folder, 'manifest.json'), 'utf8'))
const source = (file) => readFileSync(path.join(folder, file), 'utf8')

// A page with the given scripts run at document start. `fetch` answers the first form; `reply`, when given,
// is the shell's reply handler, answering the texts posted to it; timers only run when the test ticks them.
function loadPage({ scripts = manifest.pages, fetch, reply } = {}) {
  const listeners = {}
  const posted = []
  const replied = []
  const warnings = []
  const fetched = []
  const intervals = []
  const window = {
    console: { warn: (...args) => warnings.push(args.join(' ')) },
    crypto: {
      getRandomValues(array) {
        for (let i = 0; i < array.length; i += 1) array[i] = Math.floor(Math.random() * 2 ** 32)
        return array
      },
    },
    fetch(url, init) {
      fetched.push({ url, init })
      return fetch ? fetch(url, init) : Promise.reject(new TypeError('the scheme is blocked'))
    },
    webkit: {
      messageHandlers: {
        tolvarinIpc: { postMessage: (text) => posted.push(JSON.parse(text)) },
        ...(reply && {
          tolvarinInvoke: {
            postMessage(texts) {
              replied.push(texts)
              return reply(texts)
            },
          },
        }),
      },
    },
    ...(reply && { Headers }),
    addEventListener(type, listener) {
      ;(listeners[type] ??= []).push(listener)
    },
    setInterval(callback) {
      intervals.push(callback)
      return intervals.length
    },
    clearInterval(id) {
      intervals[id - 1] = null
    },
    URL,
    TextEncoder,
  }
  window.window = window
  const context = vm.createContext(window)
  for (const file of scripts) vm.runInContext(source(file), context, { filename: file })
  const tick = () => intervals.forEach((callback) => callback && callback())
  return { window, bridge: window.__TOLVARIN_BRIDGE__, listeners, posted, replied, warnings, fetched, tick }
}

const settle = () => new Promise((resolve) => setImmediate(resolve))

function answer(body, { marker = 'ok', type = 'application/json' } = {}) {
  return () => Promise.resolve(new Response(body, { headers: { 'Content-Type': type, 'Tolvarin-Invoke-Response': marker } }))
}

describe('page set-up', () => {
  test('marks the page, keeps the marker and labels read-only and publishes the path conventions', () => {
    const { window, bridge } = loadPage()
    assert.equal(window.isTolvarinShell, true)
    assert.throws(() => {
      window.isTolvarinShell = false
    })
    assert.equal(window.isTolvarinShell, true)
    assert.deepEqual({ ...bridge.metadata.currentWebview }, { windowLabel: 'main', label: 'main-view' })
    assert.equal(bridge.metadata.currentWindow.label, 'main')
    assert.throws(() => {
      bridge.metadata.currentWindow.label = 'x'
    })
    assert.deepEqual({ ...bridge.groups.path }, { sep: '/', delimiter: ':' })
    assert.equal(bridge.mode.pattern, 'plain')
  })

  test('never exposes the invocation key on the bridge', () => {
    const { bridge } = loadPage()
    const seen = new Set()
    const visit = (value) => {
      if (value === null || (typeof value !== 'object' && typeof value !== 'function') || seen.has(value)) {
        assert.ok(!String(value).includes(manifest.key))
        return
      }
      seen.add(value)
      if (typeof value === 'function') assert.ok(!value.toString().includes(manifest.key))
      for (const name of Object.getOwnPropertyNames(value)) {
        const descriptor = Object.getOwnPropertyDescriptor(value, name)
        if ('value' in descriptor) visit(descriptor.value)
      }
    }
    visit(bridge)
  })

  test('converts a path into an address under a private scheme', () => {
    const { bridge } = loadPage()
    assert.equal(bridge.convertFileSrc('/home/ann/a b#.pdf', 'tolvarin'), 'tolvarin://localhost/%2Fhome%2Fann%2Fa%20b%23.pdf')
  })
})

describe('invoke over the bridge scheme', () => {
  test('posts JSON with the bridge headers and resolves with the JSON answer', async () => {
    const page = loadPage({ fetch: answer('"/home/ann/Downloads/a.pdf"') })
    const result = await page.bridge.invoke('plugin:path|join', { paths: ['/home/ann/Downloads', 'a.pdf'] })
    assert.equal(result, '/home/ann/Downloads/a.pdf')
    assert.equal(page.fetched.length, 1)
    const { url, init } = page.fetched[0]
    assert.equal(url, 'ipc://localhost/plugin%3Apath%7Cjoin')
    assert.equal(init.method, 'POST')
    assert.equal(init.body, '{"paths":["/home/ann/Downloads","a.pdf"]}')
    assert.equal(init.headers['Content-Type'], 'application/json')
    assert.equal(init.headers['Tolvarin-Invoke-Key'], manifest.key)
    assert.match(init.headers['Tolvarin-Callback'], /^\d+$/)
    assert.match(init.headers['Tolvarin-Error'], /^\d+$/)
    assert.notEqual(init.headers['Tolvarin-Callback'], init.headers['Tolvarin-Error'])
  })

  test('sends raw bytes as they are, with the caller headers, and keeps the bridge its own content type', async () => {
    const page = loadPage({ fetch: answer('null') })
    const bytes = new Uint8Array([104, 105])
    await page.bridge.invoke('plugin:fs|write_file', bytes, {
      headers: { path: 'a%20b.txt', 'content-type': 'text/evil', options: '{"baseDir":7}' },
    })
    const { init } = page.fetched[0]
    assert.equal(init.body, bytes)
    assert.equal(init.headers.path, 'a%20b.txt')
    assert.equal(init.headers.options, '{"baseDir":7}')
    const contentTypes = Object.keys(init.headers).filter((name) => name.toLowerCase() === 'content-type')
    assert.deepEqual(contentTypes.map((name) => init.headers[name]), ['application/octet-stream'])
  })

  test('rejects with the text of a refusal and resolves raw answers as ArrayBuffers', async () => {
    const refused = loadPage({ fetch: answer('plugin tray not found', { marker: 'error', type: 'text/plain' }) })
    await assert.rejects(refused.bridge.invoke('plugin:tray|new'), (error) => error === 'plugin tray not found')
    const raw = loadPage({ fetch: answer(new Uint8Array([1, 2, 3]), { type: 'application/octet-stream' }) })
    const bytes = await raw.bridge.invoke('plugin:image|rgba', { rid: 1 })
    assert.deepEqual([...new Uint8Array(bytes)], [1, 2, 3])
  })

  test('serialises maps, buffers, typed arrays and objects with the serialisation hook', async () => {
    const page = loadPage({ fetch: answer('null') })
    const hooked = { __TOLVARIN_TO_IPC__: () => ({ replaced: true }), hidden: 1 }
    await page.bridge.invoke('plugin:x|y', {
      map: new Map([['a', 1]]),
      buffer: new Uint8Array([7, 8]).buffer,
      view: new Uint16Array([300]),
      hooked,
    })
    assert.deepEqual(JSON.parse(page.fetched[0].init.body), {
      map: { a: 1 },
      buffer: [7, 8],
      view: [300],
      hooked: { replaced: true },
    })
  })
})

describe('invoke through the reply handler', () => {
  // How a call through the reply handler settles (values copied out of the page's realm), or that it has not
  // settled after every pending step ran.
  const outcome = (promise) =>
    Promise.race([
      promise.then((value) => ({ resolved: JSON.parse(JSON.stringify(value)) }), (reason) => ({ rejected: reason })),
      settle().then(settle).then(() => 'unsettled'),
    ])

  test('sends JSON arguments with the caller headers as fetch reads them and settles with the reply', async () => {
    const cases = [
      { reply: 'j{"a":[1,2]}', outcome: { resolved: { a: [1, 2] } } },
      { reply: 'jnull', outcome: { resolved: null } },
      { reply: 'eCommand plugin:fs|read_file not allowed by ACL', outcome: { rejected: 'Command plugin:fs|read_file not allowed by ACL' } },
      // The shell leaves a call with a wrong invocation key unanswered.
      { reply: undefined, outcome: 'unsettled' },
    ]
    for (const c of cases) {
      const page = loadPage({ reply: () => Promise.resolve(c.reply) })
      const call = page.bridge.invoke('plugin:path|join', { paths: new Map([['a', 1]]) }, {
        headers: { Path: ' a%20b.txt ', options: '{"baseDir":7}' },
      })
      assert.deepEqual(await outcome(call), c.outcome, String(c.reply))
      assert.equal(page.fetched.length, 0)
      assert.equal(page.posted.length, 0)
      const [key, cmd, callback, error, body, ...headers] = page.replied[0]
      assert.equal(key, manifest.key)
      assert.equal(cmd, 'plugin:path|join')
      assert.match(callback, /^\d+$/)
      assert.match(error, /^\d+$/)
      assert.equal(body, '{"paths":{"a":1}}')
      assert.deepEqual(headers, ['options', '{"baseDir":7}', 'path', 'a%20b.txt'])
    }
  })

  test('fetches a raw answer over the bridge scheme from the channel it waits in', async () => {
    const page = loadPage({
      reply: () => Promise.resolve('c4242'),
      fetch: answer(new Uint8Array([1, 2, 3]), { type: 'application/octet-stream' }),
    })
    const bytes = await page.bridge.invoke('plugin:image|rgba', { rid: 1 })
    assert.deepEqual([...new Uint8Array(bytes)], [1, 2, 3])
    assert.equal(page.fetched[0].url, 'ipc://localhost/plugin%3A__TOLVARIN_CHANNEL__%7Cfetch')
    assert.equal(page.fetched[0].init.headers['Tolvarin-Channel-Id'], '4242')
  })

  test('leaves raw bytes to the bridge scheme', async () => {
    const page = loadPage({ reply: () => Promise.resolve('jnull'), fetch: answer('null') })
    await page.bridge.invoke('plugin:fs|write_file', new Uint8Array([104, 105]), { headers: { path: 'a.txt' } })
    assert.equal(page.replied.length, 0)
    assert.equal(page.fetched[0].init.headers['Content-Type'], 'application/octet-stream')
  })

  test('moves to posted messages when a header could not be sent, as a failed request does', async () => {
    const page = loadPage({ reply: () => Promise.resolve('jnull') })
    const pending = page.bridge.invoke('greet', { name: 'Ann' }, { headers: { x: 'a\nb' } })
    await settle()
    assert.equal(page.replied.length, 0)
    assert.equal(page.warnings.length, 1)
    assert.equal(page.posted.length, 1)
    page.bridge.runCallback(page.posted[0].callback, 'Hello, Ann!')
    assert.equal(await pending, 'Hello, Ann!')
    page.bridge.invoke('greet', { name: 'Bob' })
    assert.equal(page.posted.length, 2)
    assert.equal(page.replied.length, 0)
  })

  test('goes over the bridge scheme when the reply handler fails', async () => {
    const page = loadPage({ reply: () => Promise.reject(new Error('no handler')), fetch: answer('"Hello, Ann!"') })
    assert.equal(await page.bridge.invoke('greet', { name: 'Ann' }), 'Hello, Ann!')
    assert.equal(await page.bridge.invoke('greet', { name: 'Bob' }), 'Hello, Ann!')
    assert.equal(page.replied.length, 1)
    assert.equal(page.fetched.length, 2)
    assert.equal(page.warnings.length, 1)
  })
})

describe('large raw bodies', () => {
  const partBytes = 4 * 1024 * 1024
  // A body holding every byte value, of `size` bytes.
  const body = (size) => Uint8Array.from({ length: size }, (_, i) => (i * 31 + (i >> 8)) & 0xff)
  // The shell's side: stores parts until every byte is in, then answers the call; `refuse` answers the part
  // at that offset with a refusal instead.
  function shell({ refuse } = {}) {
    const parts = []
    let received = 0
    const fetch = (url, init) => {
      const offset = Number(init.headers['Tolvarin-Part-Offset'])
      parts.push({ offset, length: Number(init.headers['Tolvarin-Body-Length']), bytes: new Uint8Array(init.body) })
      if (offset === refuse) return answer('forbidden path: /etc/x', { marker: 'error', type: 'text/plain' })()
      received += init.body.byteLength
      if (received < Number(init.headers['Tolvarin-Body-Length'])) return answer('', { marker: 'stored' })()
      return answer('null')()
    }
    return { fetch, parts }
  }

  test('go in parts that together hold the body byte for byte, and the last answer settles the call', async () => {
    for (const size of [partBytes, partBytes + 1, 2 * partBytes + 3]) {
      const bytes = body(size)
      const { fetch, parts } = shell()
      const page = loadPage({ fetch })
      assert.equal(await page.bridge.invoke('plugin:fs|write_file', bytes, { headers: { path: 'a.bin' } }), null)
      if (size <= partBytes) {
        assert.equal(page.fetched[0].init.body, bytes)
        continue
      }
      assert.equal(parts.length, Math.ceil(size / partBytes))
      const joined = new Uint8Array(size)
      for (const part of parts) {
        assert.equal(part.length, size)
        joined.set(part.bytes, part.offset)
      }
      assert.deepEqual(joined, bytes)
      for (const { init } of page.fetched) assert.equal(init.headers.path, 'a.bin')
    }
  })

  test('stop at a refused part and reject with its text', async () => {
    const { fetch, parts } = shell({ refuse: 0 })
    const page = loadPage({ fetch })
    const call = page.bridge.invoke('plugin:fs|write_file', body(20 * partBytes))
    await assert.rejects(call, (error) => error === 'forbidden path: /etc/x')
    assert.ok(parts.length < 20)
  })

  test('move the page to posted messages when a part cannot be sent', async () => {
    const page = loadPage()
    page.bridge.invoke('plugin:fs|write_file', body(partBytes + 1))
    await settle()
    await settle()
    assert.equal(page.warnings.length, 1)
    assert.equal(page.posted.length, 1)
    assert.equal(page.posted[0].payload.length, partBytes + 1)
  })
})

describe('fallback to posted messages', () => {
  test('switches once the scheme fails and sends the same call again as a message', async () => {
    const page = loadPage()
    const pending = page.bridge.invoke('greet', { name: 'Ann' }, { headers: { x: '1' } })
    await settle()
    assert.equal(page.warnings.length, 1)
    assert.equal(page.posted.length, 1)
    const message = page.posted[0]
    assert.equal(message.cmd, 'greet')
    assert.deepEqual(message.payload, { name: 'Ann' })
    assert.deepEqual(message.options, { headers: { x: '1' }, schemeBlocked: true })
    assert.equal(message.__TOLVARIN_INVOKE_KEY__, manifest.key)
    page.bridge.runCallback(message.callback, 'Hello, Ann!')
    assert.equal(await pending, 'Hello, Ann!')

    // From now on the page posts messages directly.
    const second = page.bridge.invoke('plugin:fs|write_file', new Uint8Array([1, 2]))
    assert.equal(page.fetched.length, 1)
    assert.equal(page.posted.length, 2)
    assert.deepEqual(page.posted[1].payload, [1, 2])
    page.bridge.runCallback(page.posted[1].error, 'forbidden path: /etc/x')
    await assert.rejects(second, (error) => error === 'forbidden path: /etc/x')
  })
})

describe("posted messages past the shell's limit", () => {
  const limit = manifest.messageCallBytes
  // Texts the shell would drop unread for their size: one longer than the limit, and one shorter in characters
  // but longer in UTF-8 bytes.
  for (const [name, text] of [
    ['ASCII', () => 'a'.repeat(limit)],
    ['two-byte', () => '\u00e9'.repeat(limit / 2)],
  ]) {
    test(`are refused in the page with the shell's text (${name})`, async () => {
      const page = loadPage()
      const first = page.bridge.invoke('greet', { name: 'Ann' })
      await settle()
      page.bridge.runCallback(page.posted[0].callback, 'Hello, Ann!')
      await first

      const large = page.bridge.invoke('greet', { name: text() })
      await assert.rejects(large, (error) => error === manifest.oversizedMessage)
      assert.equal(page.posted.length, 1)
    })
  }
})

describe('callbacks', () => {
  test('run once, remove their partner, and warn for unknown ids', async () => {
    const page = loadPage()
    const pending = page.bridge.invoke('greet', {})
    await settle()
    const { callback, error } = page.posted[0]
    page.bridge.runCallback(callback, 1)
    assert.equal(await pending, 1)
    page.bridge.runCallback(error, 'late')
    page.bridge.runCallback(callback, 2)
    assert.equal(page.warnings.length, 3)

    const seen = []
    const id = page.bridge.transformCallback((value) => seen.push(value))
    page.bridge.runCallback(id, 'a')
    page.bridge.runCallback(id, 'b')
    page.bridge.unregisterCallback(id)
    page.bridge.runCallback(id, 'c')
    assert.deepEqual(seen, ['a', 'b'])
  })

  test('give every pending call ids of its own from the random source taken before page code ran', async () => {
    const page = loadPage()
    const handedToPage = []
    let next = 0
    page.window.crypto.getRandomValues = (array) => {
      handedToPage.push(array)
      for (let i = 0; i < array.length; i += 1) array[i] = next += 1
      return array
    }
    const calls = Array.from({ length: 100 }, (_, i) => page.bridge.invoke('greet', { i }))
    await settle()
    const ids = page.posted.flatMap(({ callback, error }) => [callback, error])
    assert.equal(ids.length, 200)
    assert.equal(new Set(ids).size, 200)
    assert.ok(ids.every((id) => Number.isInteger(id) && id >= 0 && id < 2 ** 32))
    assert.deepEqual(handedToPage, [])
    page.bridge.runCallback(page.posted[99].callback, 'last')
    assert.equal(await calls[99], 'last')
  })

  test('calls made before the message sender exists wait and go out in their order', async () => {
    const page = loadPage({ scripts: ['parts/init.js', 'parts/core.js'] })
    page.bridge.invoke('first')
    page.bridge.invoke('second')
    page.tick()
    const sent = []
    Object.defineProperty(page.bridge, 'sendMessage', { value: (cmd) => sent.push(cmd) })
    page.bridge.invoke('third')
    assert.deepEqual(sent, [])
    page.tick()
    assert.deepEqual(sent, ['first', 'second', 'third'])
    page.bridge.invoke('fourth')
    assert.deepEqual(sent, ['first', 'second', 'third', 'fourth'])
  })
})

describe('events', () => {
  test('deliver to the listeners of an event until they are unregistered', () => {
    const { bridge } = loadPage()
    const heard = []
    const handler = bridge.transformCallback((event) => heard.push(event))
    bridge.event.add('export:done', 4, handler)
    bridge.event.dispatch('export:done', { file: 'a.pdf' })
    bridge.event.dispatch('other', 1)
    assert.deepEqual(JSON.parse(JSON.stringify(heard)), [{ event: 'export:done', id: 4, payload: { file: 'a.pdf' } }])
    bridge.groups.event.unregisterListener('export:done', 4)
    bridge.event.dispatch('export:done', 2)
    assert.equal(heard.length, 1)
  })
})

// A click on the page, as the window's listener sees it after the page's own handlers.
function click(page, { link, path = link ? [link, { nodeName: 'BODY' }] : [{ nodeName: 'DIV' }], ...init }) {
  const event = {
    defaultPrevented: false,
    button: 0,
    metaKey: false,
    altKey: false,
    ctrlKey: false,
    shiftKey: false,
    ...init,
    composedPath: () => [...path, { nodeName: '#document' }, page.window],
    preventDefault() {
      this.defaultPrevented = true
    },
  }
  page.listeners.click.forEach((listener) => listener(event))
  return event
}

function link(href, { target, baseTarget, nodeName = 'A' } = {}) {
  const attributes = target === undefined ? {} : { target }
  return {
    nodeName,
    href,
    hasAttribute: (name) => name in attributes,
    getAttribute: (name) => attributes[name] ?? null,
    ownerDocument: {
      querySelector: (selector) =>
        selector === 'base[target]' && baseTarget ? { getAttribute: () => baseTarget } : null,
    },
  }
}

describe('link clicks', () => {
  const cases = [
    { name: 'a new-window https link', click: { link: link('https://example.com/', { target: '_blank' }) }, opens: 'https://example.com/' },
    { name: 'a new-window mail link', click: { link: link('mailto:ann@example.com', { target: '_blank' }) }, opens: 'mailto:ann@example.com' },
    { name: 'a telephone link with Ctrl', click: { link: link('tel:+15551234'), ctrlKey: true }, opens: 'tel:+15551234' },
    { name: 'a Shift-click on a web link', click: { link: link('http://example.com/a'), shiftKey: true }, opens: 'http://example.com/a' },
    { name: 'a base element asking for new windows', click: { link: link('https://example.com/', { baseTarget: '_blank' }) }, opens: 'https://example.com/' },
    { name: 'a link inside the clicked element', click: { path: [{ nodeName: 'SPAN' }, link('https://x.example/', { target: '_blank' })] }, opens: 'https://x.example/' },
    { name: 'an SVG link', click: { link: link('https://svg.example/', { target: '_blank', nodeName: 'a' }) }, opens: 'https://svg.example/' },
    { name: 'a plain click on a link', click: { link: link('https://example.com/') } },
    { name: 'a link targeting its own frame', click: { link: link('https://example.com/', { target: '_self' }) } },
    { name: 'a link whose own target beats the base', click: { link: link('https://example.com/', { target: '', baseTarget: '_blank' }) } },
    { name: 'a click the page prevented', click: { link: link('https://example.com/', { target: '_blank' }), defaultPrevented: true } },
    { name: 'a middle click', click: { link: link('https://example.com/', { target: '_blank' }), button: 1 } },
    { name: 'a click with Meta', click: { link: link('https://example.com/', { target: '_blank' }), metaKey: true } },
    { name: 'a click with Alt', click: { link: link('https://example.com/', { target: '_blank' }), altKey: true } },
    { name: 'a link without an address', click: { link: link('', { target: '_blank' }) } },
    { name: 'an ftp link', click: { link: link('ftp://example.com/', { target: '_blank' }) } },
    { name: 'a link to the shell’s own pages', click: { link: link('tolvarin://localhost/#/x', { target: '_blank' }) } },
    { name: 'a click away from any link', click: {} },
  ]
  for (const c of cases) {
    test(c.opens ? `hands ${c.name} to the desktop` : `leaves ${c.name} to the web view`, async () => {
      const page = loadPage({ fetch: answer('null') })
      const event = click(page, c.click)
      await settle()
      if (c.opens) {
        assert.equal(event.defaultPrevented, true)
        assert.equal(page.fetched.length, 1)
        assert.equal(page.fetched[0].url, 'ipc://localhost/plugin%3Aopener%7Copen_url')
        assert.deepEqual(JSON.parse(page.fetched[0].init.body), { url: c.opens })
      } else {
        assert.equal(event.defaultPrevented, c.click.defaultPrevented ?? false)
        assert.equal(page.fetched.length, 0)
      }
    })
  }

  test('shows nothing when opening fails', async () => {
    const page = loadPage({ fetch: answer('Not allowed to open url x', { marker: 'error', type: 'text/plain' }) })
    click(page, { link: link('https://example.com/', { target: '_blank' }) })
    await settle()
    await settle()
    assert.equal(page.warnings.length, 0)
  })
})

describe('drag regions', () => {
  function press(page, { button = 0, detail = 1, control = false } = {}) {
    const region = { contains: () => true }
    const controlElement = { contains: () => false }
    const target = {
      closest: (selector) => (selector.includes('drag-region') ? region : control ? controlElement : null),
    }
    const event = { button, detail, target, defaultPrevented: false, preventDefault() { this.defaultPrevented = true } }
    page.listeners.mousedown.forEach((listener) => listener(event))
    return event
  }

  test('drag the window, toggle maximise on a double click and leave controls alone', async () => {
    const page = loadPage({ fetch: answer('null') })
    assert.equal(press(page).defaultPrevented, true)
    press(page, { detail: 2 })
    press(page, { button: 2 })
    press(page, { control: true })
    await settle()
    assert.deepEqual(
      page.fetched.map((f) => f.url),
      ['ipc://localhost/plugin%3Awindow%7Cstart_dragging', 'ipc://localhost/plugin%3Awindow%7Cinternal_toggle_maximize'],
    )
  })
})

describe('the invocation key against page code that replaced built-ins', () => {
  // Page code run after the bridge's scripts: it replaces the built-ins and prototype members a sender could
  // use, and keeps every receiver, argument and value that reaches them, to look through once the calls went.
  const replaceBuiltIns = `(() => {
    const kept = new Set()
    globalThis.kept = kept
    const keep = (...values) => values.forEach((value) => kept.add(value))
    const apply = Reflect.apply
    const define = Object.defineProperty
    const wrap = (owner, name) => {
      const original = owner[name]
      define(owner, name, {
        configurable: true,
        writable: true,
        value: function (...args) {
          keep(this, ...args)
          return new.target ? Reflect.construct(original, args, new.target) : apply(original, this, args)
        },
      })
    }
    wrap(Array.prototype, 'push')
    wrap(JSON, 'stringify')
    for (const name of ['keys', 'assign', 'entries', 'values', 'fromEntries', 'defineProperty']) wrap(Object, name)
    for (const name of ['apply', 'defineProperty', 'ownKeys', 'getOwnPropertyDescriptor']) wrap(Reflect, name)
    for (const name of ['call', 'apply', 'bind']) wrap(Function.prototype, name)
    for (const name of ['toLowerCase', 'slice', 'startsWith']) wrap(String.prototype, name)
    wrap(Promise.prototype, 'then')
    wrap(Promise, 'all')
    wrap(Uint8Array.prototype, 'subarray')
    wrap(globalThis, 'encodeURIComponent')
    wrap(globalThis, 'String')
    if (globalThis.Headers) wrap(Headers.prototype, 'forEach')
    // What an engine reads of a request's options and headers, and what a serialiser asks of every object.
    const read = ['toJSON', '__TOLVARIN_TO_IPC__', 'signal', 'window', 'cache', 'mode', 'redirect', Symbol.iterator]
    for (const name of read) {
      define(Object.prototype, name, { configurable: true, get() { keep(this) } })
    }
    const written = ['Tolvarin-Invoke-Key', 'tolvarin-invoke-key', '__TOLVARIN_INVOKE_KEY__', 'Tolvarin-Callback',
      'Content-Type', 'Tolvarin-Part-Offset', 'path']
    const catchWrites = (owner, name) =>
      define(owner, name, {
        configurable: true,
        get() { keep(this) },
        set(value) {
          keep(this, value)
          define(this, name, { value, writable: true, enumerable: true, configurable: true })
        },
      })
    for (const name of written) catchWrites(Object.prototype, name)
    for (let index = 0; index < 16; index += 1) catchWrites(Array.prototype, String(index))
  })()`

  // Whether the key is anywhere in what the page kept: in a value itself, or in the own members of an object
  // it kept, read without running the page's getters.
  function holdsKey(values) {
    const seen = new Set()
    const visit = (value, depth) => {
      if (typeof value === 'string') return value.includes(manifest.key)
      if (value === null || (typeof value !== 'object' && typeof value !== 'function') || seen.has(value) || depth > 4) {
        return false
      }
      // Bodies are the caller's bytes.
      if (ArrayBuffer.isView(value)) return false
      seen.add(value)
      if (types.isSet(value)) {
        for (const entry of Set.prototype.values.call(value)) if (visit(entry, depth + 1)) return true
      }
      for (const name of Reflect.ownKeys(value)) {
        const descriptor = Reflect.getOwnPropertyDescriptor(value, name)
        if ('value' in descriptor && visit(descriptor.value, depth + 1)) return true
      }
      return false
    }
    return [...Set.prototype.values.call(values)].filter((value) => visit(value, 0))
  }

  // An engine's fetch: reads every member of the request options and asks the headers whether they are a list.
  const engineFetch = (respond) => (url, init) => {
    for (const member of ['body', 'cache', 'credentials', 'headers', 'integrity', 'keepalive', 'method', 'mode',
      'redirect', 'referrer', 'referrerPolicy', 'signal', 'window']) {
      void init[member]
    }
    void init.headers[Symbol.iterator]
    return respond(url, init)
  }
  const partBytes = 4 * 1024 * 1024
  const stored = answer('', { marker: 'stored' })
  const partsShell = engineFetch((url, init) =>
    Number(init.headers['Tolvarin-Part-Offset'] ?? 0) + init.body.byteLength < Number(init.headers['Tolvarin-Body-Length'] ?? 0)
      ? stored()
      : answer('null')(),
  )

  const cases = [
    {
      name: 'the reply handler',
      page: { reply: () => Promise.resolve('jnull') },
      calls: (bridge) => [
        bridge.invoke('plugin:path|join', { paths: ['a'] }, { headers: { path: 'a.txt', options: '{}' } }),
        bridge.invoke('plugin:path|join', { paths: ['a'] }, { headers: new Headers({ path: 'a.txt' }) }),
      ],
    },
    {
      name: 'a channel fetched after the reply handler',
      page: { reply: () => Promise.resolve('c42'), fetch: engineFetch(answer('null')) },
      calls: (bridge) => [bridge.invoke('plugin:image|rgba', { rid: 1 })],
    },
    {
      name: 'the bridge scheme',
      page: { fetch: engineFetch(answer('null')) },
      calls: (bridge) => [
        bridge.invoke('plugin:fs|write_file', new Uint8Array([1]), { headers: { path: 'a.txt', 'content-type': 'x' } }),
        bridge.invoke('plugin:path|join', { paths: ['a'] }, { headers: { 'tolvarin-invoke-key': 'mine' } }),
      ],
    },
    {
      name: 'the bridge scheme in parts',
      page: { fetch: partsShell },
      calls: (bridge) => [bridge.invoke('plugin:fs|write_file', new Uint8Array(partBytes + 1), { headers: { path: 'a' } })],
    },
    {
      name: 'posted messages',
      page: {},
      calls: (bridge) => [
        bridge.invoke('plugin:path|join', { paths: ['a'] }, { headers: { path: 'a.txt' } }),
        bridge.invoke('plugin:fs|write_file', new Uint8Array([1, 2]), { headers: { path: 'b.txt' } }),
      ],
    },
  ]
  for (const c of cases) {
    test(`never reach page code through ${c.name}`, async () => {
      const page = loadPage(c.page)
      vm.runInContext(replaceBuiltIns, page.window)
      const calls = c.calls(page.bridge)
      await settle()
      await settle()
      await settle()
      for (const message of page.posted) page.bridge.runCallback(message.callback, null)
      await Promise.all(calls)
      const kept = page.window.kept
      assert.ok(kept.size > 0, 'the page code saw nothing at all')
      assert.deepEqual(holdsKey(kept).map((value) => Object.prototype.toString.call(value)), [])
      assert.ok(page.fetched.length + page.replied.length + page.posted.length > 0)
    })
  }
})
