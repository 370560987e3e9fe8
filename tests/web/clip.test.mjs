// SHARE CLIP in a phone's browser: a run played by the built-in player to its game over, its
// clip made by the page's clip worker while the game goes on, shown in the share panel, and
// handed as an animated WebP to the Web Share API or, without one, downloaded. The player's
// store in IndexedDB is left as it was.
//
//   node --test tests/web        (after ./scripts/web.sh --build-only)
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  PHONE, launchChromium, notice, root, savedDataSettled, servePage, status, tapButton, waitForStatus,
  watchProblems,
} from './harness.mjs';

// A short run: the built-in player misses its third tap.
const QUERY = '?seed=7&fixed-delta=0.0166667&autoplay&autoplay-miss=3';
const shots = process.env.TWIRLIX_WEB_SHOTS || join(root, 'build-web/shots');

let browser, server;
before(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium();
  server = await servePage();
});
after(async () => {
  await server?.close();
  await browser?.close();
});

// The chunks of a RIFF WebP, as [fourcc, payload] pairs; ANMF frames hold chunks of their own.
function webpChunks(bytes) {
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  const word = (at) => bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24);
  assert.equal(text(0), 'RIFF');
  assert.equal(text(8), 'WEBP');
  assert.equal(word(4) + 8, bytes.length, 'the RIFF size is the file\'s');
  const chunks = [];
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = word(at + 4);
    chunks.push([text(at), bytes.subarray(at + 8, at + 8 + size)]);
    at += 8 + size + (size & 1);
  }
  return chunks;
}

// A valid animation of `frames` frames at `width` x `height`.
function assertAnimatedWebp(bytes, { frames, width, height }) {
  const chunks = webpChunks(bytes);
  const names = chunks.map(([name]) => name);
  assert.equal(names[0], 'VP8X');
  const flags = chunks[0][1][0];
  assert.ok(flags & 0x02, 'the animation flag is set');
  const canvas = chunks[0][1];
  const side = (at) => 1 + (canvas[at] | (canvas[at + 1] << 8) | (canvas[at + 2] << 16));
  assert.deepEqual([side(4), side(7)], [width, height]);
  assert.ok(names.includes('ANIM'), `chunks ${names.join(' ')}`);
  assert.equal(names.filter((n) => n === 'ANMF').length, frames);
}

// Every file of the player's store as IndexedDB holds it: path -> time and contents.
const storeSnapshot = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/twirlix');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const all = {};
    const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
    cursor.onerror = () => reject(cursor.error);
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) {
        db.close();
        resolve(all);
        return;
      }
      const v = c.value;
      all[c.key] = { time: v.timestamp?.getTime?.(), mode: v.mode,
                     contents: v.contents ? Array.from(v.contents).join(',') : null };
      c.continue();
    };
  };
}));

// The clip's size for this phone's drawable, as the game works it out (ClipMaker::ClipSizeFor).
function clipSizeFor(width, height) {
  const gcd = (a, b) => (b ? gcd(b, a % b) : a);
  const common = gcd(width, height);
  const w = width / common, h = height / common;
  const times = Math.ceil(360 / Math.min(w, h));
  return Math.max(w, h) * times > 2400 ? { width, height } : { width: w * times, height: h * times };
}

// A fresh phone played to its game over, with SHARE CLIP ready and the store settled.
async function toGameOver(t, { share, route }) {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  if (route) await context.route(...route);
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.addInitScript((withShare) => {
    window.sharedFiles = [];
    if (!withShare) {
      Object.defineProperty(Navigator.prototype, 'share', { value: undefined });
      Object.defineProperty(Navigator.prototype, 'canShare', { value: undefined });
      return;
    }
    navigator.canShare = (data) => Array.isArray(data?.files) && data.files.length > 0;
    navigator.share = async (data) => {
      for (const file of data.files) {
        window.sharedFiles.push({ name: file.name, type: file.type, title: data.title,
                                  bytes: Array.from(new Uint8Array(await file.arrayBuffer())) });
      }
    };
  }, share);
  await page.goto(server.url + QUERY);
  await waitForStatus(page, (s) => s.gameState === 1, 'the game over', 90000);
  // The page keeps itself for offline play once it has drawn; the clip's files come later.
  await page.waitForFunction(() => Module.twirlixPageMarks?.['offline-ready'], null,
                             { timeout: 30000 });
  await savedDataSettled(page);
  return { context, page, problems };
}

async function makeClip(page) {
  const before = await storeSnapshot(page);
  const s = await status(page);
  await tapButton(page, 'share clip');
  return { before, size: clipSizeFor(s.width, s.height) };
}

