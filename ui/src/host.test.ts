import { describe, expect, it, vi } from "vitest";

describe("hosting test", () => {
  it("sees no host in a plain browser page", async () => {
    vi.resetModules();
    const { host } = await import("./host");
    expect(host).toBeUndefined();
  });

  it("takes the bridge object when the launcher injected it", async () => {
    vi.resetModules();
    const bridge = { invoke: vi.fn() };
    (window as unknown as { __FERNHAULERS__: unknown }).__FERNHAULERS__ = bridge;
    const { host } = await import("./host");
    expect(host).toBe(bridge);
    delete (window as unknown as { __FERNHAULERS__?: unknown }).__FERNHAULERS__;
  });
});
