// What the game's slow frames hold: the page played as bench/web_frames.mjs plays it (WebGL on
// an emulated 412x915 phone under 4x CPU throttling, the built-in player from seed 3) with V8's
// sampling profiler on. For the frames whose work passes a limit it prints the functions the
// samples were in (the game's own by name when the build keeps them, see below), beside the
// frames under the limit, and the slowest frames one by one. With --trace it records Chromium's
// trace as well (the timeline, the garbage collector, the GPU command buffer) and sums the main
// thread's slices inside the slow frames and the others.
//
//   node bench/web_trace.mjs [--trace FILE] [frames] [limit-ms] [folder]
//     defaults 1800 frames, 8 ms, build-web/page; FILE gets the raw trace (the Performance panel
//     and chrome://tracing open it)
//
// The game's functions are named when its wasm keeps their names: configure build-web with
// -DTWIRLIX_WEB_FUNCTION_NAMES=ON and build again (a bigger file; the page is otherwise the same).
// Throttled, a frame's time is mostly "(program)": the throttle suspends the page's thread, and
// the profiler sees those pauses there, in every frame alike.
import { writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { findChromium } from '../tests/web/harness.mjs';
import { serve } from '../scripts/serve-web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
let traceFile = null;
if (args[0] === '--trace') {
  traceFile = args[1];
  args.splice(0, 2);
}
const frames = Number(args[0]) || 1800;
const limit = Number(args[1]) || 8;
const folder = resolve(root, args[2] || 'build-web/page');
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                hasTouch: true };
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline',
                    'disabled-by-default-devtools.timeline.frame', 'blink.user_timing', 'v8',
                    'v8.execute', 'disabled-by-default-v8.gc', 'gpu', 'toplevel', 'cc', 'blink'];

// Every animation-frame callback's start and end, and a measure named "frame" in the trace.
function markFrames() {
  window.benchFrames = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    try {
      callback(now);
    } finally {
      const end = performance.now();
      window.benchFrames.push([start, end]);
      performance.measure('frame', { start, end });
    }
  });
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const server = await serve(folder);
let profile, frameTimes, trace;
try {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.addInitScript(markFrames);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  if (traceFile) await browser.startTracing(page, { categories: CATEGORIES });
  await page.goto(`${server.url}?autoplay&autoplay-again&autoplay-miss=25&seed=3` +
                  `&fixed-delta=0.0166667&frames=${frames}`);
  await page.waitForFunction(() => window.Module?.twirlixMarks && 'done' in window.Module.twirlixMarks,
                             null, { timeout: frames * 200 + 60000, polling: 500 });
  if (traceFile) trace = JSON.parse((await browser.stopTracing()).toString());
  ({ profile } = await cdp.send('Profiler.stop'));
  frameTimes = (await page.evaluate(() => window.benchFrames)).map(([a, b]) => [a * 1000, b * 1000]);
  await context.close();
} finally {
  await server.close();
  await browser.close();
}

const isSlow = (i) => (frameTimes[i][1] - frameTimes[i][0]) / 1000 > limit;
const steady = frameTimes.map((_, i) => i).slice(1);
const slowCount = steady.filter(isSlow).length;
console.log(`${steady.length} frames after the first; ${slowCount} over ${limit} ms`);

// The samples, on the profiler's clock (microseconds), each with its stack's functions.
const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
const parents = new Map();
for (const n of profile.nodes) for (const c of n.children ?? []) parents.set(c, n.id);
const nameOf = (id) => {
  const f = nodes.get(id).callFrame;
  return f.functionName || `(${f.url.split('/').pop() || 'page'}:${f.lineNumber})`;
};
let clock = profile.startTime;
const samples = profile.samples.map((id, i) => [(clock += profile.timeDeltas[i]), id]);
// The page's clock starts at its navigation, the profiler's earlier and elsewhere: the offset is
// the one that puts the most samples inside the frames (a coarse search, then a fine one).
function inside(offset) {
  let count = 0, j = 0;
  for (const [t] of samples) {
    const at = t - offset;
    while (j < frameTimes.length && frameTimes[j][1] < at) ++j;
    if (j < frameTimes.length && frameTimes[j][0] <= at) ++count;
  }
  return count;
}
let offset = samples[0][0] - frameTimes[0][0], best = -1;
for (const [span, step] of [[30e6, 5000], [10000, 100]]) {
  const around = offset;
  for (let d = -span; d <= span; d += step) {
    const n = inside(around + d);
    if (n > best) [best, offset] = [n, around + d];
  }
}
// Which frame each sample fell in, or -1.
const frameOf = [];
for (let s = 0, j = 0; s < samples.length; ++s) {
  const at = samples[s][0] - offset;
  while (j < frameTimes.length && frameTimes[j][1] < at) ++j;
  frameOf.push(j < frameTimes.length && frameTimes[j][0] <= at ? j : -1);
}

