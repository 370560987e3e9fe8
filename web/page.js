// The page around the game: the loading bar while the files arrive, the address query handed to
// the game as options ("?autoplay&seed=3"), the pictures at the scale the screen shows, the
// files kept for offline play once the game has drawn, and a message when the game cannot
// start. The build writes it into index.html, after the build's file names and version
// (twirlixBuild), so that it runs without a round trip of its own.
var Module = (function () {
  'use strict';
  const build = window.twirlixBuild || { version: '', files: {}, sizes: {} };
  const served = (name) => build.files[name] || name;
  const loading = document.getElementById('loading');
  const bar = document.querySelector('#bar div');
  const message = document.getElementById('message');
  // Bytes received and expected, of the compiled game and of its data files.
  const progress = { wasm: [0, build.sizes['twirlix.wasm'] || 0], data: [0, 0] };
  const marks = {};
  let started = false;

  function mark(what) {
    if (!(what in marks)) marks[what] = performance.now();
    window.dispatchEvent(new CustomEvent('twirlix:' + what));
  }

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

  // A short note at the foot of the page that goes by itself.
  function note(text) {
    const box = document.createElement('div');
    box.textContent = text;
    box.setAttribute('role', 'status');
    box.className = 'note';
    document.body.appendChild(box);
    setTimeout(() => box.remove(), 3000);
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
  if (!software) {
    try {
      software = !document.createElement('canvas').getContext('webgl');
    } catch (e) {
      software = true;
    }
  }

  // The scale of the pictures for this screen, as the game works it out from its drawable
  // size (content::PictureScaleFor): only that scale's package is fetched. Without WebGL the
  // game draws one pixel per CSS pixel.
  const ratio = software ? 1 : window.devicePixelRatio || 1;
  const side = Math.floor(Math.min(window.innerWidth, window.innerHeight) * ratio);
  const pictures = side >= 1620 ? 2 : 1;

  // Every file is asked for at once, rather than each when the one before has run: the game's
  // script, its compiled code and both data files arrive side by side, a round trip apiece
  // saved on a phone's line. The data files' own loaders find them in the preload cache.
  const compiled = fetch(served('twirlix.wasm'));
  for (const name of ['twirlix.data', `pictures-${pictures}x.data`]) {
    const link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'fetch';
    link.crossOrigin = 'anonymous';
    link.href = served(name);
    document.head.appendChild(link);
  }

  // Once the game has drawn, every file it came from is in the browser's HTTP cache: they are
  // put into the offline cache from there (the hashed names never change, so a kept copy is
  // the right one; the others are asked about again, a 304), and only then the service worker
  // is registered, whose install finds them all in place. A first visit downloads nothing
  // twice, and plays offline from the time its menu is up.
  async function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.caches || !build.version) return;
    try {
      const cache = await caches.open('twirlix-' + build.version);
      const put = async (key, request) => {
        if (await cache.match(key)) return;
        const response = await fetch(request);
        if (!response.ok) throw new Error(key + ': HTTP ' + response.status);
        await cache.put(key, response);
      };
      const hashed = ['twirlix.js', 'twirlix.wasm', 'twirlix.data', `pictures-${pictures}x.js`,
                      `pictures-${pictures}x.data`].map(served);
      const own = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png',
                   'icon-maskable-512.png', 'icon-180.png'];
      await Promise.all([
        // The page as it came, under the name the worker answers every visit with.
        put('./', new Request(location.href, { cache: 'force-cache' })),
        ...hashed.map((name) => put('./' + name, new Request(name, { cache: 'force-cache' }))),
        ...own.map((name) => put('./' + name, new Request(name, { cache: 'no-cache' }))),
      ]);
      const registration = await navigator.serviceWorker.register('sw.js?pictures=' + pictures);
      const worker = registration.installing || registration.waiting || registration.active;
      if (worker && worker.state !== 'activated') {
        await new Promise((done) => {
          worker.addEventListener('statechange', () => {
            if (worker.state === 'activated' || worker.state === 'redundant') done();
          });
        });
      }
      mark('offline-ready');
    } catch (error) {
      console.warn('twirlix: the game will not be kept for offline play (' + error + ')');
    }
  }

  // A new build reaches the player at the next visit after the worker has fetched it; it says
  // so, quietly, once.
  function sayWhenUpdated() {
    try {
      const last = localStorage.getItem('twirlix-version');
      if (last && last !== build.version) {
        note('updated');
        mark('updated');
      }
      localStorage.setItem('twirlix-version', build.version);
    } catch (e) {
      // No localStorage: nothing to compare with.
    }
  }

  window.addEventListener('twirlix:first-frame', () => {
    started = true;
    loading.classList.add('done');
    sayWhenUpdated();
    keepForOffline();
  });
  window.addEventListener('error', (event) => {
    if (!started) fail('Twirlix could not start: ' + event.message);
  });

  return {
    canvas: document.getElementById('canvas'),
    arguments: args,
    twirlixPageMarks: marks,
    twirlixPictureScale: pictures,
    locateFile: (name) => served(name),
    // Without WebGL the game draws in its own rasteriser into a 2D canvas at one pixel per CSS
    // pixel: SDL's 2D canvas path does not scale to the pixel ratio, and a phone could not
    // draw all of its pixels in software anyway.
    preRun: [() => {
      if (software) {
        ENV.SDL_RENDER_DRIVER = 'software';
        ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';
      }
      ENV.TWIRLIX_PICTURE_SCALE = String(pictures);
    }],
    print: (text) => console.log(text),
    // The game's diagnostics (a missing sound device, a store it cannot use) are warnings.
    printErr: (text) => console.warn(text),
    // The data files' downloads report themselves as "Downloading data... (got/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    // Fetches the compiled game itself to show its progress, still compiling while it arrives.
    // The bar counts the bytes as they come out of the browser's decompression, against the
    // file's own size.
    instantiateWasm: (imports, ready) => {
      compiled
        .then((response) => {
          if (!response.ok) throw new Error('twirlix.wasm: HTTP ' + response.status);
          const body = response.body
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

// The pictures' package, then the game; fetched side by side, run in this order.
(function () {
  'use strict';
  for (const name of [`pictures-${Module.twirlixPictureScale}x.js`, 'twirlix.js']) {
    const script = document.createElement('script');
    script.src = Module.locateFile(name);
    script.async = false;
    script.addEventListener('error', () => {
      const loading = document.getElementById('loading');
      loading.classList.add('failed');
      document.getElementById('message').textContent = 'Twirlix could not start: ' + name +
        ' did not load';
    });
    document.body.appendChild(script);
  }
})();
