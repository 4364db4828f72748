// A small static server for the browser build: `node web/serve.mjs DIR PORT`.
// Loopback only; a request never reaches a file outside DIR.
import { createServer } from "node:http";
import { createReadStream, promises as fs } from "node:fs";
import { gzip as gzipAsync } from "node:zlib";
import { promisify } from "node:util";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};
// Already compressed: gzip would only cost time.
const NO_GZIP = new Set([".png"]);
// The page and the worker must be asked for every time, or a new build's
// worker is never seen; the rest is versioned by the worker's cache.
const ALWAYS_REVALIDATE = new Set(["index.html", "sw.js"]);

// Each file is compressed once per version of it (path, size and time):
// compressing the .wasm afresh on every visit costs more than the rest of
// the visit's serving.
const gzipOnce = promisify(gzipAsync);
const compressed = new Map();
function compressedBody(file, st) {
  const stamp = `${st.size}:${st.mtimeMs}`;
  const held = compressed.get(file);
  if (held && held.stamp === stamp) return held.body;
  const body = fs.readFile(file).then((bytes) => gzipOnce(bytes, { level: 6 }));
  compressed.set(file, { stamp, body });
  body.catch(() => compressed.get(file)?.body === body && compressed.delete(file));
  return body;
}

export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split("?")[0].split("#")[0]);
  } catch {
    return null;
  }
  if (decoded.includes("\0")) return null;
  const full = path.resolve(root, "." + path.posix.normalize("/" + decoded));
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  return full;
}

export function startServer(dir, port, host = "127.0.0.1") {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let file = resolveInside(root, req.url || "/");
    if (!file) {
      res.writeHead(400).end("bad path\n");
      return;
    }
    let st;
    try {
      st = await fs.stat(file);
      if (st.isDirectory()) {
        file = path.join(file, "index.html");
        st = await fs.stat(file);
      }
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    // A link inside DIR pointing out of it is refused too.
    const real = await fs.realpath(file).catch(() => null);
    const realRoot = await fs.realpath(root);
    if (!real || (real !== realRoot && !real.startsWith(realRoot + path.sep))) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const ext = path.extname(file).toLowerCase();
    const headers = {
      "Content-Type": TYPES[ext] || "application/octet-stream",
      "Cache-Control": ALWAYS_REVALIDATE.has(path.relative(root, file)) ? "no-cache" : "public, max-age=0",
      "X-Content-Type-Options": "nosniff",
      Vary: "Accept-Encoding",
    };
    const gzip = !NO_GZIP.has(ext) && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
    if (gzip) {
      let packed;
      try {
        packed = await compressedBody(file, st);
      } catch {
        res.writeHead(500, { "Content-Type": "text/plain" }).end("cannot read\n");
        return;
      }
      headers["Content-Encoding"] = "gzip";
      headers["Content-Length"] = packed.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : packed);
      return;
    }
    headers["Content-Length"] = st.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    const body = createReadStream(file);
    body.on("error", () => res.destroy());
    body.pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

const isMain = process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname;
if (isMain) {
  const [dir, portText] = process.argv.slice(2);
  const port = Number(portText);
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.mjs DIR PORT");
    process.exit(2);
  }
  try {
    if (!(await fs.stat(dir)).isDirectory()) throw new Error("not a folder");
  } catch (e) {
    console.error(`serve: ${dir}: ${e.message}`);
    process.exit(2);
  }
  const server = await startServer(dir, port).catch((e) => {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
  // The chosen port is printed so a caller asking for port 0 learns it.
  console.log(`Serving ${path.resolve(dir)} on http://127.0.0.1:${server.address().port}/`);
}
