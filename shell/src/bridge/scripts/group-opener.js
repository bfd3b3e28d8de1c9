// Links that ask for a new browsing context (target "_blank", or a Ctrl- or Shift-click) open in the
// desktop's default handler instead of the web view. Registered on the window, so the page's own handlers
// on the link and its ancestors have run (and may have prevented the default) before this one.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  // The schemes of the opener's URL scope, filled in by the shell.
  const handedOver = __TOLVARIN_OPENER_SCHEMES__

  function linkAddress(link) {
    if (typeof link.href === 'string') {
      return link.href
    }
    const relative = link.getAttribute('href') || link.getAttribute('xlink:href')
    return relative ? new URL(relative, link.baseURI).href : ''
  }

  function linkTarget(link) {
    if (link.hasAttribute('target')) {
      return link.getAttribute('target')
    }
    const document = link.ownerDocument
    const base = document && document.querySelector('base[target]')
    return base ? base.getAttribute('target') : null
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return
    }
    const link = event
      .composedPath()
      .find((node) => node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A')
    if (!link) {
      return
    }
    const address = linkAddress(link)
    if (!address) {
      return
    }
    if (linkTarget(link) !== '_blank' && !event.ctrlKey && !event.shiftKey) {
      return
    }
    let url
    try {
      url = new URL(address)
    } catch {
      return
    }
    if (!handedOver.includes(url.protocol)) {
      return
    }
    event.preventDefault()
    bridge.invoke('plugin:opener|open_url', { url: address }).catch(() => {})
  })
})()
