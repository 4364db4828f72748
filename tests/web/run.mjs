// The game's browser build played in Debian's chromium with real touch
// events, as a child would: `node tests/web/run.mjs BUILD_DIR`
// (BUILD_DIR made by `bash tools/web.sh --build-only`, normally build/web).
// One line per check; pictures go to BUILD_DIR/test-shots/.
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { beforeMain, Checks, expect, launch, openPage, removeDir, repo, serve, tempDir } from "./lib.mjs";
import { readTable } from "./sqlite.mjs";

const dir = path.resolve(process.argv[2] || "");
if (!process.argv[2] || !existsSync(path.join(dir, "robotablas.wasm"))) {
  console.error("usage: node tests/web/run.mjs BUILD_DIR   (made by bash tools/web.sh --build-only)");
  process.exit(2);
}
const shots = path.join(dir, "test-shots");
mkdirSync(shots, { recursive: true });
const checks = new Checks();
const scratch = tempDir("robotablas-web-game-");
const profile = path.join(scratch, "profile");
const landscape = { width: 1280, height: 720 };
const portrait = { width: 450, height: 800, dpr: 2 };
const expPerRight = JSON.parse(readFileSync(path.join(repo, "assets/data/levelingSystem.json"), "utf8")).expPerMultiplication;

const KEYS = "Canvas/Activities/Player/Inputs/Keypad/";
const FIRST_CARD = "Canvas/Strip/Viewport/Cards/Holder1/Card/PlayButton";
const EXP_MENU = "Canvas/ExpCanvas/Tray/MenuTray/MenuButton";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's answers are malloc'd strings: read, then freed.
const ASK = `(fn, arg) => {
  if (!window.Module || !Module.calledRun) return null;
  const p = arg === undefined ? Module.ccall(fn, "number", [], []) : Module.ccall(fn, "number", ["string"], [arg]);
  if (!p) return null;
  const text = Module.UTF8ToString(p);
  Module._free(p);
  return text;
}`;
const ask = (page, fn, arg) => page.evaluate(`(${ASK})(${JSON.stringify(fn)}, ${JSON.stringify(arg)})`);
const scene = (page) => ask(page, "robotablas_scene");
async function waitScene(page, name, timeout = 60000) {
  await page
    .waitForFunction(`(${ASK})("robotablas_scene") === ${JSON.stringify(name)}`, { timeout, polling: 100 })
    .catch(async () => {
      const now = await scene(page).catch(() => "(no game)");
      throw new Error(`scene "${name}" not reached in ${timeout / 1000} s (scene "${now}")`);
    });
}
// The centre of a tappable object in CSS pixels, waiting until it is there.
async function where(page, name, timeout = 15000) {
  const handle = await page
    .waitForFunction(`(${ASK})("robotablas_where", ${JSON.stringify(name)}) || false`, { timeout, polling: 100 })
    .catch(() => {
      throw new Error(`${name} is not on screen`);
    });
  const [x, y, w, h] = (await handle.jsonValue()).split(" ").map(Number);
  return { x: x + w / 2, y: y + h / 2 };
}
async function tap(page, name) {
  const c = await where(page, name);
  await page.touchscreen.tap(c.x, c.y);
}
// A card shows before the selector's intro lets taps through: a child whose
// tap did nothing taps again (once the curtains have had time to close).
async function tapUntilScene(page, name, sceneName) {
  for (let i = 0; i < 3; i++) {
    await tap(page, name);
    try {
      return await waitScene(page, sceneName, 12000);
    } catch {
      /* again */
    }
  }
  await waitScene(page, sceneName, 1000);
}

// How many colours a picture has: the game's screens have thousands, a
// blank or a loading screen a handful.
async function colours(page, file) {
  const data = "data:image/png;base64," + readFileSync(file).toString("base64");
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, data);
}

// The canvas fills the page and draws one pixel per device pixel.
async function sharpCanvas(page, vp) {
  await page
    .waitForFunction(
      (w, h, r) => {
        const c = document.getElementById("canvas");
        return c.clientWidth === w && c.clientHeight === h && Math.abs(c.width - w * r) <= 1 && Math.abs(c.height - h * r) <= 1;
      },
      { timeout: 5000, polling: 100 },
      vp.width,
      vp.height,
      vp.dpr || 1
    )
    .catch(async () => {
      const c = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return `${c.width}x${c.height} for ${c.clientWidth}x${c.clientHeight} CSS pixels`;
      });
      throw new Error(`the canvas draws ${c} on a ${vp.width}x${vp.height} page at ratio ${vp.dpr || 1}`);
    });
}

