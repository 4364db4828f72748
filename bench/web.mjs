// The browser build's figures, for the table in docs/web.md:
//   node bench/web.mjs [BUILD_DIR] [RUNS]      (default build/web, 3 runs)
// after `bash tools/web.sh --build-only` and `bash tests/web/install.sh`.
//   - the first visit's download: each file gzipped at level 9, as web/serve.mjs sends it;
//   - navigation to the first drawn frame (the game's log line), median of RUNS, with when
//     main() began: on a fresh profile in a browser started just before (cold), on a fresh
//     profile in a browser already running for a while (a first visit: nothing cached, but
//     the browser's graphics process up), and on a reload (the server's compressed copies
//     made before the first run);
//   - main-thread time of a frame (each animation-frame callback of the page timed) on the
//     menu and in the first seconds of a practice: median, 95th percentile, worst;
//   - the module's memory and the page's JavaScript heap after the practice.
// Headless Debian chromium with software WebGL, served on 127.0.0.1 by web/serve.mjs.
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { beforeMain, launch, openPage, removeDir, repo, serve, tempDir } from "../tests/web/lib.mjs";

const dir = path.resolve(process.argv[2] || path.join(repo, "build/web"));
const runs = Number(process.argv[3] || 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

function download() {
  let raw = 0;
  let gz = 0;
  for (const name of readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    raw += bytes.length;
    gz += name.endsWith(".png") ? bytes.length : gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gz };
}

// Notes when main() begins (just before it runs) and when the first frame is drawn (its log line).
async function watchStart(page) {
  await beforeMain(page, () => (window.__main = performance.now()));
  await page.evaluateOnNewDocument(() => {
    const warn = console.warn;
    console.warn = function (text) {
      const t = String(text);
      if (t.includes("First frame drawn")) window.__first = performance.now();
      return warn.apply(this, arguments);
    };
    const raf = window.requestAnimationFrame.bind(window);
    window.__frames = [];
    window.requestAnimationFrame = (cb) =>
      raf((t) => {
        const s = performance.now();
        cb(t);
        window.__frames.push(performance.now() - s);
      });
  });
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.__first, { timeout: 60000, polling: 20 });
  return page.evaluate(() => ({ first: window.__first, main: window.__main }));
}

const call = (page, f, ...a) => page.evaluate((f, a) => Module.ccall(f, "string", a.map(() => "string"), a), f, a);
async function waitScene(page, name) {
  await page.waitForFunction((n) => window.Module && Module.calledRun && Module.ccall("robotablas_scene", "string", [], []) === n, { timeout: 60000, polling: 100 }, name);
}
async function tap(page, name) {
  let r = "";
  for (let i = 0; i < 200 && !r; i++) {
    r = await call(page, "robotablas_where", name);
    if (!r) await sleep(50);
  }
  if (!r) throw new Error(`${name} is not there to tap`);
  const [x, y, w, h] = r.split(" ").map(Number);
  await page.touchscreen.tap(x + w / 2, y + h / 2);
}
async function frames(page, ms) {
  await page.evaluate(() => (window.__frames = []));
  await sleep(ms);
  const f = (await page.evaluate(() => window.__frames)).sort((x, y) => x - y);
  const q = (p) => f[Math.min(f.length - 1, Math.floor(p * f.length))];
  return `median ${q(0.5).toFixed(2)} ms, 95th percentile ${q(0.95).toFixed(2)} ms, worst ${f[f.length - 1].toFixed(2)} ms (${f.length} frames)`;
}

const d = download();
console.log(`download: ${d.gz} bytes gzipped (${(d.gz / 1e6).toFixed(2)} MB), ${(d.raw / 1e6).toFixed(2)} MB raw`);

const server = await serve(dir);
// The server compresses each file on its first request and keeps it, as a
// static server or CDN with compressed copies does: asked once here, so
// every run is timed the same way, and the game's own start is what is timed.
for (const name of readdirSync(dir))
  if (statSync(path.join(dir, name)).isFile())
    await (await fetch(server.url + name, { headers: { "Accept-Encoding": "gzip" } })).arrayBuffer();
const cold = [];
const running = [];
const warm = [];
let lastRun = null;
// A fresh profile in a browser of its own, closed after `fn(page)`.
async function withBrowser(fn) {
  const profile = tempDir("robotablas-bench-web-");
  const browser = await launch(profile);
  try {
    const page = await openPage(browser, { width: 1280, height: 720 });
    await watchStart(page);
    await fn(page);
  } finally {
    await browser.close();
    removeDir(profile);
  }
}

try {
  for (let i = 0; i < runs; i++)
    await withBrowser(async (page) => {
      await page.goto(server.url);
      cold.push(await firstFrame(page));
      await waitScene(page, "Menu");
      await page.evaluate(() => Module.robotablasPersistIdle && Module.robotablasPersistIdle());
      await page.reload();
      warm.push(await firstFrame(page));
      if (i < runs - 1) return;
      await waitScene(page, "Menu");
      await sleep(1500);
      const menu = await frames(page, 4000);
      await tap(page, "OnePlayerButton");
      await waitScene(page, "ActivitySelector");
      await tap(page, "Canvas/Strip/Viewport/Cards/Holder1/Card/PlayButton");
      await waitScene(page, "Actividad");
      const play = await frames(page, 5000);
      const metrics = await page.metrics();
      const wasm = await page.evaluate(() => HEAP8.length);
      lastRun = { menu, play, wasm, heap: metrics.JSHeapUsedSize };
    });
  // A first visit in a browser that has been up for a while (its graphics process started).
  for (let i = 0; i < runs; i++)
    await withBrowser(async (page) => {
      await page.goto("about:blank");
      await sleep(2000);
      await page.goto(server.url);
      running.push(await firstFrame(page));
    });
} finally {
  await server.stop();
}
const ms = (a, k) => Math.round(median(a.map((x) => x[k])));
console.log(`first frame, cold: ${ms(cold, "first")} ms (main() at ${ms(cold, "main")} ms), median of ${runs}`);
console.log(`first frame, first visit in a running browser: ${ms(running, "first")} ms (main() at ${ms(running, "main")} ms), median of ${runs}`);
console.log(`first frame, reload: ${ms(warm, "first")} ms (main() at ${ms(warm, "main")} ms), median of ${runs}`);
console.log(`frame on the menu: ${lastRun.menu}`);
console.log(`frame in a practice: ${lastRun.play}`);
console.log(`memory: module ${lastRun.wasm / 1048576} MB, JavaScript heap ${(lastRun.heap / 1048576).toFixed(1)} MB`);
