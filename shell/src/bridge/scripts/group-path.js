// The path conventions of this desktop, for page code that builds paths itself.
;(function () {
  window.__TOLVARIN_BRIDGE__.groups.path = Object.freeze({ sep: '/', delimiter: ':' })
})()
