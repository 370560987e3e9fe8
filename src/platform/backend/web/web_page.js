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

    // A note at the foot of the page for a few seconds.
    note: function(text) {
      var note = document.createElement('div');
      note.textContent = text;
      note.setAttribute('role', 'status');
      note.style.cssText = 'position:fixed;left:50%;bottom:max(24px,env(safe-area-inset-bottom));' +
        'transform:translateX(-50%);width:max-content;max-width:80vw;padding:10px 16px;' +
        'border-radius:18px;' +
        'background:rgba(10,24,34,.9);color:#f2f5f7;font:600 15px system-ui,sans-serif;' +
        'text-align:center;pointer-events:none;z-index:10';
      document.body.appendChild(note);
      setTimeout(function() { note.remove(); }, 3500);
    },

    // Without a share sheet that takes files: the picture as a download, the text copied.
    shareByHand: function(file, text) {
      var saved = false;
      if (file) {
        var url = URL.createObjectURL(file);
        var link = document.createElement('a');
        link.href = url;
        link.download = file.name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        saved = true;
      }
      var said = function(copied) {
        TwirlixPage.note(saved && copied ? 'Picture downloaded, message copied'
                         : saved ? 'Picture downloaded'
                         : copied ? 'Message copied' : 'Nothing could be shared here');
      };
      if (text && navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(function() { said(true); },
                                                 function() { said(false); });
      } else {
        said(false);
      }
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

  twirlix_share__deps: ['$TwirlixPage'],
  twirlix_share: function(pathPtr, titlePtr, textPtr) {
    var path = UTF8ToString(pathPtr), title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr);
    var file = null;
    if (path) {
      try {
        var name = path.slice(path.lastIndexOf('/') + 1);
        var type = /\.png$/i.test(name) ? 'image/png' : 'application/octet-stream';
        file = new File([FS.readFile(path)], name, { type: type });
      } catch (e) {
        console.warn('twirlix: share: the picture ' + path + ' cannot be read (' + e + ')');
      }
    }
    var data = { title: title, text: text };
    if (file) data.files = [file];
    var record = Module['twirlixShares'] = Module['twirlixShares'] || [];
    record.push({ file: file ? file.name : null, bytes: file ? file.size : 0, title: title,
                  text: text });
    if (navigator.share && navigator.canShare && navigator.canShare(data)) {
      navigator.share(data).catch(function(e) {
        // The player closing the sheet is an answer, not a failure.
        if (!e || e.name !== 'AbortError') TwirlixPage.shareByHand(file, text);
      });
    } else {
      TwirlixPage.shareByHand(file, text);
    }
  },

  twirlix_notify_page: function(whatPtr) {
    var what = UTF8ToString(whatPtr);
    var marks = Module['twirlixMarks'] = Module['twirlixMarks'] || {};
    if (!(what in marks)) marks[what] = performance.now();
    window.dispatchEvent(new CustomEvent('twirlix:' + what));
  },
});
