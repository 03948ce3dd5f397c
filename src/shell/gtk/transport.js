// WebKitGTK's transport for the bridge: the web view's message handler, whose reply to each
// message settles the call.
((channel) => (text) => channel.postMessage(text))(window.webkit.messageHandlers.fernhaulers)
