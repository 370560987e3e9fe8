// SHARE CLIP in the browser beside the desktop's, in one run: in headless Chromium on a 412x915
// phone at 1x, a run played by the built-in player to its game over, then SHARE CLIP; measured
// are the time from the press to the share panel (the clip made by the page's clip worker and
// its still shown), and the main thread's work per animation frame before the press and while
// the worker makes the clip. The yardstick of the time is the desktop's helper process drawing
// the same record at the same size (build/twirlix --clip OUT --replay LastRun --size 412x915),
// timed whole; that of the frames is the same page's frames before the press.
//
//   ./scripts/build.sh && ./scripts/web.sh --build-only && (cd tests/web && npm ci)
//   node bench/web_clip.mjs [runs]        (default 3)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { findChromium } from '../tests/web/harness.mjs';
import { serve } from '../scripts/serve-web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2]) || 3;
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 1, isMobile: true,
                hasTouch: true };
const QUERY = '?seed=7&fixed-delta=0.0166667&autoplay&autoplay-miss=12';

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
}
const stats = (work) => ({ frames: work.length, p50: quantile(work, 0.5), p95: quantile(work, 0.95),
                           worst: Math.max(...work) });

// Times every animation-frame callback of the page, with the time it started.
function timeFrames() {
  window.benchWork = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    try {
      callback(now);
    } finally {
      window.benchWork.push([start, performance.now() - start]);
    }
  });
}

const buttonTakesTaps = (page, name) => page.waitForFunction((n) => {
  const b = JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], [n]));
  return b && b.takesTaps ? b : null;
}, name, { timeout: 180000, polling: 'raf' });

async function tap(page, name) {
  const b = await (await buttonTakesTaps(page, name)).jsonValue();
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
}

async function pageRun(browser, server) {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.addInitScript(timeFrames);
    await page.goto(server.url + QUERY);
    await page.waitForFunction(() => {
      try {
        return JSON.parse(UTF8ToString(Module._twirlix_status())).gameState === 1;
      } catch {
        return false;
      }
    }, null, { timeout: 180000, polling: 100 });
    await page.waitForFunction(() => Module.twirlixPageMarks?.['offline-ready'], null,
                               { timeout: 60000 });
    // A second of the card's frames, then the press.
    const from = await page.evaluate(() => window.benchWork.length);
    await page.waitForFunction((n) => window.benchWork.length >= n + 60, from);
    const pressed = await page.evaluate(() => performance.now());
    await tap(page, 'share clip');
    await buttonTakesTaps(page, 'SaveButton');
    const shown = await page.evaluate(() => performance.now());
    const clip = await page.evaluate(() => Module.twirlixClips.at(-1));
    const work = await page.evaluate(() => window.benchWork);
    const record = await page.evaluate(() => Array.from(FS.readFile('/twirlix/LastRun')));
    return {
      toPanelMs: shown - pressed, workerMs: clip.ended - clip.started, bytes: clip.bytes,
      frames: clip.frames,
      before: stats(work.filter(([t]) => t < pressed).slice(-60).map(([, ms]) => ms)),
      making: stats(work.filter(([t]) => t > pressed && t < clip.ended).map(([, ms]) => ms)),
      record: Uint8Array.from(record),
    };
  } finally {
    await context.close();
  }
}

function desktopRun(record) {
  const dir = mkdtempSync(join(tmpdir(), 'twirlix-clip-bench-'));
  try {
    writeFileSync(join(dir, 'LastRun.json'), record);
    const start = process.hrtime.bigint();
    const child = spawnSync(join(root, 'build/twirlix'),
                            ['--clip', join(dir, 'clip.webp'), '--replay', join(dir, 'LastRun.json'),
                             '--size', '412x915'], { encoding: 'utf8' });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (child.status !== 0) throw new Error(`the desktop clip failed: ${child.stderr}`);
    const summary = JSON.parse(child.stdout.trim().split('\n').pop());
    return { ms, bytes: summary.clip.bytes, frames: summary.clip.frames };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const server = await serve(join(root, 'build-web/page'));
const rows = [];
try {
  for (let i = 0; i < runs; ++i) {
    const web = await pageRun(browser, server);
    rows.push({ web, desktop: desktopRun(web.record) });
  }
} finally {
  await server.close();
  await browser.close();
}

const f = (ms) => ms.toFixed(1);
console.log('| run | press to panel (page) | worker alone | desktop helper, same record | ratio | ' +
            'clip bytes page / desktop | frame work p50 / p95 / worst before | while making |');
console.log('|---|---|---|---|---|---|---|---|');
rows.forEach(({ web, desktop }, i) => {
  console.log(`| ${i + 1} | ${f(web.toPanelMs)} ms | ${f(web.workerMs)} ms | ${f(desktop.ms)} ms | ` +
              `${(web.toPanelMs / desktop.ms).toFixed(2)}x | ${web.bytes} / ${desktop.bytes} | ` +
              `${f(web.before.p50)} / ${f(web.before.p95)} / ${f(web.before.worst)} ms | ` +
              `${f(web.making.p50)} / ${f(web.making.p95)} / ${f(web.making.worst)} ms ` +
              `(${web.making.frames} frames) |`);
});
