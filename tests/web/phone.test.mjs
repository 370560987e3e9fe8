// The browser build played on an emulated phone in headless Chromium: the page loads to the
// menu, a finger taps Play and pins the ball through a few swings until a miss ends the run,
// the progress comes back from IndexedDB after a reload, and the game starts again offline.
// Screenshots of the menu, the game and the game over go to TWIRLIX_WEB_SHOTS (default
// build-web/shots).
//
//   node --test tests/web        (after ./scripts/web.sh --build-only)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../../scripts/serve-web.mjs';
import { waitForStatus as waitForStatusOf } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const pageFolder = join(root, 'build-web/page');
const shots = resolve(process.env.TWIRLIX_WEB_SHOTS || join(root, 'build-web/shots'));

// A phone of today: 412 x 915 CSS pixels at a pixel ratio of 2.625, touch only.
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                hasTouch: true };
// Game time steps 1/60 s per animation frame and the route is drawn from a fixed seed, so a
// run does the same whatever the machine's load.
const QUERY = '?seed=7&fixed-delta=0.0166667';

function findChromium() {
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

let server, browser, context, page;
const problems = [];  // uncaught errors, console errors and failed requests, as they come

before(async () => {
  assert.ok(existsSync(join(pageFolder, 'index.html')),
            'no browser build: run ./scripts/web.sh --build-only first');
  mkdirSync(shots, { recursive: true });
  server = await serve(pageFolder);
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Chromium's own sandbox stays on, except for root, for whom it cannot start.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  context = await browser.newContext(PHONE);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  page = await context.newPage();
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('requestfailed', (request) => {
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// What the game tells the page (see app/web_status.cpp).
const status = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._twirlix_status())));
const button = (name) =>
  page.evaluate((n) => JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], [n])), name);

// Resolves with the status of the first animation frame at which `check(status)` holds.
const waitForStatus = (check, what, timeout = 20000) =>
  waitForStatusOf(page, check, what, timeout);

// Opens or reloads the page and waits for the menu; returns milliseconds from navigation to
// the first frame and to the menu, as the page noted them.
async function openToMenu(navigate) {
  await navigate();
  await waitForStatus((s) => s.scene === 1, 'the menu');
  return page.evaluate(() => ({ firstFrame: Module.twirlixMarks['first-frame'],
                                menu: Module.twirlixMarks['scene-1'] }));
}

// A finger's tap at a point given in drawable pixels.
async function tapAtPixels(x, y) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap(x / ratio, y / ratio);
}

// Waits until a tap at the centre of the named object would reach it.
function waitForButton(name) {
  return page.waitForFunction((n) => {
    const b = JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], [n]));
    return b && b.takesTaps;
  }, name, { timeout: 10000, polling: 'raf' });
}

async function tapButton(name) {
  await waitForButton(name);
  const b = await button(name);
  await tapAtPixels(b.x + b.width / 2, b.y + b.height / 2);
}

// Waits until `check(status)` holds and at once taps the game's full-screen tap area (which
// takes taps once the scene has faded in). Returns the status the tap was made on, how many
// frames had run when the touch reached the page, and the status once the next frame has run.
async function tapTheRouteWhen(check, what) {
  const area = await button('tap area');
  const ratio = await page.evaluate(() => {
    window.twirlixTapFrame = null;
    document.getElementById('canvas').addEventListener('touchstart', () => {
      window.twirlixTapFrame = JSON.parse(UTF8ToString(Module._twirlix_status())).frame;
    }, { once: true, passive: true, capture: true });
    return window.devicePixelRatio;
  });
  const before = await waitForStatus(check, what);
  await page.touchscreen.tap((area.x + area.width / 2) / ratio, (area.y + area.height / 2) / ratio);
  const tapFrame = await page.evaluate(() => window.twirlixTapFrame);
  assert.notEqual(tapFrame, null, 'the touch never reached the canvas');
  const after = await waitForStatus(`(s) => s.frame > ${tapFrame}`, 'the frame after the tap');
  return { before, tapFrame, after };
}

