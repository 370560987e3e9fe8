// The page around the game: the loading bar while the files arrive, the address query handed to
// the game as options ("?autoplay&seed=3"), the service worker that keeps the game for offline
// play, and a message when the game cannot start.
var Module = (function () {
  'use strict';
  const loading = document.getElementById('loading');
  const bar = document.querySelector('#bar div');
  const message = document.getElementById('message');
  // Bytes received and expected, of the compiled game and of its data file.
  const progress = { wasm: [0, 0], data: [0, 0] };
  let started = false;

  function showProgress() {
    const got = progress.wasm[0] + progress.data[0];
    const total = progress.wasm[1] + progress.data[1];
    if (total > 0) bar.style.width = Math.min(100, (100 * got) / total) + '%';
  }

  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    message.textContent = text;
  }

  // A stream that counts what passes through it.
  function counted(body, onBytes) {
    const reader = body.getReader();
    return new ReadableStream({
      pull(controller) {
        return reader.read().then(({ done, value }) => {
          if (done) {
            controller.close();
            return;
          }
          onBytes(value.length);
          controller.enqueue(value);
        });
      },
    });
  }

  // "?software" draws without WebGL, in the game's own rasteriser as its headless runs do;
  // every other key is an option of the game.
  const args = [];
  let software = false;
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (key === 'software') {
      software = true;
      continue;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  }

  window.addEventListener('twirlix:first-frame', () => {
    started = true;
    loading.classList.add('done');
  });
  window.addEventListener('error', (event) => {
    if (!started) fail('Twirlix could not start: ' + event.message);
  });

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((error) => {
        console.warn('twirlix: the game will not be kept for offline play (' + error + ')');
      });
    });
  }

  return {
    canvas: document.getElementById('canvas'),
    arguments: args,
    // Without WebGL the game draws in its own rasteriser into a 2D canvas at one pixel per CSS
    // pixel: SDL's 2D canvas path does not scale to the pixel ratio, and a phone could not
    // draw all of its pixels in software anyway.
    preRun: [() => {
      let webgl = false;
      try {
        webgl = !!document.createElement('canvas').getContext('webgl');
      } catch (e) {
        // no WebGL
      }
      if (software || !webgl) {
        ENV.SDL_RENDER_DRIVER = 'software';
        ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';
      }
    }],
    print: (text) => console.log(text),
    // The game's diagnostics (a missing sound device, a store it cannot use) are warnings.
    printErr: (text) => console.warn(text),
    // The data file's download reports itself as "Downloading data... (got/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    // Fetches the compiled game itself to show its progress, still compiling while it arrives.
    instantiateWasm: (imports, ready) => {
      fetch('twirlix.wasm')
        .then((response) => {
          if (!response.ok) throw new Error('twirlix.wasm: HTTP ' + response.status);
          const total = Number(response.headers.get('Content-Length')) || 0;
          progress.wasm = [0, total];
          const body = response.body && total > 0
            ? counted(response.body, (n) => { progress.wasm[0] += n; showProgress(); })
            : response.body;
          const wasm = new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
          return WebAssembly.instantiateStreaming(wasm, imports);
        })
        .then((result) => ready(result.instance, result.module))
        .catch((error) => fail('Twirlix could not start: ' + error.message));
      return {};
    },
    onAbort: (what) => fail('Twirlix stopped: ' + what),
  };
})();
