// The offline copy of the game. web/stamp.mjs fills in the build's id and the
// list of its files when the build folder is made; a new build means a new
// cache, and the old one is dropped once the new worker takes over.
const BUILD_ID = "__BUILD_ID__";
const PRECACHE = ["__PRECACHE__"];
const CACHE = "robotablas-" + BUILD_ID;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // A fresh copy of every file, never one the HTTP cache kept from an older build.
      .then((cache) => cache.addAll(PRECACHE.map((url) => new Request(url, { cache: "reload" }))))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("robotablas-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const hit = await cache.match(req, { ignoreSearch: req.mode === "navigate" });
      if (hit) return hit;
      try {
        return await fetch(req);
      } catch (e) {
        // Offline, at an address of the game that is not a file of it: the
        // game's own address, so the page finds its files beside it.
        if (req.mode === "navigate" && (await cache.match("./"))) return Response.redirect(self.registration.scope, 302);
        throw e;
      }
    })
  );
});
