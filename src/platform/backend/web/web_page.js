// The browser side of web_page.cpp, linked with --js-library.
mergeInto(LibraryManager.library, {
  $TwirlixPage: {
    folder: null,     // the mounted saved-data folder, once mounted
    copying: false,   // a copy to IndexedDB is running
    again: false,     // another copy was asked for while one ran
    warned: false,
    copies: 0,        // finished copies, for the page and its tests
    settledWaiters: [],

    persist: function() {
      if (!TwirlixPage.folder) return;
      if (TwirlixPage.copying) {
        TwirlixPage.again = true;
        return;
      }
      TwirlixPage.copying = true;
      FS.syncfs(false, function(error) {
        TwirlixPage.copying = false;
        if (error && !TwirlixPage.warned) {
          TwirlixPage.warned = true;
          console.warn('twirlix: progress could not be stored in this browser (' + error +
                       '); it is kept for this visit and stored again at the next save');
        }
        if (!error) TwirlixPage.copies++;
        if (TwirlixPage.again) {
          TwirlixPage.again = false;
          TwirlixPage.persist();
          return;
        }
        var waiters = TwirlixPage.settledWaiters;
        TwirlixPage.settledWaiters = [];
        waiters.forEach(function(resolve) { resolve(TwirlixPage.copies); });
      });
    },

    // Resolves once no copy is running or waiting: everything saved so far is in IndexedDB.
    settled: function() {
      return new Promise(function(resolve) {
        if (!TwirlixPage.copying && !TwirlixPage.again) resolve(TwirlixPage.copies);
        else TwirlixPage.settledWaiters.push(resolve);
      });
    },
  },

  twirlix_mount_saved_data__deps: ['$TwirlixPage', '$IDBFS'],
  twirlix_mount_saved_data: function(folderPtr) {
    var folder = UTF8ToString(folderPtr);
    Module['twirlixSavedDataSettled'] = TwirlixPage.settled;
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('twirlix: no storage for progress in this browser (' + e + ')');
      _twirlix_saved_data_ready(0);
      return;
    }
    // Asks the browser not to evict the data under storage pressure; a refusal changes nothing.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
    FS.syncfs(true, function(error) {
      if (error) {
        console.warn('twirlix: stored progress could not be read in this browser (' + error +
                     '); this visit starts afresh and keeps nothing');
        _twirlix_saved_data_ready(0);
        return;
      }
      TwirlixPage.folder = folder;
      _twirlix_saved_data_ready(1);
    });
  },

  twirlix_persist_saved_data__deps: ['$TwirlixPage'],
  twirlix_persist_saved_data: function() {
    TwirlixPage.persist();
  },

  twirlix_watch_visibility: function() {
    document.addEventListener('visibilitychange', function() {
      _twirlix_page_visibility(document.visibilityState === 'hidden' ? 1 : 0);
    });
    // Leaving the page (closing the tab, following a link) on browsers that skip the above.
    window.addEventListener('pagehide', function() { _twirlix_page_visibility(1); });
    window.addEventListener('pageshow', function() {
      if (document.visibilityState !== 'hidden') _twirlix_page_visibility(0);
    });
  },

  // Browsers start sound suspended and resume it only inside a player's gesture. A touch counts
  // when it ends (not when it starts), so the page listens for all of these until sound runs.
  twirlix_unlock_audio_on_first_input__deps: ['$AL'],
  twirlix_unlock_audio_on_first_input: function() {
    var events = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
    function resume() {
      var suspended = false;
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state !== 'running') {
          suspended = true;
          context.audioCtx.resume().catch(function() {});
        }
      }
      if (!suspended) {
        events.forEach(function(name) { document.removeEventListener(name, resume, true); });
      }
    }
    events.forEach(function(name) { document.addEventListener(name, resume, true); });
  },

  twirlix_notify_page: function(whatPtr) {
    var what = UTF8ToString(whatPtr);
    var marks = Module['twirlixMarks'] = Module['twirlixMarks'] || {};
    if (!(what in marks)) marks[what] = performance.now();
    window.dispatchEvent(new CustomEvent('twirlix:' + what));
  },
});
