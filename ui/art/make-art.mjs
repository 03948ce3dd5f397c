// Regenerates the page's artwork: the brand mark and wordmarks (SVG), the icon (PNG) and the
// four landscape pictures (WebP). The outputs are committed; the build only uses them.
// Needs ImageMagick's `convert` with WebP.  Run: node art/make-art.mjs  (from ui/)
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const ui = new URL("..", import.meta.url).pathname;
const assets = join(ui, "src/assets");
const pub = join(ui, "public");
const orange = "#FF5800";

// --- Brand mark: a leaning F whose foot trails off like a road marking (32 × 32 units).
const lean = 0.22;
const shear = ([x, y]) => [+(x + (28 - y) * lean - 2.6).toFixed(2), y];
const markShapes = [
  [[7, 4], [12, 4], [12, 28], [7, 28]],
  [[12, 4], [27, 4], [27, 9], [12, 9]],
  [[12, 13.5], [23, 13.5], [23, 18.5], [12, 18.5]],
  [[16, 23], [22, 23], [22, 28], [16, 28]],
].map((shape) => shape.map(shear));
const markPath = markShapes.map((s) => `M${s.map((p) => p.join(" ")).join("L")}Z`).join("");

writeFileSync(
  join(assets, "brand-mark.svg"),
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path fill="${orange}" d="${markPath}"/></svg>\n`,
);

// --- Wordmark: the mark and FERNHAULERS in square-capped strokes (letters 20 units high).
const glyphs = {
  F: { w: 12, d: "M12 0H0V20M0 9.5H10" },
  E: { w: 12, d: "M12 0H0V20H12M0 10H10" },
  R: { w: 13, d: "M0 20V0H7.5A5 5 0 0 1 7.5 10.5H0M7 10.5L13 20" },
  N: { w: 13, d: "M0 20V0L13 20V0" },
  H: { w: 13, d: "M0 0V20M13 0V20M0 10H13" },
  A: { w: 14, d: "M0 20L7 0L14 20M3 13.5H11" },
  U: { w: 13, d: "M0 0V13.5A6.5 6.5 0 0 0 13 13.5V0" },
  L: { w: 11, d: "M0 0V20H11" },
  S: { w: 13, d: "M12.5 3C11 1 9 0 6.5 0C3 0 0.8 2 0.8 5.2C0.8 8.5 3.5 9.3 6.5 10C9.8 10.8 12.5 11.7 12.5 14.9C12.5 18 10 20 6.5 20C3.8 20 1.6 18.9 0 16.8" },
};
function wordmark(letterColour) {
  let x = 44;
  const letters = [..."FERNHAULERS"].map((c) => {
    const g = glyphs[c];
    const part = `<path transform="translate(${x} 6)" d="${g.d}"/>`;
    x += g.w + 7;
    return part;
  });
  const width = x - 7 + 2;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} 32" height="32" width="${width}">` +
    `<path fill="${orange}" d="${markPath}"/>` +
    `<g fill="none" stroke="${letterColour}" stroke-width="4" stroke-linecap="square" stroke-linejoin="miter">${letters.join("")}</g>` +
    `</svg>\n`
  );
}
writeFileSync(join(assets, "wordmark-dark.svg"), wordmark("#FFFFFF"));
writeFileSync(join(assets, "wordmark-light.svg"), wordmark("#161616"));

// --- Raster work through ImageMagick.
const work = mkdtempSync(join(tmpdir(), "fh-art-"));
const convert = (...args) => execFileSync("convert", args, { stdio: "inherit" });

const scaled = (shape, s, ox, oy) => shape.map(([x, y]) => `${(x * s + ox).toFixed(1)},${(y * s + oy).toFixed(1)}`).join(" ");
const iconDraw = markShapes.map((shape) => `polygon ${scaled(shape, 6, 32, 32)}`).join(" ");
convert("-size", "256x256", "xc:#0E0E0F", "-fill", orange, "-draw", iconDraw, join(pub, "icon.png"));
copyFileSync(join(pub, "icon.png"), join(ui, "../resources/icon.png"));

