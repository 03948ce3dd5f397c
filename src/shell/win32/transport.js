// WebView2's transport for the bridge: web messages both ways. Each call carries a name this
// page load chose at random and a number; an answer meant for another page load (one from
// before a reload) is dropped. Events carry no name: they are for whichever page is shown.
(() => {
  const webview = window.chrome.webview;
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  const page = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  const pending = new Map();
  let last = 0;
  webview.addEventListener("message", (event) => {
    const message = event.data;
    if (message === null || typeof message !== "object") return;
    if (typeof message.event === "string") {
      window.__FERNHAULERS_HOST__.emit(message.event, message.payload);
      return;
    }
    if (message.page !== page) return;
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if (typeof message.error === "string") call.reject(message.error);
    else call.resolve(message.value);
  });
  return (text) =>
    new Promise((resolve, reject) => {
      const id = ++last;
      pending.set(id, { resolve, reject });
      try {
        webview.postMessage({ page, id, call: text });
      } catch (error) {
        pending.delete(id);
        reject(error);
      }
    });
})()
