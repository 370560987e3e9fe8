// The page's own files and the player's progress in a browser that is not used as the test of
// one game would: two pages of the site open at once, the site's data cleared while the game
// runs, a first visit over a slow line, which downloads each file once and plays offline as
// soon as its menu is up, and a new build, which the visit after the one that finds it shows. Each test starts from an empty browser profile.
//
//   node --test tests/web        (after ./scripts/web.sh --build-only)
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  PHONE, launchChromium, notice, pageFolder, progressOf, savedDataSettled, servePage, setHidden, status,
  storedPreferences, tapButton, waitForMenu, waitForStatus, watchProblems,
} from './harness.mjs';

const QUERY = '?seed=7&fixed-delta=0.0166667';

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

// A fresh profile (empty storage and caches) on a phone, closed when the test ends.
async function freshPhone(t) {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  return context;
}

test('with two pages open the one opened last keeps the progress, the older says it saves nothing',
     async (t) => {
  const server = await servePage();
  t.after(() => server.close());
  const context = await freshPhone(t);

  const older = await context.newPage();
  const olderProblems = watchProblems(older);
  await older.goto(server.url + QUERY);
  await waitForMenu(older);
  await savedDataSettled(older);

  // A second tab plays a run to its end, which is saved, and is closed.
  const newer = await context.newPage();
  await newer.goto(server.url + QUERY + '&autoplay&autoplay-miss=6');
  const over = await waitForStatus(newer, (s) => s.scene === 2 && s.gameState === 1,
                                   'the end of the run in the newer tab', 60000);
  assert.ok(over.highscore > 0, JSON.stringify(over));
  await savedDataSettled(newer);
  const played = progressOf(await status(newer));
  await newer.close();

  // The older tab is switched to and away again without playing.
  await setHidden(older, true);
  await setHidden(older, false);
  await waitForStatus(older, (s) => !s.paused, 'the older tab going on');
  assert.match(await notice(older), /in use by another Twirlix page; this game plays on but saves nothing/);
  await setHidden(older, true);
  await savedDataSettled(older);
  assert.deepEqual(olderProblems, []);

  const third = await context.newPage();
  await third.goto(server.url + QUERY);
  await waitForMenu(third);
  assert.deepEqual(progressOf(await status(third)), played, 'the newer progress is kept');
  assert.equal(await notice(third), '', 'the page opened last saves');
});

// Clearing the site's data closes the game's IndexedDB connection under it.
async function clearSiteData(context, page, url) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin',
                 { origin: new URL(url).origin, storageTypes: 'indexeddb,local_storage' });
  await cdp.detach();
}

test('after the site\'s data is cleared while the game is open, the next save is stored again',
     async (t) => {
  const server = await servePage();
  t.after(() => server.close());
  const context = await freshPhone(t);
  const page = await context.newPage();
  const problems = watchProblems(page, { warnings: true });
  await page.goto(server.url + QUERY);
  await waitForMenu(page);
  await savedDataSettled(page);
  assert.notEqual(await storedPreferences(page), null, 'the first start stores its preferences');

  await clearSiteData(context, page, server.url);
  assert.equal(await storedPreferences(page), null, 'the stored data is gone');
  // The effects switch's setting is saved at once.
  await tapButton(page, 'SoundButton');
  await waitForStatus(page, () => true, 'a frame after the tap');
  await page.waitForFunction(() => Module.twirlixSavedDataSettled().then((n) => n > 0));
  await savedDataSettled(page);
  const stored = await storedPreferences(page);
  assert.equal(stored?.floats?.effects ?? stored?.ints?.effects, 0, JSON.stringify(stored));
  assert.deepEqual(problems, []);
  assert.equal(await notice(page), '');
});