// A seeded random source, so regenerating gives the same pictures.
let seed = 20261218;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);

// A ridge line across the picture: a sum of waves around a base height.
function ridge(width, height, base, amplitude, waves) {
  const phases = Array.from({ length: waves }, () => [random() * Math.PI * 2, 1 + random() * 3]);
  const points = [];
  for (let x = 0; x <= width; x += width / 160) {
    let y = base;
    phases.forEach(([phase, freq], i) => {
      y += (amplitude / (i + 1)) * Math.sin((x / width) * Math.PI * 2 * freq * (i + 1) * 0.6 + phase);
    });
    points.push([x, y]);
  }
  return [...points, [width, height], [0, height]];
}
const polygon = (points) => `polygon ${points.map(([x, y]) => `${x.toFixed(1)},${y.toFixed(1)}`).join(" ")}`;

// Conifers along a ridge: narrow triangles standing on the ridge line.
function trees(points, count, minH, maxH, width) {
  const shapes = [];
  for (let i = 0; i < count; i++) {
    const x = random() * width;
    const onRidge = points.reduce((best, p) => (Math.abs(p[0] - x) < Math.abs(best[0] - x) ? p : best));
    const h = minH + random() * (maxH - minH);
    const w = h * (0.28 + random() * 0.1);
    const y = onRidge[1] + h * 0.15;
    shapes.push(polygon([[x, y - h], [x + w / 2, y], [x - w / 2, y]]));
  }
  return shapes.join(" ");
}

function layer(w, h, fill, draw, blur = 0) {
  return ["(", "-size", `${w}x${h}`, "xc:none", "-fill", fill, "-draw", draw, ...(blur ? ["-blur", `0x${blur}`] : []), ")", "-composite"];
}

// Drawn at w × h, then shipped at `shown`, about the size the page shows it at: the web view
// keeps every picture decoded at its full size, so a larger one only costs memory.
function picture(name, w, h, sky, layers, quality, shown) {
  const png = join(work, `${name}.png`);
  convert(
    "-size", `${w}x${h}`, `gradient:${sky[0]}-${sky[1]}`,
    // The sun's glow, drawn small, blurred and scaled up so it has no edges.
    "(", "-size", `${w / 8}x${h / 8}`, "xc:black", "-fill", sky[2],
    "-draw", `circle ${(w * 0.7) / 8},${(h * 0.56) / 8} ${(w * 0.7) / 8 + h / 40},${(h * 0.56) / 8}`,
    "-blur", `0x${h / 40}`, "-resize", `${w}x${h}!`, ")", "-compose", "screen", "-composite", "-compose", "over",
    ...layers.flat(),
    "-attenuate", "0.25", "+noise", "Gaussian",
    png,
  );
  convert(png, "-resize", `${shown[0]}x${shown[1]}!`, "-quality", String(quality), "-define", "webp:method=6", join(pub, `${name}.webp`));
}

// Hero: dusk over rolling hills and a road running into them.
{
  const [w, h] = [2560, 1440];
  const far = ridge(w, h, h * 0.58, 60, 3);
  const mid = ridge(w, h, h * 0.66, 50, 3);
  const near = ridge(w, h, h * 0.76, 40, 2);
  const road = polygon([[w * 0.52, h * 0.665], [w * 0.545, h * 0.665], [w * 0.86, h], [w * 0.34, h]]);
  const dashes = Array.from({ length: 7 }, (_, i) => {
    const t0 = (i / 7) ** 1.8, t1 = ((i + 0.5) / 7) ** 1.8;
    const y0 = h * 0.67 + t0 * h * 0.33, y1 = h * 0.67 + t1 * h * 0.33;
    const x0 = w * 0.532 + t0 * w * 0.07, x1 = w * 0.532 + t1 * w * 0.07;
    const half0 = 1 + t0 * 9, half1 = 1 + t1 * 9;
    return polygon([[x0 - half0, y0], [x0 + half0, y0], [x1 + half1, y1], [x1 - half1, y1]]);
  }).join(" ");
  picture("hero", w, h, ["#1d2746", "#f0915a", "#ffd29a"], [
    layer(w, h, "#6f6b86", polygon(far), 4),
    layer(w, h, "#3f4563", polygon(mid) + " " + trees(mid, 120, 30, 70, w), 2),
    layer(w, h, "#1f2433", polygon(near) + " " + trees(near, 90, 60, 150, w)),
    layer(w, h, "#2b2a30", road),
    layer(w, h, "#e8d9b0", dashes),
  ], 50, [1120, 630]); // Home's banner: 1048 wide
}

