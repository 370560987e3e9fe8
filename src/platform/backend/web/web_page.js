// The browser side of web_page.cpp, linked with --js-library.
mergeInto(LibraryManager.library, {
  $EnginePage: {
    // The app's name (engine::ThisApp()), which starts everything this file shows the page: its
    // window events, the fields it sets on Module, element ids, stored keys and console lines.
    name: function() {
      return UTF8ToString(_page_app_name());
    },

    folder: null,       // the mounted saved-data folder, once its stored files are read
    // What IndexedDB holds, as far as this page knows: the folder's files and their times as of
    // the last copy issued, with the database; null until the first read.
    stored: null,
    stale: false,       // a copy failed: read IndexedDB's own list before the next one
    scheduled: false,   // a copy waits for the end of the current task
    running: 0,         // copies issued and not yet complete
    failing: false,     // the last copy failed; the player has been told
    closed: false,      // the browser closed the database connection under the page
    retried: false,     // a copy was tried again at once on a connection opened anew
    copies: 0,          // copies complete, for the page and its tests
    clipJobs: {},       // the clip workers running or done, by the number C++ holds
    clipNext: 1,
    settledWaiters: [],
    // One page of the site writes the saved data at a time, the one opened last: the player is
    // in it, and it read the data after every other page had last written it. An older page
    // that is left open (a tab in the back, the installed app beside a tab) would otherwise
    // write its own older progress over it the next time it is hidden.
    writer: true,
    writerId: '',

    // Saves arrive file by file; the copy waits for the end of the current task (a microtask),
    // so that all the files of one save go to IndexedDB in one transaction.
    persist: function() {
      if (!EnginePage.folder || EnginePage.scheduled || !EnginePage.stillWriter()) return;
      EnginePage.scheduled = true;
      queueMicrotask(function() {
        EnginePage.scheduled = false;
        if (EnginePage.stale) EnginePage.refreshThenCopy();
        else EnginePage.copy();
      });
    },

    // Copies what changed since the last copy in one IndexedDB transaction, made with all its
    // writes before this returns (IDBFS would read IndexedDB's list first, in later tasks), so a
    // save made while the page is being left still gets its transaction in. Transactions on the
    // store run in the order they are made, so a copy need not wait for the one before.
    copy: function() {
      if (!EnginePage.stillWriter()) return;
      var mount = FS.lookupPath(EnginePage.folder).node.mount;
      IDBFS.getLocalSet(mount, function(error, local) {
        if (error) return EnginePage.failed(error);
        var before = EnginePage.stored;
        EnginePage.stored = { type: 'remote', db: before.db, entries: local.entries };
        var journaled = EnginePage.journal(local, before);
        EnginePage.running++;
        try {
          IDBFS.reconcile(local, before, function(e) {
            if (!e) EnginePage.forget(journaled);
            EnginePage.copied(e);
          });
        } catch (e) {
          EnginePage.copied(e);
        }
      });
    },

    // A page left while a copy runs loses that IndexedDB transaction. So each copy's small files
    // are also written at once to localStorage, which writes before returning, and taken out
    // again once the copy has landed; the next visit puts back what is newer there (replay).
    journalPrefix: function() {
      return EnginePage.name() + '-journal:';
    },
    JOURNAL_MAX_BYTES: 256 * 1024,

    journal: function(local, before) {
      var written = {};
      try {
        Object.keys(local.entries).forEach(function(path) {
          var time = local.entries[path]['timestamp'].getTime();
          var old = before.entries[path];
          if (old && old['timestamp'].getTime() === time) return;
          var stat = FS.stat(path);
          if (!FS.isFile(stat.mode) || stat.size > EnginePage.JOURNAL_MAX_BYTES) return;
          var bytes = FS.readFile(path), text = '';
          for (var i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          }
          localStorage.setItem(EnginePage.journalPrefix() + path,
                               JSON.stringify({ time: time, data: btoa(text) }));
          written[path] = time;
        });
      } catch (e) {
        // No localStorage, or it is full: the copy to IndexedDB goes on alone.
      }
      return written;
    },

    forget: function(written) {
      try {
        Object.keys(written).forEach(function(path) {
          var key = EnginePage.journalPrefix() + path;
          var kept = JSON.parse(localStorage.getItem(key) || 'null');
          if (kept && kept.time === written[path]) localStorage.removeItem(key);
        });
      } catch (e) {
        // Left for the next visit, which finds IndexedDB as new and drops it.
      }
    },

    // Puts back the files of the folder that localStorage holds newer than IndexedDB did;
    // true when there were any.
    replay: function(folder) {
      var any = false, prefix = EnginePage.journalPrefix();
      try {
        for (var i = localStorage.length - 1; i >= 0; --i) {
          var key = localStorage.key(i);
          if (!key || key.indexOf(prefix + folder + '/') !== 0) continue;
          var path = key.slice(prefix.length);
          var kept = JSON.parse(localStorage.getItem(key));
          var have = null;
          try {
            have = FS.stat(path).mtime.getTime();
          } catch (e) {
            // not in IndexedDB at all
          }
          if (have !== null && have >= kept.time) {
            localStorage.removeItem(key);
            continue;
          }
          var text = atob(kept.data), bytes = new Uint8Array(text.length);
          for (var j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          FS.writeFile(path, bytes);
          FS.utime(path, kept.time, kept.time);
          any = true;
        }
      } catch (e) {
        console.warn(EnginePage.name() + ': the last moments of the previous visit could not be put back (' +
                     e + ')');
      }
      return any;
    },

    refreshThenCopy: function() {
      var mount = FS.lookupPath(EnginePage.folder).node.mount;
      EnginePage.running++;
      IDBFS.getRemoteSet(mount, function(error, remote) {
        EnginePage.running--;
        if (error) return EnginePage.failed(error);
        EnginePage.stale = false;
        EnginePage.stored = remote;
        EnginePage.watchDatabase(remote.db);
        EnginePage.copy();
      });
    },

    copied: function(error) {
      EnginePage.running--;
      if (error) {
        EnginePage.failed(error);
      } else {
        EnginePage.copies++;
        EnginePage.retried = false;
        EnginePage.failing = false;
      }
      if (EnginePage.running === 0 && !EnginePage.scheduled) {
        var waiters = EnginePage.settledWaiters;
        EnginePage.settledWaiters = [];
        waiters.forEach(function(resolve) { resolve(EnginePage.copies); });
      }
    },

    // The player is told of the first failure of a run of them (the next save tries again);
    // a connection the browser closed under the page (the site's data cleared while it is
    // open) is opened again once, at once, before that counts as a failure.
    failed: function(error) {
      EnginePage.stale = true;
      if (EnginePage.forgetDatabase(error) && !EnginePage.retried) {
        EnginePage.retried = true;
        EnginePage.persist();
        return;
      }
      if (EnginePage.failing) return;
      EnginePage.failing = true;
      console.warn(EnginePage.name() + ': progress could not be stored in this browser (' + error +
                   '); it is kept for this visit and stored again at the next save');
      _page_saved_data_failed();
    },

    // Drops the cached connection when the browser has closed it, so that the next copy opens
    // the database again (and makes it anew if it was deleted); true when it did.
    forgetDatabase: function(error) {
      var db = IDBFS.dbs[EnginePage.folder];
      var closing = EnginePage.closed || (error && error.name === 'InvalidStateError');
      if (!db || !closing) return false;
      delete IDBFS.dbs[EnginePage.folder];
      EnginePage.closed = false;
      return true;
    },

    watchDatabase: function(db) {
      db.onclose = function() { EnginePage.closed = true; EnginePage.stale = true; };
      // Another page deleting or upgrading the database waits for this connection to close.
      db.onversionchange = function() {
        db.close();
        EnginePage.closed = true;
        EnginePage.stale = true;
      };
    },

    lockName: function() {
      return EnginePage.name() + '-saved-data';
    },
    writerKey: function() {
      return EnginePage.name() + '-writer';
    },

    // Takes the writer's part from any page that has it, then calls `then`. The lock tells the
    // page that loses it; the key in localStorage (written at once, read at every copy) covers
    // the moment between and the browsers without Web Locks.
    claimWriter: function(then) {
      EnginePage.writerId = Date.now().toString(36) + Math.random().toString(36).slice(2);
      var claimed = false;
      var claim = function() {
        if (claimed) return;
        claimed = true;
        try {
          localStorage.setItem(EnginePage.writerKey(), EnginePage.writerId);
        } catch (e) {
          // Without localStorage the lock alone decides.
        }
        then();
      };
      window.addEventListener('storage', function(event) {
        if (event.key === EnginePage.writerKey() && event.newValue &&
            event.newValue !== EnginePage.writerId) {
          EnginePage.stillWriter();
        }
      });
      if (!navigator.locks || !navigator.locks.request) {
        claim();
        return;
      }
      navigator.locks.request(EnginePage.lockName(), { steal: true }, function() {
        claim();
        return new Promise(function() {});  // held for the rest of the visit
      }).catch(function(error) {
        if (!claimed) {
          // No lock to be had (an opaque origin, say): the key alone decides.
          claim();
        } else {
          EnginePage.loseWriter();
        }
      });
    },

    // False once another page has taken the writer's part, which it keeps.
    stillWriter: function() {
      if (!EnginePage.writer) return false;
      var holder = null;
      try {
        holder = localStorage.getItem(EnginePage.writerKey());
      } catch (e) {
        // unreadable: the lock decides
      }
      // A missing key (the site's data cleared) leaves this page the writer.
      if (holder && EnginePage.writerId && holder !== EnginePage.writerId) {
        EnginePage.loseWriter();
        return false;
      }
      return true;
    },

    loseWriter: function() {
      if (!EnginePage.writer) return;
      EnginePage.writer = false;
      console.warn(EnginePage.name() + ': another page of this site keeps the progress now; ' +
                   'this one saves nothing');
      _page_saved_data_taken();
    },

    // Resolves once every copy asked for so far has reached IndexedDB (or failed).
    settled: function() {
      return new Promise(function(resolve) {
        if (EnginePage.running === 0 && !EnginePage.scheduled) resolve(EnginePage.copies);
        else EnginePage.settledWaiters.push(resolve);
      });
    },

    // A note in the middle of the page for a few seconds: the screens keep their buttons at
    // the foot and the corners (SHARE on a small phone sits where a note at the foot would).
    note: function(text) {
      var note = document.createElement('div');
      note.textContent = text;
      note.setAttribute('role', 'status');
      note.style.cssText = 'position:fixed;left:50%;top:50%;' +
        'transform:translate(-50%,-50%);width:max-content;max-width:80vw;padding:10px 16px;' +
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
      var what = file && file.type === 'image/webp' ? 'Clip' : 'Picture';
      var said = function(copied) {
        EnginePage.note(saved && copied ? what + ' downloaded, message copied'
                         : saved ? what + ' downloaded'
                         : copied ? 'Message copied' : 'Nothing could be shared here');
      };
      if (text && navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(function() { said(true); },
                                                 function() { said(false); });
      } else {
        said(false);
      }
    },
  },

  page_mount_saved_data__deps: ['$EnginePage', '$IDBFS'],
  page_mount_saved_data: function(folderPtr) {
    var folder = UTF8ToString(folderPtr);
    Module[EnginePage.name() + 'SavedDataSettled'] = EnginePage.settled;
    // Read only once no other page writes any more.
    EnginePage.claimWriter(mount);

    function mount() {
      try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
      } catch (e) {
        console.warn(EnginePage.name() + ': no storage for progress in this browser (' + e + ')');
        _page_saved_data_ready(0);
        return;
      }
      // Asks the browser not to evict the data under storage pressure; a refusal changes nothing.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
      FS.syncfs(true, function(error) {
        if (error) {
          console.warn(EnginePage.name() + ': stored progress could not be read in this browser (' + error +
                       '); this visit starts afresh and keeps nothing');
          _page_saved_data_ready(0);
          return;
        }
        IDBFS.getLocalSet(FS.lookupPath(folder).node.mount, function(e, local) {
          if (e || !IDBFS.dbs[folder]) {
            console.warn(EnginePage.name() + ': stored progress could not be listed (' + e + '); this visit ' +
                         'keeps nothing');
            _page_saved_data_ready(0);
            return;
          }
          EnginePage.stored = { type: 'remote', db: IDBFS.dbs[folder], entries: local.entries };
          EnginePage.folder = folder;
          EnginePage.watchDatabase(IDBFS.dbs[folder]);
          if (EnginePage.replay(folder)) EnginePage.persist();
          _page_saved_data_ready(1);
        });
      });
    }
  },

  page_persist_saved_data__deps: ['$EnginePage'],
  page_persist_saved_data: function() {
    EnginePage.persist();
  },

  page_watch_visibility: function() {
    document.addEventListener('visibilitychange', function() {
      _page_visibility(document.visibilityState === 'hidden' ? 1 : 0);
    });
    // Leaving the page (closing the tab, following a link) on browsers that skip the above.
    window.addEventListener('pagehide', function() { _page_visibility(1); });
    window.addEventListener('pageshow', function() {
      if (document.visibilityState !== 'hidden') _page_visibility(0);
    });
  },

  // Browsers start sound suspended and resume it only inside a player's gesture. A touch counts
  // when it ends (not when it starts), so the page listens for all of these until sound runs.
  page_unlock_audio_on_first_input__deps: ['$AL'],
  page_unlock_audio_on_first_input: function() {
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

  page_share__deps: ['$EnginePage'],
  page_share: function(pathPtr, titlePtr, textPtr) {
    var path = UTF8ToString(pathPtr), title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr);
    var file = null;
    if (path) {
      try {
        var name = path.slice(path.lastIndexOf('/') + 1);
        var type = /\.png$/i.test(name) ? 'image/png'
                 : /\.webp$/i.test(name) ? 'image/webp' : 'application/octet-stream';
        file = new File([FS.readFile(path)], name, { type: type });
      } catch (e) {
        console.warn(EnginePage.name() + ': share: the picture ' + path + ' cannot be read (' + e + ')');
      }
    }
    var data = { title: title, text: text };
    if (file) data.files = [file];
    var shares = EnginePage.name() + 'Shares';
    var record = Module[shares] = Module[shares] || [];
    record.push({ file: file ? file.name : null, bytes: file ? file.size : 0, title: title,
                  text: text });
    if (navigator.share && navigator.canShare && navigator.canShare(data)) {
      navigator.share(data).catch(function(e) {
        // The player closing the sheet is an answer, not a failure.
        if (!e || e.name !== 'AbortError') EnginePage.shareByHand(file, text);
      });
    } else {
      EnginePage.shareByHand(file, text);
    }
  },

  // The rewarded-video stand-in: five seconds over the whole page, with a bar that fills and a
  // SKIP button; closing early is a skip. Its end goes back to web_rewarded_video.cpp.
  page_show_video__deps: ['$EnginePage'],
  page_show_video: function(placementPtr) {
    var seconds = 5, name = EnginePage.name();
    var shade = document.createElement('div');
    shade.id = name + '-video';
    shade.setAttribute('role', 'dialog');
    shade.setAttribute('aria-label', 'Video');
    shade.style.cssText = 'position:fixed;inset:0;z-index:20;display:flex;flex-direction:column;' +
      'align-items:center;justify-content:center;gap:28px;background:rgba(6,16,24,.94);' +
      'color:#f2f5f7;font:700 18px system-ui,sans-serif;touch-action:none;user-select:none';
    var gem = document.createElement('div');
    gem.textContent = '\u25C6';
    gem.style.cssText = 'font-size:96px;color:#4fd2ff;animation:' + name + '-video-spin 1.6s ' +
      'linear infinite';
    var title = document.createElement('div');
    title.textContent = 'Your video is playing';
    var left = document.createElement('div');
    left.style.cssText = 'font-weight:600;color:#9fb8c8';
    var bar = document.createElement('div');
    bar.style.cssText = 'width:60vw;max-width:320px;height:8px;border-radius:4px;background:#1e4256';
    var fill = document.createElement('div');
    fill.style.cssText = 'width:0;height:100%;border-radius:4px;background:#ffc94a';
    bar.appendChild(fill);
    var skip = document.createElement('button');
    skip.id = name + '-video-skip';
    skip.textContent = 'SKIP';
    skip.style.cssText = 'position:absolute;top:max(20px,env(safe-area-inset-top));right:20px;' +
      'padding:10px 22px;border:0;border-radius:22px;background:rgba(255,255,255,.16);' +
      'color:#f2f5f7;font:700 16px system-ui,sans-serif';
    var style = document.createElement('style');
    style.textContent = '@keyframes ' + name + '-video-spin' +
      '{from{transform:rotateY(0)}to{transform:rotateY(360deg)}}';
    shade.append(style, gem, title, bar, left, skip);
    document.body.appendChild(shade);

    var start = performance.now(), done = false;
    function end(result) {
      if (done) return;
      done = true;
      shade.remove();
      _page_video_ended(result);
    }
    skip.addEventListener('click', function(event) {
      event.stopPropagation();
      end(1);
    });
    (function tick() {
      if (done) return;
      var t = Math.min(1, (performance.now() - start) / (seconds * 1000));
      fill.style.width = (100 * t) + '%';
      left.textContent = Math.ceil(seconds * (1 - t)) + ' s';
      if (t >= 1) end(0);
      else requestAnimationFrame(tick);
    })();
  },

  // A run's clip, made by a second build of the game in a Web Worker (twirlix-clip.js and its
  // .wasm, fetched the first time, cached by the service worker after). The worker gets the
  // record, the font and the shipped data from this page's files, and gives back the clip and
  // its still, written here beside each other; or what it said, written to the log.
  page_clip_start__deps: ['$EnginePage'],
  page_clip_start: function(recordPtr, width, height, clipPtr, logPtr, fontPtr) {
    var record = UTF8ToString(recordPtr), clip = UTF8ToString(clipPtr), log = UTF8ToString(logPtr);
    var font = UTF8ToString(fontPtr), name = EnginePage.name();
    var id = EnginePage.clipNext++;
    var job = EnginePage.clipJobs[id] = { state: 0, worker: null };
    var clips = Module[name + 'Clips'] = Module[name + 'Clips'] || [];
    var figures = { started: performance.now(), ended: 0, made: false, bytes: 0, frames: 0,
                    summary: '' };
    clips.push(figures);
    var ended = function(state, lines) {
      if (job.state !== 0) return;
      figures.ended = performance.now();
      figures.made = state === 1;
      if (state !== 1) {
        try {
          FS.writeFile(log, lines.join('\n') + '\n');
        } catch (e) {
          // The folder went with the scene: nobody asks any more.
        }
      }
      job.state = state;
      if (job.worker) job.worker.terminate();
      job.worker = null;
    };
    var files = [], transfer = [];
    var add = function(path) {
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        FS.readdir(path).forEach(function(entry) {
          if (entry !== '.' && entry !== '..') add(path + '/' + entry);
        });
      } else if (FS.isFile(stat.mode)) {
        var bytes = FS.readFile(path);
        files.push({ path: path, bytes: bytes });
        transfer.push(bytes.buffer);
      }
    };
    var bytes;
    try {
      bytes = FS.readFile(record);
      add('/app-data');
      add(font);
      var wasm = new URL(Module['locateFile']('twirlix-clip.wasm'), location.href).href;
      job.worker = new Worker(Module['locateFile']('twirlix-clip.js') + '?wasm=' +
                              encodeURIComponent(wasm));
    } catch (e) {
      console.warn(name + ': the clip\'s worker cannot start (' + e + ')');
      delete EnginePage.clipJobs[id];
      clips.pop();
      return 0;
    }
    job.worker.onmessage = function(event) {
      var answer = event.data || {};
      if (!answer.made) return ended(2, answer.lines || []);
      try {
        FS.writeFile(clip, answer.clip);
        FS.writeFile(clip + '.still', answer.still);
      } catch (e) {
        return ended(2, [name + ': the clip could not be kept (' + e + ')']);
      }
      figures.bytes = answer.clip.length;
      figures.frames = new DataView(answer.still.buffer, answer.still.byteOffset).getUint32(8, true);
      figures.summary = (answer.lines || []).filter(function(l) { return l[0] === '{'; }).pop() || '';
      ended(1, []);
    };
    // A worker that cannot load (offline before its files were ever fetched) or that stops.
    job.worker.onerror = function(event) {
      event.preventDefault();
      ended(2, [name + ': its worker stopped (' + (event.message || 'it could not be loaded') +
                ')']);
    };
    transfer.push(bytes.buffer);
    job.worker.postMessage({ record: bytes, width: width, height: height, files: files },
                           transfer);
    return id;
  },

  page_clip_poll__deps: ['$EnginePage'],
  page_clip_poll: function(id) {
    var job = EnginePage.clipJobs[id];
    if (!job) return 2;
    if (job.state !== 0) delete EnginePage.clipJobs[id];
    return job.state;
  },

  page_clip_stop__deps: ['$EnginePage'],
  page_clip_stop: function(id) {
    var job = EnginePage.clipJobs[id];
    if (!job) return;
    if (job.worker) job.worker.terminate();
    delete EnginePage.clipJobs[id];
  },

  page_notify__deps: ['$EnginePage'],
  page_notify: function(whatPtr) {
    var what = UTF8ToString(whatPtr), name = EnginePage.name();
    var marks = Module[name + 'Marks'] = Module[name + 'Marks'] || {};
    if (!(what in marks)) marks[what] = performance.now();
    window.dispatchEvent(new CustomEvent(name + ':' + what));
  },
});
