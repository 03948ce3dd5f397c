import { readFileSync } from "node:fs";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";

// The build settings shared with the back end: the page's copy of the site and Discord URLs.
// `--mode release` takes the service's values, any other mode the stand-in site's.
function buildSettings(mode: string) {
  const all = JSON.parse(
    readFileSync(new URL("../resources/build-settings.json", import.meta.url), "utf8"),
  );
  const chosen = mode === "release" ? all.release : all.dev;
  return {
    productName: all.productName as string,
    version: all.version as string,
    siteUrl: chosen.siteUrl as string,
    discordUrl: chosen.discordUrl as string,
  };
}

// The page's own content security policy, with the web site's origin filled in.
function contentSecurityPolicy(siteOrigin: string): Plugin {
  const policy = [
    "default-src 'self'",
    `img-src 'self' data: ${siteOrigin}`,
    "style-src 'self' 'unsafe-inline'",
    "font-src 'self'",
    `connect-src 'self' ${siteOrigin}`,
  ].join("; ");
  return {
    name: "content-security-policy",
    transformIndexHtml: (html) => html.replace("%CONTENT_SECURITY_POLICY%", policy),
  };
}

export default defineConfig(({ mode }) => {
  const settings = buildSettings(mode);
  const siteOrigin = new URL(settings.siteUrl).origin;
  return {
    plugins: [react(), contentSecurityPolicy(siteOrigin)],
    define: { __BUILD_SETTINGS__: JSON.stringify(settings) },
    build: { target: "es2022", assetsInlineLimit: 0 },
    // Tests run on fake timers; the limit only ends one that hangs, on however slow a machine.
    test: { environment: "jsdom", include: ["src/**/*.test.{ts,tsx}"], testTimeout: 60_000 },
  };
});