function tally(keep) {
  const counts = new Map();
  let total = 0;
  samples.forEach(([, id], s) => {
    if (frameOf[s] < 1 || !keep(frameOf[s])) return;
    ++total;
    const seen = new Set();
    for (let n = id; n !== undefined; n = parents.get(n)) {
      const name = nameOf(n);
      if (seen.has(name)) continue;
      seen.add(name);
      counts.set(name, (counts.get(name) ?? 0) + 1);
    }
  });
  return { total, counts };
}
// The frames of the page's own loop, which every sample in a frame is under.
const LOOP = /^\(root\)$|^\(.*:\d+\)$|Browser_mainLoop|runIter|js-to-wasm|callUserCallback|Frame\(\)$|__value_func|__func</;
const share = (n, total) => `${((100 * n) / Math.max(1, total)).toFixed(1)} %`;
const slow = tally(isSlow);
const other = tally((i) => !isSlow(i));
console.log(`| function (with what it calls) | share of the slow frames' samples (${slow.total}) | ` +
            `share of the others' (${other.total}) |`);
console.log('|---|---|---|');
for (const [name, n] of [...slow.counts].filter(([name]) => !LOOP.test(name))
       .sort((a, b) => b[1] - a[1]).slice(0, 40)) {
  console.log(`| ${name.slice(0, 110)} | ${share(n, slow.total)} | ` +
              `${share(other.counts.get(name) ?? 0, other.total)} |`);
}
console.log('the slowest frames: number, ms, the functions most of their samples were in');
for (const i of steady.filter(isSlow)
       .sort((a, b) => (frameTimes[b][1] - frameTimes[b][0]) - (frameTimes[a][1] - frameTimes[a][0]))
       .slice(0, 12)) {
  const { total, counts } = tally((f) => f === i);
  const top = [...counts].filter(([name]) => !LOOP.test(name)).sort((a, b) => b[1] - a[1])
    .slice(0, 6).map(([name, n]) => `${name.slice(0, 60)} ${share(n, total)}`);
  console.log(`  ${i}: ${((frameTimes[i][1] - frameTimes[i][0]) / 1000).toFixed(1)} ms, ` +
              `${total} samples: ${top.join(' | ')}`);
}

if (trace) {
  writeFileSync(traceFile, JSON.stringify(trace));
  const events = trace.traceEvents ?? trace;
  // The frames' measures are async pairs on the page's main thread.
  const opened = new Map();
  const windows = [];
  let thread = null;
  for (const e of events) {
    if (e.name !== 'frame' || !String(e.cat).includes('user_timing')) continue;
    const key = e.id2?.local ?? e.id;
    if (e.ph === 'b') {
      opened.set(key, e.ts);
      thread = [e.pid, e.tid];
    } else if (e.ph === 'e' && opened.has(key)) {
      windows.push([opened.get(key), e.ts]);
      opened.delete(key);
    }
  }
  windows.sort((a, b) => a[0] - b[0]);
  // The main thread's slices, each with the time that is its own (without its children).
  const slices = events.filter((e) => thread && e.pid === thread[0] && e.tid === thread[1] &&
                                      e.ph === 'X' && e.dur !== undefined)
    .map((e) => ({ name: e.name, start: e.ts, end: e.ts + e.dur, children: 0 }))
    .sort((a, b) => a.start - b.start || b.end - a.end);
  const open = [];
  for (const s of slices) {
    while (open.length && open.at(-1).end <= s.start) open.pop();
    if (open.length) open.at(-1).children += Math.min(s.end, open.at(-1).end) - s.start;
    open.push(s);
  }
  const sums = (list) => {
    const total = new Map();
    let i = 0;
    for (const s of slices) {
      while (i < list.length && list[i][1] <= s.start) ++i;
      if (i >= list.length) break;
      if (s.start < list[i][0] || s.end > list[i][1] + 1) continue;
      total.set(s.name, (total.get(s.name) ?? 0) + (s.end - s.start - s.children) / 1000);
    }
    return total;
  };
  const later = windows.slice(1);
  const slowWindows = later.filter(([a, b]) => (b - a) / 1000 > limit);
  const fastWindows = later.filter(([a, b]) => (b - a) / 1000 <= limit);
  const [slowSums, fastSums] = [sums(slowWindows), sums(fastWindows)];
  console.log(`trace: ${traceFile}; the main thread's slices inside the frames`);
  console.log('| slice | own ms per slow frame | own ms per other frame |');
  console.log('|---|---|---|');
  for (const name of [...slowSums.keys()].sort((a, b) => slowSums.get(b) - slowSums.get(a)).slice(0, 20)) {
    console.log(`| ${name} | ${(slowSums.get(name) / Math.max(1, slowWindows.length)).toFixed(2)} | ` +
                `${((fastSums.get(name) ?? 0) / Math.max(1, fastWindows.length)).toFixed(3)} |`);
  }
}
