import { describe, expect, it } from "vitest";
import {
  formatBytes,
  formatCount,
  formatDay,
  formatDuration,
  formatErrorCode,
  formatPercent,
  formatSpeed,
  formatTime,
  percent,
  remainingSeconds,
} from "./format";

describe("formats", () => {
  it("writes the download line of the play bar", () => {
    const done = 12_300_000;
    const total = 38_400_000;
    const speed = 9_600_000;
    const line = `${formatBytes("en", done)} / ${formatBytes("en", total)} · ${formatSpeed("en", speed)} · ${formatDuration(
      "en",
      remainingSeconds(done, total, speed)!,
    )} left`;
    expect(line).toBe("12.3 MB / 38.4 MB · 9.6 MB/s · 3s left");
    expect(percent(done, total)).toBe(32);
    expect(percent(5, 0)).toBe(0);
    // No speed yet: no estimate at all, never "0s".
    expect(remainingSeconds(1, 10, 0)).toBeNull();
    expect(formatPercent("en", 27)).toBe("27%");
    expect(formatPercent("tr", 27)).toBe("%27");
  });

  it.each([
    [0, "0 B"],
    [999, "999 B"],
    [1_000, "1 kB"],
    [1_499, "1 kB"],
    [999_499, "999 kB"],
    [1_000_000, "1.0 MB"],
    [38_400_000, "38.4 MB"],
    [1_250_000_000, "1.3 GB"],
  ])("sizes %d bytes as %s", (bytes, text) => {
    expect(formatBytes("en", bytes)).toBe(text);
  });

  it("uses the language's separators", () => {
    expect(formatCount("en", 3500)).toBe("3,500");
    expect(formatCount("tr", 3500)).toBe("3.500");
    expect(formatBytes("tr", 12_300_000)).toBe("12,3 MB");
  });

  it.each([
    [75, "1:15", "1:15"],
    [187, "3:07", "3:07"],
    [59.6, "1:00", "1:00"],
    [42, "42s", "42 sn"],
    [-3, "0s", "0 sn"],
    [3599.4, "59:59", "59:59"],
    [3600, "1:00:00", "1:00:00"],
    // 88 hours, once written as 5281:03.
    [316_863, "88:01:03", "88:01:03"],
  ])("writes %d seconds as %s (Turkish %s)", (seconds, english, turkish) => {
    expect(formatDuration("en", seconds)).toBe(english);
    expect(formatDuration("tr", seconds)).toBe(turkish);
  });

  it("names today and tomorrow by calendar day", () => {
    const now = new Date(2026, 2, 10, 23, 50);
    expect(formatDay("en", new Date(2026, 2, 10, 0, 5), now)).toBe("Today");
    expect(formatDay("en", new Date(2026, 2, 11, 0, 5), now)).toBe("Tomorrow");
    expect(formatDay("tr", new Date(2026, 2, 11, 9, 0), now)).toBe("Yarın");
    expect(formatDay("en", new Date(2026, 2, 13, 9, 0), now)).toBe("Fri, Mar 13");
    expect(formatTime(new Date(2026, 2, 13, 9, 5))).toBe("09:05");
  });

  it("writes error codes as eight hexadecimal digits", () => {
    expect(formatErrorCode(3221225477)).toBe("0xC0000005");
    expect(formatErrorCode(255)).toBe("0x000000FF");
  });
});
