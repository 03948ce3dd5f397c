// The launcher's bridge, injected into the page before any of its own scripts run, the same in
// every shell. The shell calls this function with its transport, `send`, and the name of its
// system ("windows" or "linux"), whose words the page then uses: `send` takes one call as
// JSON text and answers a promise of the answer's JSON text, or rejects with the error's text.
// Events come by the shell calling emit on the private object below.
(send, system) => {
  "use strict";
  if (window.__FERNHAULERS__) return;
  const listeners = new Map();
  const textOf = (error) => (error instanceof Error ? error.message : String(error));

  const request = (kind, fields) => {
    let sent;
    try {
      sent = send(JSON.stringify({ ...fields, kind }));
    } catch (error) {
      return Promise.reject(textOf(error));
    }
    return sent.then(
      (reply) => JSON.parse(reply),
      (error) => Promise.reject(textOf(error)),
    );
  };

  Object.defineProperty(window, "__FERNHAULERS_HOST__", {
    value: Object.freeze({
      emit(event, payload) {
        const handlers = listeners.get(event);
        if (!handlers) return;
        for (const handler of [...handlers]) {
          try {
            handler({ event, payload });
          } catch (error) {
            setTimeout(() => {
              throw error;
            });
          }
        }
      },
    }),
  });

  const listen = (event, handler) => {
    if (typeof handler !== "function") return Promise.reject("The handler is not a function.");
    if (!listeners.has(event)) listeners.set(event, new Set());
    // Each subscription is its own entry, so the same function may listen twice.
    const entry = (record) => handler(record);
    listeners.get(event).add(entry);
    return Promise.resolve(() => {
      const handlers = listeners.get(event);
      if (!handlers) return;
      handlers.delete(entry);
      if (handlers.size === 0) listeners.delete(event);
    });
  };

  const windowOperation = (op) => () => request("window", { op }).then(() => undefined);

  Object.defineProperty(window, "__FERNHAULERS__", {
    enumerable: true,
    value: Object.freeze({
      system,
      invoke: (command, args = {}) => request("invoke", { command: String(command), args }),
      listen,
      emit: (event, payload = null) => request("emit", { event: String(event), payload }),
      window: Object.freeze({
        minimize: windowOperation("minimize"),
        close: windowOperation("close"),
        startDragging: windowOperation("startDragging"),
        toggleMaximize: windowOperation("toggleMaximize"),
        // Until the game the launcher watches has ended; nothing when it watches none.
        hideWhileGameRuns: windowOperation("hideWhileGameRuns"),
      }),
      openUrl: (url) => request("open", { url: String(url) }).then(() => undefined),
      pickFolder: (options = {}) =>
        request("pick", { directory: options.directory === true, title: String(options.title ?? "") }),
    }),
  });

  // Drag regions: presses on the page's title bar move or maximise the native window.
  const clickableTags = new Set(["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY"]);
  const clickableRoles = new Set([
    "button", "link", "menuitem", "tab", "checkbox", "radio", "switch", "option",
  ]);
  const clickable = (element) =>
    (clickableTags.has(element.tagName) && (element.tagName !== "A" || element.hasAttribute("href"))) ||
    element.isContentEditable ||
    (element.hasAttribute("tabindex") && element.tabIndex !== -1) ||
    clickableRoles.has((element.getAttribute("role") || "").trim().toLowerCase());

  const startsDrag = (event) => {
    for (const element of event.composedPath()) {
      if (!(element instanceof Element)) return false;
      const value = element.getAttribute("data-drag-region");
      if (value === null) {
        if (clickable(element)) return false;
        continue;
      }
      if (value === "false") return false;
      if (value === "deep") return true;
      if (value === "" || value === "true") return element === event.target;
    }
    return false;
  };

  window.addEventListener(
    "mousedown",
    (event) => {
      if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
      if (!startsDrag(event)) return;
      event.preventDefault();
      request("window", { op: event.detail === 2 ? "toggleMaximize" : "startDragging" }).catch(
        () => {},
      );
    },
    true,
  );
}
