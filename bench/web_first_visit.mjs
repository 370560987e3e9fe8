// A phone's first visit to the game's page beside the same visit to a minimal SDL2 page (built
// with the same emscripten and SDL2, build-web/minimal), in one run, in headless Chromium on an
// emulated 412x915 phone: the bytes on the wire (headers included, the service worker's too)
// until the page is ready (the game: its menu drawn and its service worker active; the minimal
// page: its first frame), navigation to the first frame on this machine and over a phone line
// of 10 Mbit/s with 40 ms of latency (Chromium's DevTools network emulation), the game's first
// visit over 1.6 Mbit/s until it plays offline, and the size of the pages' files, raw and as
// gzip and brotli send them. Each visit starts from an empty profile; medians of RUNS visits.
//
//   ./scripts/web.sh --build-only && (cd tests/web && npm ci)
//   node bench/web_first_visit.mjs [runs] [FOLDER...]        (default 5 runs)
//
// Each FOLDER is a copy of build-web/page from another build: its visits take turns with the
// game's and the minimal page's, and its figures are printed beside theirs.
import { readdirSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { findChromium } from '../tests/web/harness.mjs';
import { HASHED_NAME, serve } from '../scripts/serve-web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2]) || 5;
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                hasTouch: true };
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const MB = (bytes) => (bytes / 1e6).toFixed(2);

const pages = {
  game: { folder: join(root, 'build-web/page'), query: '?seed=3',
          // The menu drawn and the worker active: the first visit is over.
          ready: () => window.Module?.twirlixMarks?.['scene-1'] !== undefined &&
                       window.Module?.twirlixPageMarks?.['offline-ready'] !== undefined,
          firstFrame: () => window.Module.twirlixMarks['first-frame'],
          menu: () => window.Module.twirlixMarks['scene-1'],
          offline: () => window.Module.twirlixPageMarks['offline-ready'] },
  minimal: { folder: join(root, 'build-web/minimal'), query: '',
             ready: () => window.minimalMarks?.['first-frame'] !== undefined,
             firstFrame: () => window.minimalMarks['first-frame'] },
};

// The files a first visit of a phone fetches, raw and as each encoding sends them: the game's
// page without the other scale's pictures (a phone's screen takes the 1x ones).
function sizes(folder, skip) {
  const total = { raw: 0, gzip: 0, br: 0 };
  for (const name of readdirSync(folder)) {
    if (/\.(br|gz)$/.test(name) || skip.test(name)) continue;
    const raw = statSync(join(folder, name)).size;
    const twin = (suffix) => {
      try {
        return statSync(join(folder, name + suffix)).size;
      } catch {
        return raw;
      }
    };
    total.raw += raw;
    total.gzip += twin('.gz');
    total.br += twin('.br');
  }
  return total;
}

async function visit(browser, which, network) {
  const p = pages[which];
  const server = await serve(p.folder);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    if (network) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: network.latencyMs,
        downloadThroughput: network.bitsPerSecond / 8, uploadThroughput: network.bitsPerSecond / 8,
      });
    }
    await page.goto(server.url + p.query);
    await page.waitForFunction(p.ready, null, { timeout: 300000, polling: 50 });
    const result = { bytes: server.bytesSent(), firstFrame: await page.evaluate(p.firstFrame) };
    if (p.menu) result.menu = await page.evaluate(p.menu);
    if (p.offline) result.offline = await page.evaluate(p.offline);
    return result;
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
const phoneLine = { bitsPerSecond: 10e6, latencyMs: 40 };
const slowLine = { bitsPerSecond: 1.6e6, latencyMs: 150 };
const others = process.argv.slice(3).map((folder) => resolve(folder));
others.forEach((folder) => { pages[folder] = { ...pages.game, folder }; });
const figures = { game: {}, minimal: {} };
others.forEach((folder) => { figures[folder] = {}; });
try {
  for (const [name, network] of [['local', null], ['phone', phoneLine]]) {
    for (const which of Object.keys(figures)) figures[which][name] = [];
    // Taken in turn, so that the machine's load falls on all alike.
    for (let i = 0; i < runs; ++i) {
      for (const which of ['game', 'minimal', ...others])
        figures[which][name].push(await visit(browser, which, network));
    }
  }
  figures.game.slow = [await visit(browser, 'game', slowLine)];
} finally {
  await browser.close();
}

const pick = (list, key) => median(list.map((r) => r[key]));
const row = (what, game, minimal, unit, digits = 0) => {
  const ratio = minimal ? `${(game / minimal).toFixed(2)}x` : '-';
  console.log(`| ${what} | ${game.toFixed(digits)} ${unit} | ${minimal ? minimal.toFixed(digits) + ' ' + unit : '-'} | ${ratio} |`);
};
const gameFiles = sizes(pages.game.folder, /^pictures-2x\./);
const minimalFiles = sizes(pages.minimal.folder, /^$/);
console.log(`${runs} first visits of each page on an emulated 412x915 phone (medians)`);
console.log('| figure | game | minimal SDL2 page | ratio |');
console.log('|---|---|---|---|');
row('bytes on the wire until ready (game: menu drawn, worker active), MB',
    pick(figures.game.local, 'bytes') / 1e6, pick(figures.minimal.local, 'bytes') / 1e6, 'MB', 3);
for (const encoding of ['raw', 'gzip', 'br']) {
  row(`the page's own files (a phone's), ${encoding}`, gameFiles[encoding] / 1e6,
      minimalFiles[encoding] / 1e6, 'MB', 3);
}
row('navigation to first frame, localhost', pick(figures.game.local, 'firstFrame'),
    pick(figures.minimal.local, 'firstFrame'), 'ms');
row('navigation to first frame, 10 Mbit/s and 40 ms', pick(figures.game.phone, 'firstFrame'),
    pick(figures.minimal.phone, 'firstFrame'), 'ms');
row('bytes on the wire over 10 Mbit/s until ready', pick(figures.game.phone, 'bytes') / 1e6,
    pick(figures.minimal.phone, 'bytes') / 1e6, 'MB', 3);
const slow = figures.game.slow[0];
console.log(`| first visit over 1.6 Mbit/s and 150 ms: first frame / menu / playable offline | ` +
            `${(slow.firstFrame / 1000).toFixed(1)} / ${(slow.menu / 1000).toFixed(1)} / ` +
            `${(slow.offline / 1000).toFixed(1)} s | - | - |`);
console.log(`(game: menu ${pick(figures.game.local, 'menu').toFixed(0)} ms and offline-ready ` +
            `${pick(figures.game.local, 'offline').toFixed(0)} ms after navigation on localhost; ` +
            `hashed names ${HASHED_NAME})`);
for (const folder of others) {
  const files = sizes(folder, /^pictures-2x\./);
  console.log(`${folder}: bytes on the wire until ready ${MB(pick(figures[folder].local, 'bytes'))} MB; ` +
              `files ${MB(files.raw)} / ${MB(files.gzip)} / ${MB(files.br)} MB; first frame ` +
              `${pick(figures[folder].local, 'firstFrame').toFixed(0)} ms on localhost ` +
              `(${(pick(figures[folder].local, 'firstFrame') / pick(figures.minimal.local, 'firstFrame')).toFixed(2)}x), ` +
              `${pick(figures[folder].phone, 'firstFrame').toFixed(0)} ms over 10 Mbit/s ` +
              `(${(pick(figures[folder].phone, 'firstFrame') / pick(figures.minimal.phone, 'firstFrame')).toFixed(2)}x)`);
}
