// The clip worker's side of the page (linked before the compiled game with --pre-js): it
// waits for the page's one message (the run's record, the clip's size, the font and the shipped
// data), lays them into its own file system, runs the game's clip mode (clip_worker_main.cpp)
// and posts back the clip and its still, or the lines the game said.
Module['noInitialRun'] = true;
// The page names the compiled game's hashed file in the worker's address.
var clipWasm = new URL(self.location.href).searchParams.get('wasm');
Module['locateFile'] = function(name, prefix) {
  return /\.wasm$/.test(name) && clipWasm ? clipWasm : prefix + name;
};
var clipLines = [];
Module['print'] = function(text) { clipLines.push(text); };
Module['printErr'] = function(text) { clipLines.push(text); };
var clipReady = new Promise(function(resolve) { Module['onRuntimeInitialized'] = resolve; });
// A compiled game that cannot be fetched or started stops the runtime in a promise, which no
// error event tells the page of: it is said here instead.
var clipAnswered = false;
Module['onAbort'] = function(what) {
  if (clipAnswered) return;
  clipAnswered = true;
  postMessage({ made: false, lines: clipLines.concat(['twirlix: the clip\'s worker stopped (' + what + ')']) });
};

self.onmessage = function(event) {
  var job = event.data;
  clipReady.then(function() {
    var folder = '/clip', clip = folder + '/clip.webp', record = folder + '/LastRun.json';
    var status = 1;
    try {
      job.files.forEach(function(file) {
        FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')) || '/');
        FS.writeFile(file.path, file.bytes);
      });
      FS.mkdirTree(folder);
      FS.writeFile(record, job.record);
      status = Module['callMain'](['--clip', clip, '--replay', record, '--size',
                                   job.width + 'x' + job.height]);
    } catch (e) {
      // The runtime's exit is thrown as its status.
      if (e && typeof e.status === 'number') status = e.status;
      else clipLines.push('twirlix: the clip stopped (' + e + ')');
    }
    if (clipAnswered) return;
    clipAnswered = true;
    if (status !== 0) {
      postMessage({ made: false, lines: clipLines });
      return;
    }
    var bytes = FS.readFile(clip), still = FS.readFile(clip + '.still');
    postMessage({ made: true, clip: bytes, still: still, lines: clipLines },
                [bytes.buffer, still.buffer]);
  });
};
