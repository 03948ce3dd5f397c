import { useEffect, useState } from "react";
import { host } from "./host";

// A minimal screen until the full front end lands: it shows whether the page is hosted and
// round-trips the settings through the launcher.
export function App() {
  const [settings, setSettings] = useState<string>("");
  const [status, setStatus] = useState<string>("");

  useEffect(() => {
    if (!host) return;
    host.invoke("load_settings").then(
      (text) => setSettings(typeof text === "string" ? text : "{}"),
      (error) => setStatus(String(error)),
    );
  }, []);

  const save = () => {
    if (!host) return;
    host.invoke("save_settings", { json: settings, autostart: false }).then(
      () => setStatus("Saved."),
      (error) => setStatus(String(error)),
    );
  };

  return (
    <main className="app">
      <header data-drag-region="deep" className="titlebar">
        <span>Fernhaulers</span>
        {!host && <span className="badge">Preview data</span>}
      </header>
      <section className="panel">
        <label htmlFor="settings">Settings</label>
        <textarea id="settings" value={settings} onChange={(e) => setSettings(e.target.value)} />
        <button type="button" onClick={save} disabled={!host}>
          Save
        </button>
        <p role="status">{status}</p>
      </section>
    </main>
  );
}