async function progressNow() {
  const { highscore, crystals } = await status();
  return { highscore, crystals };
}

// The preference file as IndexedDB holds it (the data folder's store, see web_page.js).
function storedPreferences() {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/twirlix');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')
        .get('/twirlix/preferences.json');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        open.result.close();
        resolve(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null);
      };
    };
  }));
}

// Hides the tab as a switch to another app would (Chromium headless never hides its page).
function setHidden(hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

function assertNoProblems() {
  assert.deepEqual(problems, [], 'the page reported errors');
}

test('a phone plays the game, keeps its progress and starts offline', async (t) => {
  let saved;
  // Each step goes on from where the one before left the page.
  let failed = false;
  const step = (name, body) => t.test(name, async (s) => {
    if (failed) {
      s.skip('an earlier step failed');
      return;
    }
    try {
      await body(s);
    } catch (error) {
      failed = true;
      throw error;
    }
  });

  await step('the menu shows within 3 seconds, at the screen\'s pixel ratio', async (st) => {
    const marks = await openToMenu(() => page.goto(server.url + QUERY));
    st.diagnostic(`navigation to first frame ${marks.firstFrame.toFixed(0)} ms, to menu ` +
                 `${marks.menu.toFixed(0)} ms`);
    assert.ok(marks.menu < 3000, `the menu came ${marks.menu} ms after navigation`);
    const s = await status();
    assert.deepEqual([s.width, s.height], [Math.floor(412 * 2.625), Math.floor(915 * 2.625)]);
    const fresh = await progressNow();
    assert.deepEqual(fresh, { highscore: 0, crystals: 0 }, 'a first visit starts afresh');
    await waitForButton('PlayButton');
    await page.screenshot({ path: join(shots, 'menu.png') });
    assertNoProblems();
  });

  await step('a touch on Play starts the game and the sound', async () => {
    await tapButton('PlayButton');
    await waitForStatus((s) => s.scene === 2 && s.pinnedBall >= 0, 'the game with its rod');
    const sound = await page.evaluate(() =>
      Object.values(AL.contexts).map((c) => c.audioCtx.state));
    assert.ok(sound.length > 0 && sound.every((state) => state === 'running'),
              `sound is ${sound.join(', ') || 'missing'}`);
    assertNoProblems();
  });

  await step('each tap over a tile pins the free ball in the frame it arrives', async () => {
    await waitForButton('tap area');
    // Across the wide start tile and on along the route, tapping when the free ball is over
    // tiles and further on than the pinned one, as a player looking at the screen would, until
    // the rod has gone a few tiles and picked up a crystal.
    const far = (s) => s.distance >= 4 && s.crystals > 0;
    for (let swing = 1; swing <= 40 && !far(await status()); ++swing) {
      const { before, tapFrame, after } =
        await tapTheRouteWhen((s) => s.forward, `the free ball further on (${swing})`);
      assert.equal(after.pins, before.pins + 1,
                   `tap ${swing} pinned nothing: ${JSON.stringify({ before, tapFrame, after })}`);
      assert.equal(after.lastPinFrame, tapFrame + 1,
                   `tap ${swing} reached the page after frame ${tapFrame}`);
      assert.equal(after.gameState, 0);
    }
    const s = await status();
    assert.ok(far(s), `the rod went ${s.distance} tiles and has ${s.crystals} crystals`);
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, 'game.png') });
    assertNoProblems();
  });

  await step('a tap over no tile ends the run and the progress is saved', async () => {
    // A shield from perfect taps forgives one miss; the next one ends the run.
    for (let miss = 1; miss <= 3 && (await status()).gameState === 0; ++miss) {
      await tapTheRouteWhen((s) => s.overGap || s.gameState !== 0, 'the free ball over a gap');
    }
    const over = await waitForStatus((s) => s.gameState === 1, 'the game over');
    await waitForButton('restart');
    await page.screenshot({ path: join(shots, 'gameover.png') });
    saved = await progressNow();
    assert.ok(saved.highscore > 0 && saved.highscore === over.score, JSON.stringify(over));
    await page.evaluate(() => Module.twirlixSavedDataSettled());
    const stored = await storedPreferences();
    assert.deepEqual({ highscore: stored?.ints?.highscore, crystals: stored?.ints?.crystals }, saved,
                     'IndexedDB holds the saved progress');
    assertNoProblems();
  });

  // The doubling is saved when the page is left (the reload below), as the desktop saves it
  // when the game goes to the background: what the page writes then must survive the page.
  await step('the video stand-in plays over the page and doubles the run\'s crystals', async () => {
    const before = saved.crystals;
    await tapButton('watch video');
    await page.waitForSelector('#twirlix-video', { timeout: 5000 });
    await page.screenshot({ path: join(shots, 'video.png') });
    // Five seconds of "video", then the reward inside the game's next frame.
    await page.waitForSelector('#twirlix-video', { state: 'detached', timeout: 10000 });
    const after = await waitForStatus(`(s) => s.crystals > ${before}`, 'the doubled crystals');
    assert.ok(after.crystals <= 2 * before, `${before} crystals became ${after.crystals}`);
    saved = await progressNow();
    assertNoProblems();
  });

  await step('the crystals and highscore come back after a reload, the doubling included', async () => {
    await openToMenu(() => page.reload());
    assert.deepEqual(await progressNow(), saved);
    assertNoProblems();
  });

  await step('a hidden tab pauses the game', async () => {
    await setHidden(true);
    const hidden = await waitForStatus((s) => s.paused, 'the pause');
    await page.waitForTimeout(200);
    assert.equal((await status()).frame, hidden.frame, 'frames ran while hidden');
    await setHidden(false);
    await waitForStatus(`(s) => !s.paused && s.frame > ${hidden.frame}`, 'the game going on');
    assertNoProblems();
  });

  await step('offline, the page starts from its service worker with the progress', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 15000 });
    await context.setOffline(true);
    try {
      await openToMenu(() => page.reload());
      assert.deepEqual(await progressNow(), saved);
    } finally {
      await context.setOffline(false);
    }
    assertNoProblems();
  });

  await step('the showcase shares its picture through the browser', async () => {
    const SHARED = { file: 'shared.png', type: 'image/png', title: 'Twirlix Showcase',
                     text: 'Watch my brand new #TwirlixPaintSet! Play Twirlix and roll your own one' };
    await tapButton('ShopButton');
    await tapButton('ShowcaseButton');
    // A browser with a share sheet for files (a phone's) gets the picture, title and text.
    await page.evaluate(() => {
      window.twirlixShared = [];
      navigator.canShare = (data) => Array.isArray(data.files);
      navigator.share = async (data) => {
        const [file] = data.files;
        window.twirlixShared.push({ file: file.name, type: file.type, bytes: file.size,
                                    title: data.title, text: data.text });
      };
    });
    await tapButton('ShareButton');
    await page.waitForFunction(() => window.twirlixShared.length > 0, null, { timeout: 5000 });
    const [sheet] = await page.evaluate(() => window.twirlixShared);
    assert.ok(sheet.bytes > 10000, `a picture of ${sheet.bytes} bytes`);
    delete sheet.bytes;
    assert.deepEqual(sheet, SHARED);

    // One without (a desktop's): the picture is downloaded and the text copied.
    await page.evaluate(() => {
      delete navigator.canShare;
      delete navigator.share;
      navigator.share = undefined;
    });
    await page.waitForTimeout(1000);  // the share routine restores the screen first
    const download = page.waitForEvent('download', { timeout: 5000 });
    await tapButton('ShareButton');
    assert.equal((await download).suggestedFilename(), SHARED.file);
    await page.waitForFunction(async () => (await navigator.clipboard.readText()).length > 0,
                               null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), SHARED.text);
    assertNoProblems();
  });
});
