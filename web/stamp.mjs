// Finishes a build folder for the service worker: `node web/stamp.mjs DIR`.
// The build id is a hash of every file the worker keeps, so any change to the
// game makes a new offline copy; the same files give the same id.
import { createHash } from "node:crypto";
import { promises as fs } from "node:fs";
import path from "node:path";

// Made by the browser tests, or the worker itself: never part of the copy.
const SKIP = new Set(["sw.js", "test-shots"]);

async function listFiles(root, rel = "") {
  const out = [];
  const entries = await fs.readdir(path.join(root, rel), { withFileTypes: true });
  for (const e of entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))) {
    const r = rel ? `${rel}/${e.name}` : e.name;
    if (SKIP.has(r) || e.name.startsWith(".")) continue;
    if (e.isDirectory()) out.push(...(await listFiles(root, r)));
    else if (e.isFile()) out.push(r);
  }
  return out;
}

export async function stamp(dir) {
  const swPath = path.join(dir, "sw.js");
  const sw = await fs.readFile(swPath, "utf8");
  if (!sw.includes("__BUILD_ID__") || !sw.includes('["__PRECACHE__"]'))
    throw new Error(`${swPath} has no placeholders (stamped already?)`);
  const files = await listFiles(dir);
  if (!files.includes("index.html")) throw new Error(`${dir} has no index.html`);
  const hash = createHash("sha256");
  for (const f of files) {
    hash.update(f + "\0");
    hash.update(await fs.readFile(path.join(dir, f)));
    hash.update("\0");
  }
  const id = hash.digest("hex").slice(0, 16);
  // "./" is the address a visitor types; it is index.html.
  const precache = ["./", ...files.map((f) => f.split("/").map(encodeURIComponent).join("/"))];
  const out = sw.replace("__BUILD_ID__", id).replace('["__PRECACHE__"]', JSON.stringify(precache));
  await fs.writeFile(swPath, out);
  return { id, files: precache };
}

const isMain = process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname;
if (isMain) {
  const dir = process.argv[2];
  if (!dir || process.argv.length !== 3) {
    console.error("usage: node web/stamp.mjs BUILD_DIR");
    process.exit(2);
  }
  try {
    const { id, files } = await stamp(dir);
    console.log(`stamp: build ${id}, ${files.length} addresses kept offline`);
  } catch (e) {
    console.error(`stamp: ${e.message}`);
    process.exit(1);
  }
}
