// The labels of the window and the web view this page lives in.
;(function () {
  const windowLabel = __TOLVARIN_WINDOW_LABEL__
  const webviewLabel = __TOLVARIN_WEBVIEW_LABEL__
  Object.defineProperty(window.__TOLVARIN_BRIDGE__, 'metadata', {
    value: Object.freeze({
      currentWindow: Object.freeze({ label: windowLabel }),
      currentWebview: Object.freeze({ windowLabel, label: webviewLabel }),
    }),
    enumerable: true,
  })
})()
