// The page on phones of other shapes: a notched one whose corners and bar the game must keep
// clear of, a small one where a note must not cover the button that brought it up, and the
// hand-over from the loading screen to the game's own start-up without both logos at once.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchChromium, servePage, status, tapButton, waitForMenu, waitForStatus } from './harness.mjs';

let browser, server;
before(async () => {
  browser = await launchChromium();
  server = await servePage();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function phone(t, viewport, deviceScaleFactor = 2) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, isMobile: true,
                                             hasTouch: true });
  t.after(() => context.close());
  return context.newPage();
}

const intersects = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test('on a notched phone the game draws inside the safe area, at the screen\'s pixel ratio',
     async (t) => {
  const page = await phone(t, { width: 390, height: 844 }, 3);
  const cdp = await page.context().newCDPSession(page);
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.goto(server.url + '?seed=3');
  await waitForMenu(page);
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  assert.deepEqual(canvas, { x: 0, y: insets.top, width: 390,
                             height: 844 - insets.top - insets.bottom });
  const s = await status(page);
  assert.deepEqual([s.width, s.height], [390 * 3, (844 - insets.top - insets.bottom) * 3]);
});

test('a note of the share fallback on a 360x640 phone leaves SHARE uncovered', async (t) => {
  const page = await phone(t, { width: 360, height: 640 });
  await page.goto(server.url + '?seed=3&scene=Showcase');
  await waitForStatus(page, (s) => s.running, 'the showcase');
  await page.evaluate(() => {
    navigator.share = undefined;
    navigator.canShare = undefined;
  });
  // Where SHARE is, read first: the share hides the screen's buttons for its picture.
  await page.waitForFunction(() => Module.ccall('twirlix_button', 'string', ['string'],
                                                ['ShareButton']) !== 'null',
                             null, { timeout: 20000 });
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const share = await page.evaluate(
    () => JSON.parse(Module.ccall('twirlix_button', 'string', ['string'], ['ShareButton'])));
  await tapButton(page, 'ShareButton');
  const note = await page.waitForSelector('[role=status]', { timeout: 10000 });
  const box = await note.boundingBox();
  const shareCss = { x: share.x / ratio, y: share.y / ratio, width: share.width / ratio,
                     height: share.height / ratio };
  assert.ok(!intersects(box, shareCss),
            `the note ${JSON.stringify(box)} covers SHARE ${JSON.stringify(shareCss)}`);
});

test('the loading screen is gone in the frame the game first draws', async (t) => {
  const page = await phone(t, { width: 412, height: 915 }, 2.625);
  await page.addInitScript(() => {
    window.addEventListener('twirlix:first-frame', () => {
      requestAnimationFrame(() => {
        const loading = document.getElementById('loading');
        const style = getComputedStyle(loading);
        window.loadingAtFirstFrame = { display: style.display, opacity: style.opacity };
      });
    });
  });
  await page.goto(server.url + '?seed=3');
  await page.waitForFunction(() => window.loadingAtFirstFrame, null, { timeout: 30000 });
  const seen = await page.evaluate(() => window.loadingAtFirstFrame);
  assert.ok(seen.display === 'none' || Number(seen.opacity) === 0,
            `the loading screen and its logo still show: ${JSON.stringify(seen)}`);
});