async function savedTableXP(page, table) {
  await page.evaluate(() => Module.robotablasPersistIdle());
  const files = await page.evaluate(() => {
    const read = (p) => {
      try {
        return Array.from(Module.FS.readFile(p));
      } catch {
        return null;
      }
    };
    return { main: read("/data/prefs.sqlite3"), wal: read("/data/prefs.sqlite3-wal") };
  });
  expect(files.main, "no /data/prefs.sqlite3 in the page's file system");
  const rows = readTable(Uint8Array.from(files.main), files.wal && Uint8Array.from(files.wal), "prefs");
  const row = rows.find((r) => r[0] === `tablaXP${table}`);
  return row ? row[2] : undefined;
}

let server = await serve(dir);
let browser = await launch(profile, landscape);
let page = await openPage(browser, landscape);
const started = await checks.run("(a) the game reaches the menu, its first frame drawn before WebGL is asked for", async () => {
  await page.goto(server.url, { waitUntil: "load" });
  await waitScene(page, "Menu");
  await page.waitForFunction(() => document.getElementById("loading").classList.contains("gone"), { timeout: 5000 });
  // The first frame in software on a canvas of its own, then WebGL on the game's, and that canvas gone.
  const at = (text) => page.logLines.findIndex((l) => l.includes(text));
  const order = [at("Display: first frames in software"), at("First frame drawn"), at("Display: renderer webgl"), at("Display: renderer opengles2")];
  expect(order[0] >= 0 && order[0] < order[1] && order[1] < Math.max(order[2], order[3]), `log order ${order}: ${page.logLines.slice(0, 12).join(" | ")}`);
  const canvases = await page.evaluate(() => document.querySelectorAll("canvas").length);
  expect(canvases === 1, `${canvases} canvases on the page once WebGL draws`);
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, "menu.png") });
});