// The panel is up once its SHARE takes taps; the clip's figures are the page's.
async function waitForPanel(page) {
  await page.waitForFunction(() => (Module.twirlixClips || []).some((c) => c.ended > 0), null,
                             { timeout: 180000 });
  const clip = await page.evaluate(() => Module.twirlixClips.at(-1));
  assert.ok(clip.made, `the clip was not made: ${JSON.stringify(clip)}`);
  await tapButton(page, 'SaveButton');
  return clip;
}

test('SHARE CLIP hands an animated WebP of the run to the Web Share API', async (t) => {
  const { page, problems } = await toGameOver(t, { share: true });
  const { before, size } = await makeClip(page);
  // The game goes on drawing while the worker makes the clip.
  const frame = (await status(page)).frame;
  await waitForStatus(page, `(s) => s.frame > ${frame + 30}`, 'frames while the clip is made');
  await page.screenshot({ path: join(shots, 'clip-making.png') });
  const clip = await waitForPanel(page);
  await page.screenshot({ path: join(shots, 'clip-panel.png') });
  await page.waitForFunction(() => window.sharedFiles.length > 0, null, { timeout: 10000 });
  const [shared] = await page.evaluate(() => window.sharedFiles);
  assert.equal(shared.name, 'Twirlix.webp');
  assert.equal(shared.type, 'image/webp');
  assert.equal(shared.title, 'My Twirlix run');
  assertAnimatedWebp(Uint8Array.from(shared.bytes), { frames: clip.frames, ...size });
  assert.ok(clip.frames > 1, `${clip.frames} frames`);
  assert.equal(shared.bytes.length, clip.bytes);

  assert.deepEqual(await storeSnapshot(page), before, 'the player\'s store is untouched');
  // Kept for offline from the time they were first fetched.
  const kept = await page.evaluate(async () => {
    const names = [];
    for (const key of await caches.keys())
      for (const request of await (await caches.open(key)).keys()) names.push(request.url);
    return names.filter((url) => /twirlix-clip\./.test(url)).map((url) => url.replace(/.*\./, ''));
  });
  assert.deepEqual(kept.sort(), ['js', 'wasm']);
  assert.deepEqual(problems, []);
  t.diagnostic(`clip ${clip.bytes} bytes, ${clip.frames} frames at ${size.width}x${size.height}, ` +
               `${(clip.ended - clip.started).toFixed(0)} ms from SHARE CLIP to the clip`);
});

test('without the Web Share API the clip is downloaded under its name', async (t) => {
  const { page, problems } = await toGameOver(t, { share: false });
  const { before, size } = await makeClip(page);
  const downloaded = page.waitForEvent('download', { timeout: 180000 });
  const clip = await waitForPanel(page);
  const download = await downloaded;
  assert.equal(download.suggestedFilename(), 'Twirlix.webp');
  assertAnimatedWebp(new Uint8Array(readFileSync(await download.path())),
                     { frames: clip.frames, ...size });
  assert.deepEqual(await storeSnapshot(page), before, 'the player\'s store is untouched');
  assert.deepEqual(problems, []);
});

// The worker's files cannot be had: one notice says why, the card's button can be pressed again.
const UNREACHABLE = [
  ['the compiled clip worker', /twirlix-clip\.[0-9a-f]+\.wasm/],
  ['the clip worker\'s script', /twirlix-clip\.[0-9a-f]+\.js/],
];
for (const [what, path] of UNREACHABLE) {
  test(`without ${what} SHARE CLIP says it could not make the clip`, async (t) => {
    const { page, problems } = await toGameOver(t, {
      share: true, route: [path, (r) => r.fulfill({ status: 404, body: 'gone' })] });
    const { before } = await makeClip(page);
    await page.waitForFunction(() => (Module.twirlixClips || []).some((c) => c.ended > 0), null,
                               { timeout: 60000 });
    assert.equal(await page.evaluate(() => Module.twirlixClips.at(-1).made), false);
    await waitForStatus(page, () => true, 'the frame that says so');
    const said = await notice(page);
    assert.match(said, /^Could not make the clip: .*worker/);
    t.diagnostic(said);
    assert.deepEqual(await storeSnapshot(page), before, 'the player\'s store is untouched');
    // Pressed again, it tries again.
    await tapButton(page, 'share clip');
    await page.waitForFunction(() => Module.twirlixClips.length === 2, null, { timeout: 20000 });
    // A failed request for the missing file is the only complaint.
    assert.deepEqual(problems.filter((p) => !/404|Failed to load resource|twirlix-clip/.test(p)), []);
  });
}
