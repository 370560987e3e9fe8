// The page's own files and the player's progress in a browser that is not used as the test of
// one game would: two pages of the site open at once, the site's data cleared while the game
// runs, and a first visit over a slow line, which downloads each file once and plays offline
// as soon as its menu is up. Each test starts from an empty browser profile.
//
//   node --test tests/web        (after ./scripts/web.sh --build-only)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  PHONE, launchChromium, notice, progressOf, savedDataSettled, servePage, setHidden, status,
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
  // The sound button's setting is saved at once.
  await tapButton(page, 'SoundButton');
  await waitForStatus(page, () => true, 'a frame after the tap');
  await page.waitForFunction(() => Module.twirlixSavedDataSettled().then((n) => n > 0));
  await savedDataSettled(page);
  const stored = await storedPreferences(page);
  assert.equal(stored?.floats?.sound ?? stored?.ints?.sound, 0, JSON.stringify(stored));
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
  assert.deepEqual(problems.filter((p) => !p.startsWith('request failed')), []);
});