test('a save that cannot reach IndexedDB is told to the player', async (t) => {
  const server = await servePage();
  t.after(() => server.close());
  const context = await freshPhone(t);
  const page = await context.newPage();
  await page.goto(server.url + QUERY);
  await waitForMenu(page);
  await savedDataSettled(page);
  // The connection closes and no new one can be opened (a browser that has run out of room or
  // blocks the site's storage from now on).
  await page.evaluate(() => {
    indexedDB.open = () => {
      throw new DOMException('storage is blocked', 'UnknownError');
    };
  });
  await clearSiteData(context, page, server.url);
  await tapButton(page, 'SoundButton');
  await waitForStatus(page, () => true, 'a frame after the tap');
  await savedDataSettled(page);
  await waitForStatus(page, () => true, 'the frame that shows the notice');
  assert.match(await notice(page), /progress could not be stored in this browser/i);
});

test('a first visit over a slow line downloads each file once and plays offline at its menu',
     async (t) => {
  // 10 Mbit/s, shared by every response.
  const server = await servePage({ bytesPerSecond: 1.25e6 });
  t.after(() => server.close());
  const context = await freshPhone(t);
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(server.url + QUERY);
  try {
    await waitForMenu(page);
  } catch (error) {
    throw new Error(`${error.message}; the page said ${JSON.stringify(problems)}; the server ` +
                    `sent ${JSON.stringify(server.responses)}`);
  }

  await context.setOffline(true);
  try {
    await page.reload();
    await waitForMenu(page);
  } finally {
    await context.setOffline(false);
  }
  const bodies = new Map();
  for (const r of server.responses.filter((r) => r.status === 200 && r.method === 'GET'))
    bodies.set(r.path, (bodies.get(r.path) || 0) + 1);
  const twice = [...bodies].filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], `downloaded more than once: ${JSON.stringify(server.responses)}`);
  // The clip's worker waits for the first SHARE CLIP.
  const clipFiles = [...bodies.keys()].filter((path) => /twirlix-clip\./.test(path));
  assert.deepEqual(clipFiles, [], 'a first visit fetches the clip worker\'s files');
  assert.deepEqual(problems.filter((p) => !p.startsWith('request failed')), []);
});

test('a new build reaches the player at the next visit, which says "updated"', async (t) => {
  // A copy of the page, so that a new build can be laid over it while the browser holds the
  // first: a new version in the page and the worker is what a rebuild changes in them.
  const folder = mkdtempSync(join(tmpdir(), 'twirlix-page-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  cpSync(pageFolder, folder, { recursive: true });
  const server = await servePage({ folder });
  t.after(() => server.close());
  const context = await freshPhone(t);
  const page = await context.newPage();
  const offlineReady = () => page.waitForFunction(
    () => window.Module?.twirlixPageMarks?.['offline-ready'] !== undefined, null, { timeout: 30000 });
  await page.goto(server.url + QUERY);
  await offlineReady();
  const first = await page.evaluate(() => twirlixBuild.version);

  const next = first.split('').reverse().join('');
  for (const name of ['index.html', 'sw.js']) {
    const path = join(folder, name);
    writeFileSync(path, readFileSync(path, 'utf8').replaceAll(first, next));
    for (const twin of ['.br', '.gz']) rmSync(path + twin, { force: true });
  }
  // The visit that finds the new build still plays the one it kept, and fetches the new one.
  await page.reload();
  await waitForMenu(page);
  assert.equal(await page.evaluate(() => twirlixBuild.version), first);
  // The new worker has taken over: its cache alone is left. The browser looks for a new
  // worker on its own a while after the visit began (Chromium: about a minute).
  const cachesNow = () => page.evaluate(() => caches.keys());
  for (let tries = 0; JSON.stringify(await cachesNow()) !== JSON.stringify(['twirlix-' + next]);
       ++tries) {
    assert.ok(tries < 2000, `the new build was never kept: ${JSON.stringify(await cachesNow())}`);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50))));
  }
  const said = () => page.evaluate(() => 'updated' in Module.twirlixPageMarks);
  assert.equal(await said(), false, 'the visit that finds a new build says nothing yet');

  await page.reload();
  await waitForMenu(page);
  assert.equal(await page.evaluate(() => twirlixBuild.version), next);
  // The note goes by itself after a few seconds; the page marks when it came.
  await page.waitForFunction(() => window.Module?.twirlixPageMarks?.updated !== undefined, null,
                             { timeout: 10000 });
});