try {
  let xp;
  if (started) {
    const practised = await checks.run("(b) a practice played with touches reaches the experience screen", async () => {
      await tap(page, "OnePlayerButton");
      await waitScene(page, "ActivitySelector", 15000);
      await tapUntilScene(page, FIRST_CARD, "Actividad");
      await tap(page, "GO");
      await where(page, KEYS + "Key2");
      await sleep(4000); // the opening, as the desktop script waits for it
      // Practice of the table of 2 (a fresh folder's choice): 2 x 1, then 2 x 2.
      for (const key of ["Key2", "KeyCheck"]) await tap(page, KEYS + key);
      await sleep(1100);
      for (const key of ["Key4", "KeyCheck"]) await tap(page, KEYS + key);
      await sleep(500);
      await page.screenshot({ path: path.join(shots, "play.png") });
      await where(page, EXP_MENU, 120000);
      await sleep(3000);
      await page.screenshot({ path: path.join(shots, "experience.png") });
      const end = page.logLines.find((l) => l.includes("event_activity_End_TABLE_PRACTICE_V0"));
      // Two right answers in a row score 10 + 20: the event carries 30 / 10.
      expect(end && end.includes("aciertos=3"), `the game ended with ${end || "no end of the activity"}, not a score of 30`);
    });
    if (practised)
      await checks.run("(c) the experience is saved, and is still there after a reload and a browser restart", async () => {
        xp = await savedTableXP(page, 2);
        expect(xp === 2 * expPerRight, `table 2 has ${xp} experience saved, not ${2 * expPerRight}`);
        await tap(page, EXP_MENU);
        await page.reload({ waitUntil: "load" });
        await waitScene(page, "Menu");
        const reloaded = await savedTableXP(page, 2);
        expect(reloaded === xp, `after a reload table 2 has ${reloaded} experience (${xp} before)`);
        await browser.close();
        browser = await launch(profile, landscape);
        page = await openPage(browser, landscape);
        await page.goto(server.url, { waitUntil: "load" });
        await waitScene(page, "Menu");
        const restarted = await savedTableXP(page, 2);
        expect(restarted === xp, `after a browser restart table 2 has ${restarted} experience (${xp} before)`);
      });

    await checks.run("(d) the race on a portrait phone screen reaches its play screen", async () => {
      const phone = await openPage(browser, portrait);
      try {
        await phone.goto(server.url, { waitUntil: "load" });
        await waitScene(phone, "Menu");
        await sharpCanvas(phone, portrait);
        await tap(phone, "TwoPlayersButton");
        await waitScene(phone, "ActivitySelector", 15000);
        await tapUntilScene(phone, FIRST_CARD, "1VS1");
        await tap(phone, "GO");
        const upper = await where(phone, "Canvas/Upper/Player/Inputs/Keypad/Key2");
        const bottom = await where(phone, "Canvas/Bottom/Player/Inputs/Keypad/Key2");
        expect(upper.y < portrait.height / 2 && bottom.y > portrait.height / 2, "the two keypads are not one per half");
        await sleep(4200);
        for (const key of ["Key2", "KeyCheck"]) await tap(phone, "Canvas/Bottom/Player/Inputs/Keypad/" + key);
        await sleep(500);
        await phone.screenshot({ path: path.join(shots, "race-portrait.png") });
        expect((await scene(phone)) === "1VS1", "the race ended early");
        // Turned on its side, the phone's canvas follows.
        const turned = { width: portrait.height, height: portrait.width, dpr: portrait.dpr };
        await phone.setViewport({ ...turned, hasTouch: true, isMobile: true, deviceScaleFactor: turned.dpr });
        await sharpCanvas(phone, turned);
      } finally {
        await phone.close();
      }
    });

    await checks.run("(e) the pictures of the menu, play and the race show the game", async () => {
      for (const name of ["menu.png", "play.png", "race-portrait.png"]) {
        const file = path.join(shots, name);
        expect(existsSync(file), `no ${name}`);
        const n = await colours(page, file);
        expect(n >= 2000, `${name} has only ${n} colours`);
      }
    });

    // A page opened by the test driver already counts as touched by its user,
    // so the waiting sound itself cannot be seen here: what can be is that the
    // first tap, under a phone's sound policy, still presses its button and
    // leaves the sound playing.
    await checks.run("(f) under a phone's sound policy the first tap presses its button and the sound plays", async () => {
      const strict = await launch(path.join(scratch, "gesture"), landscape, true);
      try {
        const tab = await openPage(strict, landscape);
        await tab.goto(server.url, { waitUntil: "load" });
        await waitScene(tab, "Menu");
        await tap(tab, "OnePlayerButton");
        await waitScene(tab, "ActivitySelector", 15000);
        const sound = () => tab.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
        await tab.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext.state === "running", { timeout: 5000 }).catch(async () => {
          throw new Error(`after the first tap the sound is "${await sound()}"`);
        });
      } finally {
        await strict.close();
      }
    });

    // The game refuses a damaged file by catching what its reader throws: a
    // build that cannot catch would stop at the first one.
    await checks.run("(g) a damaged file is refused by catching, and the game goes on to the menu", async () => {
      const tab = await openPage(browser, landscape);
      try {
        await beforeMain(tab, (m) => m.FS.writeFile("/assets/anim/launchLogo.json", '{"layers": [ not json'));
        await tab.goto(server.url, { waitUntil: "load" });
        await waitScene(tab, "Menu");
        const refused = tab.logLines.find((l) => l.includes("Animator: bad controller anim/launchLogo"));
        expect(refused, "the damaged controller was not refused: " + tab.logLines.slice(0, 12).join(" | "));
        expect(!tab.logLines.some((l) => l.startsWith("pageerror") || /abort|uncaught/i.test(l)), tab.logLines.join(" | "));
      } finally {
        await tab.close();
      }
    });

    await checks.run("(h) offline after the first visit: with the server stopped a reload reaches the menu", async () => {
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      await server.stop();
      await page.reload({ waitUntil: "load" });
      await waitScene(page, "Menu");
      if (xp !== undefined) {
        const offline = await savedTableXP(page, 2);
        expect(offline === xp, `offline, table 2 has ${offline} experience (${xp} before)`);
      }
    });
  }
  console.log(`pictures: ${shots}`);
} finally {
  await browser.close().catch(() => {});
  await server.stop();
  removeDir(scratch);
  checks.finish();
}
