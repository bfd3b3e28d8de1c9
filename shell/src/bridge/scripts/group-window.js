// Elements marked with the drag-region attribute move the window when pressed with the primary button and
// toggle maximisation on a double click. Controls inside a region keep their own behaviour.
;(function () {
  const bridge = window.__TOLVARIN_BRIDGE__
  const attribute = 'data-tolvarin-drag-region'
  const controls = 'a, button, input, select, textarea, label, summary, [contenteditable], [role="button"]'

  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !event.target || typeof event.target.closest !== 'function') {
      return
    }
    const region = event.target.closest(`[${attribute}]`)
    if (!region) {
      return
    }
    const control = event.target.closest(controls)
    if (control && control !== region && region.contains(control)) {
      return
    }
    event.preventDefault()
    const command = event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging'
    bridge.invoke(`plugin:window|${command}`).catch(() => {})
  })
})()
