// The page side of engine/platform/web/Browser.cpp, run before the game's module starts.
// Module.colossusStore tells the page (and its tests) when the stored files are safe to reload.
Module.colossusMount = function (dir) {
  var store = Module.colossusStore = { dir: dir, busy: false, again: false, syncs: 0, errors: 0 };
  store.persist = function () {
    if (store.busy) {
      store.again = true; // one more copy after this one, so the last write is never left behind
      return;
    }
    store.busy = true;
    FS.syncfs(false, function (err) {
      store.busy = false;
      if (err) store.errors++; else store.syncs++;
      if (store.again) {
        store.again = false;
        store.persist();
      }
    });
  };
  try { FS.mkdir(dir); } catch (e) { /* there already */ }
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    Module.ccall('colossus_web_started', null, ['number'], [err ? 1 : 0]);
  });
};
Module.colossusOpenTab = function (url) {
  // With noopener the browser hands back no window, so only a refusal that throws can be seen.
  try {
    window.open(url, '_blank', 'noopener');
    return 1;
  } catch (e) {
    return 0;
  }
};
