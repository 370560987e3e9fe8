// The main thread's work per animation frame of the game's page beside the minimal SDL2 page
// (build-web/minimal, same emscripten and SDL2), in one run, in headless Chromium on an
// emulated 412x915 phone: with WebGL at the screen's pixel ratio under DevTools' 4x CPU
// throttling (a mid-range phone), and the game's software fallback (its own rasteriser, one
// pixel per CSS pixel) at 1x, with the interval between its animation frames. The work of a
// frame is the time spent in the page's animation-frame callbacks, timed in the page itself;
// the GPU process's drawing is not in it. The game plays its built-in player from the same
// seed at 1/60 s of game time per frame, from start-up through the menu into runs.
//
//   ./scripts/web.sh --build-only && (cd tests/web && npm ci)
//   node bench/web_frames.mjs [frames] [FOLDER...]   (default 1800 frames, half a minute)
//
// Each FOLDER is a copy of build-web/page from another build (default: build-web/page alone):
// their WebGL runs take turns with the minimal page's in the one browser, so that two builds
// are compared under the same load of the machine.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { findChromium } from '../tests/web/harness.mjs';
import { serve } from '../scripts/serve-web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const frames = Number(process.argv[2]) || 1800;
const folders = process.argv.slice(3).map((f) => resolve(f));
if (folders.length === 0) folders.push(join(root, 'build-web/page'));
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                hasTouch: true };

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
}

// Times every animation-frame callback of the page, and the intervals between frames.
function timeFrames() {
  window.benchWork = [];
  window.benchIntervals = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    try {
      callback(now);
    } finally {
      window.benchWork.push(performance.now() - start);
    }
  });
  let last = 0;
  const tick = (now) => {
    if (last) window.benchIntervals.push(now - last);
    last = now;
    request(tick);
  };
  request(tick);
}

async function run(browser, which, query, throttle, gameFolder = folders[0]) {
  const folder = which === 'game' ? gameFolder : join(root, 'build-web/minimal');
  const server = await serve(folder);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.addInitScript(timeFrames);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(server.url + query);
    // The game stops its loop after its frames; the minimal page runs on and is counted.
    await page.waitForFunction(
      which === 'game'
        ? () => window.Module?.twirlixMarks && 'done' in window.Module.twirlixMarks
        : (n) => window.benchWork.length >= n,
      frames, { timeout: frames * 200 + 60000, polling: 500 });
    const work = await page.evaluate(() => window.benchWork);
    const intervals = await page.evaluate(() => window.benchIntervals);
    // The first frame (the game's start: its scene built, the first pictures read) apart.
    const steady = work.slice(1, frames);
    return { frames: steady.length, first: work[0], p50: quantile(steady, 0.5),
             p95: quantile(steady, 0.95), worst: Math.max(...steady),
             over: steady.filter((ms) => ms > 1000 / 60).length,
             interval: quantile(intervals.slice(1, frames), 0.5),
             intervalP95: quantile(intervals.slice(1, frames), 0.95) };
  } finally {
    await context.close();
    await server.close();
  }
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const game = `?autoplay&autoplay-again&autoplay-miss=25&seed=3&fixed-delta=0.0166667&frames=${frames}`;
const results = {};
const others = [];
try {
  results.webgl = await run(browser, 'game', game, 4);
  results.minimalWebgl = await run(browser, 'minimal', '', 4);
  for (const folder of folders.slice(1)) {
    others.push([folder, await run(browser, 'game', game, 4, folder)]);
    others.push(['the minimal page again', await run(browser, 'minimal', '', 4)]);
  }
  results.software = await run(browser, 'game', game + '&software', 1);
  results.minimalSoftware = await run(browser, 'minimal', '', 1);
} finally {
  await browser.close();
}

const f = (ms) => ms.toFixed(2);
console.log(`${frames} frames per run, 412x915 phone; work per frame in ms (first frame apart)`);
console.log('| run | p50 | p95 | worst | frames over 16.7 ms | first frame | frame interval p50 / p95 |');
console.log('|---|---|---|---|---|---|---|');
for (const [name, r] of [['game, WebGL, 4x CPU throttling', results.webgl],
                         ['minimal SDL2 page, WebGL, 4x CPU throttling', results.minimalWebgl],
                         ...others.map(([folder, r]) => [`${folder}, WebGL, 4x`, r]),
                         ['game, software fallback, 1x', results.software],
                         ['minimal SDL2 page, WebGL, 1x', results.minimalSoftware]]) {
  console.log(`| ${name} | ${f(r.p50)} | ${f(r.p95)} | ${f(r.worst)} | ${r.over} of ${r.frames} | ` +
              `${f(r.first)} | ${f(r.interval)} / ${f(r.intervalP95)} |`);
}
console.log(`p95 ratio, WebGL at 4x: ${(results.webgl.p95 / results.minimalWebgl.p95).toFixed(2)}x`);
