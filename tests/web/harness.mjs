// What the browser tests share: the built page served on this machine, headless Chromium with
// a phone's screen and touch, and questions to the running game (app/web_status.cpp) asked of
// any of its pages.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../../scripts/serve-web.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = join(root, 'build-web/page');

// A phone of today: 412 x 915 CSS pixels at a pixel ratio of 2.625, touch only.
export const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625,
                       isMobile: true, hasTouch: true };

export function findChromium() {
  if (process.env.TWIRLIX_CHROMIUM) return process.env.TWIRLIX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found on PATH (or set TWIRLIX_CHROMIUM)');
}

export function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    // Chromium's own sandbox stays on, except for root, for whom it cannot start.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// The page served with every response noted: { path, status, encoding, bytes } in order.
export async function servePage(options = {}) {
  assert.ok(existsSync(join(pageFolder, 'index.html')),
            'no browser build: run ./scripts/web.sh --build-only first');
  const responses = [];
  const { folder = pageFolder, ...rest } = options;
  const server = await serve(folder, { ...rest, onResponse: (r) => responses.push(r) });
  return { ...server, responses };
}

// Uncaught errors, console errors and failed requests of a page, as they come; when asked, the
// game's own warnings too (its diagnostics, "twirlix: ...").
export function watchProblems(page, { warnings = false } = {}) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    // The seed every visit names (on the game's stderr, a warning here) is no problem.
    const seedLine = message.text().startsWith('twirlix: random seed ');
    if (message.type() === 'error' ||
        (warnings && message.type() === 'warning' && message.text().startsWith('twirlix:') &&
         !seedLine))
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('requestfailed', (request) => {
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  return problems;
}

export const status = (page) =>
  page.evaluate(() => JSON.parse(UTF8ToString(Module._twirlix_status())));

// The notice across the top of the game's screen, "" while there is none.
export const notice = (page) => page.evaluate(() => UTF8ToString(Module._twirlix_notice()));

// Resolves with the status of the first animation frame at which `check(status)` holds.
export async function waitForStatus(page, check, what, timeout = 30000) {
  try {
    const handle = await page.waitForFunction(
      `(() => {
         if (typeof Module !== 'object' || !Module._twirlix_status) return null;
         let s;
         try {
           s = JSON.parse(UTF8ToString(Module._twirlix_status()));
         } catch (e) {
           if (e instanceof TypeError) return null;
           throw e;
         }
         return (${check})(s) ? s : null;
       })()`,
      null, { timeout, polling: 'raf' });
    return await handle.jsonValue();
  } catch (error) {
    const loading = await page.evaluate(
      () => document.getElementById('message')?.textContent).catch(() => null);
    throw new Error(`waiting for ${what}: ${error.message.split('\n')[0]}; ` +
                    `status ${JSON.stringify(await status(page).catch(() => null))}, ` +
                    `loading screen "${loading}"`);
  }
}

export const waitForMenu = (page) => waitForStatus(page, (s) => s.scene === 1, 'the menu');

// Every copy to IndexedDB asked for so far has landed (or failed).
export const savedDataSettled = (page) => page.evaluate(() => Module.twirlixSavedDataSettled());

// Hides or shows the tab as a switch to another app would (Chromium headless never hides it).
export function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The preference file as IndexedDB holds it (the data folder's store, see web_page.js).
export function storedPreferences(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/twirlix');
    // No database yet (or no longer): nothing stored, and none is made by looking.
    open.onupgradeneeded = () => open.transaction.abort();
    open.onerror = (event) => {
      if (open.error?.name !== 'AbortError') {
        reject(open.error);
        return;
      }
      event.preventDefault();
      resolve(null);
    };
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
        .get('/twirlix/preferences.json');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null);
      };
    };
  }));
}

export const progressOf = ({ highscore, crystals }) => ({ highscore, crystals });

// A finger's tap on the centre of the named object, once a tap there would reach it.
export async function tapButton(page, name) {
  await page.waitForFunction((n) => {
    const b = JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], [n]));
    return b && b.takesTaps;
  }, name, { timeout: 20000, polling: 'raf' });
  const b = await page.evaluate(
    (n) => JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], [n])), name);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap((b.x + b.width / 2) / ratio, (b.y + b.height / 2) / ratio);
}