// Field: a ripe field under a pale afternoon sky.
{
  const [w, h] = [1200, 843];
  const hills = ridge(w, h, h * 0.5, 24, 3);
  const field = ridge(w, h, h * 0.6, 14, 2);
  const rows = Array.from({ length: 14 }, (_, i) => {
    const y = h * 0.62 + (i / 14) ** 1.6 * h * 0.38;
    return polygon([[0, y], [w, y - 6], [w, y - 3 - i * 0.8], [0, y + 2 + i * 0.9]]);
  }).join(" ");
  picture("field", w, h, ["#7fa7cf", "#f3e4c4", "#fff6dc"], [
    layer(w, h, "#6c8a6a", polygon(hills) + " " + trees(hills, 40, 14, 30, w), 2),
    layer(w, h, "#c89b3c", polygon(field)),
    layer(w, h, "#a97a26", rows),
  ], 55, [800, 562]); // a news picture: 734 wide
}

// Forest: layers of conifers fading into morning mist.
{
  const [w, h] = [1600, 720];
  const ridges = [0.42, 0.52, 0.62, 0.74].map((b, i) => ridge(w, h, h * b, 30 - i * 4, 3));
  const fills = ["#8fa3a6", "#5d7575", "#34494a", "#172423"];
  picture("forest", w, h, ["#b9c6c4", "#e9ecdf", "#ffffff"], ridges.map((r, i) =>
    layer(w, h, fills[i], polygon(r) + " " + trees(r, 70 + i * 20, 40 + i * 25, 90 + i * 45, w), i < 2 ? 3 - i : 0),
  ), 50, [760, 342]); // the server's picture: 694 wide
}

// Pilot: a truck on a highway at blue hour.
{
  const [w, h] = [1600, 720];
  const hills = ridge(w, h, h * 0.56, 22, 3);
  const ground = h * 0.7;
  const truckX = w * 0.58, truckY = ground + 18;
  const truck = [
    polygon([[truckX, truckY - 120], [truckX + 300, truckY - 120], [truckX + 300, truckY - 20], [truckX, truckY - 20]]),
    polygon([[truckX + 306, truckY - 96], [truckX + 360, truckY - 96], [truckX + 384, truckY - 60], [truckX + 386, truckY - 20], [truckX + 306, truckY - 20]]),
    ...[30, 70, 250, 290, 350].map((dx) => `circle ${truckX + dx},${truckY - 12} ${truckX + dx + 13},${truckY - 12}`),
  ].join(" ");
  picture("pilot", w, h, ["#101a33", "#d57a4a", "#f6b37a"], [
    layer(w, h, "#2a3048", polygon(hills) + " " + trees(hills, 60, 20, 46, w), 2),
    layer(w, h, "#15161c", polygon([[0, ground], [w, ground - 8], [w, h], [0, h]])),
    layer(w, h, "#3b3d48", polygon([[0, ground + 30], [w, ground + 14], [w, ground + 20], [0, ground + 38]])),
    layer(w, h, "#0b0c10", truck),
    layer(w, h, "#ffd27a", `circle ${truckX + 382},${truckY - 36} ${truckX + 388},${truckY - 36}`, 2),
  ], 50, [1120, 504]); // the company pitch: 1046 wide
}

rmSync(work, { recursive: true });
