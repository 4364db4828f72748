// What the browser tests share: the build folder served by web/serve.mjs,
// Debian's chromium driven by puppeteer-core, and one line per check.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// The packages live where tests/web/install.sh put them (build/web-node, or
// ROBOTABLAS_WEB_NODE), outside the source folders.
const nodeDir = path.resolve(process.env.ROBOTABLAS_WEB_NODE || path.join(repo, "build/web-node"));
if (!existsSync(path.join(nodeDir, "node_modules", "puppeteer-core"))) {
  console.error(`puppeteer-core is not installed in ${nodeDir}: run bash tests/web/install.sh`);
  process.exit(2);
}
const puppeteerPath = createRequire(path.join(nodeDir, "package.json")).resolve("puppeteer-core");
const puppeteer = (await import(pathToFileURL(puppeteerPath).href)).default;
export const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

// Starts `node web/serve.mjs DIR PORT` (port 0 picks a free one, or the
// port given, so a restarted server keeps the origin and its saved data).
export function serve(dir, port = 0) {
  const child = spawn(process.execPath, [path.join(repo, "web/serve.mjs"), dir, String(port)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m)
        resolve({
          url: m[0],
          port: Number(m[1]),
          stop: () =>
            new Promise((done) => {
              // A server ended by a signal has no exit code, only its signal.
              if (child.exitCode !== null || child.signalCode !== null) return done();
              child.once("exit", done);
              child.kill();
            }),
        });
    });
    child.once("exit", (code) => reject(new Error(`serve.mjs ended (${code}) before listening: ${out}`)));
  });
}

export function tempDir(prefix) {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}
export function removeDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// A headless chromium with software WebGL on its own profile folder; the same
// folder again is the same browser after a restart. With `soundAfterTap` the
// page may start sound only after a gesture, as phones and tablets do.
export async function launch(userDataDir, viewport = { width: 1280, height: 720 }, soundAfterTap = false) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    defaultViewport: null,
    args: [
      "--no-sandbox",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      soundAfterTap ? "--autoplay-policy=document-user-activation-required" : "--autoplay-policy=no-user-gesture-required",
      "--no-first-run",
      "--no-default-browser-check",
      `--window-size=${viewport.width},${viewport.height}`,
    ],
  });
}

// A page with the console collected (the game's log arrives there).
export async function openPage(browser, viewport, touch = true) {
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: viewport.dpr || 1 });
  page.logLines = [];
  page.on("console", (m) => page.logLines.push(m.text()));
  page.on("pageerror", (e) => page.logLines.push("pageerror: " + e.message));
  return page;
}

// Runs `fn(Module)` in the page just before the game's main(), on every load
// of the page (one such hook per page).
export function beforeMain(page, fn) {
  return page.evaluateOnNewDocument((source) => {
    const run = (0, eval)(`(${source})`);
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => module,
      set(m) {
        module = m;
        if (!m || m.__beforeMain) return;
        m.__beforeMain = true;
        const then = m.onRuntimeInitialized;
        m.onRuntimeInitialized = function () {
          run(m);
          if (then) then.apply(this, arguments);
        };
      },
    });
  }, fn.toString());
}

export class Checks {
  constructor() {
    this.passed = 0;
    this.failed = 0;
  }
  // Runs one check; a thrown error is its failure. Returns whether it passed.
  async run(name, fn) {
    try {
      await fn();
      this.passed++;
      console.log(`ok   ${name}`);
      return true;
    } catch (e) {
      this.failed++;
      console.log(`FAIL ${name}: ${e && e.message ? e.message : e}`);
      return false;
    }
  }
  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    process.exitCode = this.failed ? 1 : 0;
  }
}

export function expect(cond, message) {
  if (!cond) throw new Error(message);
}
