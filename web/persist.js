// The saved-data folder of the browser build, kept in IndexedDB, plus the
// download and file-picker helpers the game calls through EM_ASM.
//
// Works both as emcc's --pre-js and as a plain script loaded before the
// module: everything hangs on the classic `Module` global, and FS / IDBFS are
// looked up only when the runtime has defined them. Installing twice is a no-op.
var Module = typeof Module !== "undefined" ? Module : {};

(function (M) {
  if (M.robotablasPersistInstalled) return;
  M.robotablasPersistInstalled = true;

  var DATA = "/data";
  var ready = false; // the saved folder has been read back
  var syncing = false; // an FS.syncfs(false) is running
  var again = false; // a change came in while it ran
  var waiters = [];

  function fs() {
    return M.FS || (typeof FS !== "undefined" ? FS : null);
  }
  function log(text) {
    (M.printErr || console.warn)("Persist: " + text);
  }
  function settle() {
    if (syncing || again) return;
    var w = waiters;
    waiters = [];
    w.forEach(function (resolve) {
      resolve();
    });
  }

  function runSync() {
    syncing = true;
    again = false;
    fs().syncfs(false, function (err) {
      syncing = false;
      if (err) log("saving to IndexedDB failed: " + err);
      if (again) runSync();
      else settle();
    });
  }

  // Called after every successful write of saved data. One sync at a time:
  // calls made meanwhile fold into one more sync after it.
  M.robotablasPersist = function () {
    if (!ready) return;
    if (syncing) again = true;
    else runSync();
  };

  // Resolves once every change asked for so far is in IndexedDB.
  M.robotablasPersistIdle = function () {
    return new Promise(function (resolve) {
      waiters.push(resolve);
      settle();
    });
  };

  M.preRun = M.preRun ? [].concat(M.preRun) : [];
  M.preRun.push(function () {
    var F = fs();
    var idb = typeof IDBFS !== "undefined" ? IDBFS : F && F.filesystems && F.filesystems.IDBFS;
    if (!M.FS && F) M.FS = F; // the tests and the helpers below read files through it
    var addDep = M.addRunDependency || addRunDependency;
    var removeDep = M.removeRunDependency || removeRunDependency;
    try {
      F.mkdir(DATA);
    } catch (e) {
      /* already there */
    }
    if (!idb) {
      log("no IDBFS in this build: saved data lives only as long as the tab");
      return;
    }
    try {
      F.mount(idb, {}, DATA);
    } catch (e) {
      log("cannot mount " + DATA + ": " + e);
      return;
    }
    addDep("robotablas-persist");
    F.syncfs(true, function (err) {
      // Without IndexedDB (a private window, storage refused) the game still
      // plays; what it saves is lost with the tab, and the log says so.
      if (err) log("reading saved data from IndexedDB failed: " + err);
      else ready = true;
      M.robotablasPersistReady = ready;
      removeDep("robotablas-persist");
    });
  });

  // Saved data already written is safe; this only catches a change whose
  // sync has not started yet when the tab goes away.
  function flush() {
    M.robotablasPersist();
  }
  if (typeof window !== "undefined") {
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") flush();
    });
  }

  // Offers a file of the module's file system as a download.
  M.robotablasDownload = function (path, fileName, mimeType) {
    try {
      var bytes = fs().readFile(path);
      var blob = new Blob([bytes], { type: mimeType || "application/octet-stream" });
      var url = URL.createObjectURL(blob);
      var a = document.createElement("a");
      a.href = url;
      a.download = fileName || path.split("/").pop();
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      setTimeout(function () {
        URL.revokeObjectURL(url);
        a.remove();
      }, 30000);
      return true;
    } catch (e) {
      log("cannot offer " + path + " as a download: " + e);
      return false;
    }
  };

  // The picked file's own name, reduced to one plain path component: it
  // comes from outside and must not choose where in the file system it lands.
  function safeName(name) {
    var base = String(name || "").split(/[\\/]/).pop();
    base = base.replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "");
    if (base.length > 100) base = base.slice(base.length - 100);
    return base || "file";
  }
  M.robotablasSafeFileName = safeName;

  // Opens the browser's file picker; the chosen file is written into
  // destFolder and the game is told its path.
  M.robotablasPickFile = function (destFolder, accept) {
    var input = document.createElement("input");
    input.type = "file";
    if (accept) input.accept = accept;
    input.style.display = "none";
    document.body.appendChild(input);
    input.addEventListener("cancel", function () {
      input.remove();
    });
    input.addEventListener("change", function () {
      var file = input.files && input.files[0];
      input.remove();
      if (!file) return;
      file.arrayBuffer().then(
        function (buf) {
          var F = fs();
          var folder = String(destFolder || DATA).replace(/\/+$/, "") || "/";
          try {
            F.mkdirTree(folder);
          } catch (e) {
            /* already there */
          }
          var path = (folder === "/" ? "" : folder) + "/" + safeName(file.name);
          try {
            F.writeFile(path, new Uint8Array(buf));
          } catch (e) {
            log("cannot write the picked file to " + path + ": " + e);
            return;
          }
          M.ccall("robotablas_web_file_arrived", null, ["string"], [path]);
        },
        function (e) {
          log("cannot read the picked file: " + e);
        }
      );
    });
    input.click();
    return true;
  };
})(Module);
