// A minute of the built-in player in headless Chromium on an emulated phone, next to the same
// minute in the desktop build's headless run at the same drawable size, in one go. Both step
// 1/60 s of game time per frame from the same seed; each prints its summary line, and the
// browser's also the real interval between animation frames.
//
//   ./scripts/build.sh && ./scripts/web.sh --build-only && (cd tests/web && npm ci)
//   node bench/web_autoplay.mjs [frames]          (default 3600, a minute)
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { serve } from '../scripts/serve-web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const frames = Number(process.argv[2]) || 3600;
const phone = { width: 412, height: 915, ratio: 2.625 };
const size = `${Math.floor(phone.width * phone.ratio)}x${Math.floor(phone.height * phone.ratio)}`;
const options = `autoplay&seed=3&fixed-delta=0.0166667&frames=${frames}`;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
};

async function browserRun(query) {
  const server = await serve(join(root, 'build-web/page'));
  const browser = await chromium.launch({
    executablePath: process.env.TWIRLIX_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim(),
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio,
      isMobile: true, hasTouch: true });
    const page = await context.newPage();
    let summary = null;
    page.on('console', (message) => {
      if (message.text().startsWith('{"level"')) summary = JSON.parse(message.text());
    });
    await page.addInitScript(() => {
      window.twirlixIntervals = [];
      let last = 0;
      const tick = (now) => {
        if (last) window.twirlixIntervals.push(now - last);
        last = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.goto(`${server.url}?${options}${query}`);
    await page.waitForFunction(() => Module.twirlixMarks && 'done' in Module.twirlixMarks, null,
                               { timeout: frames * 100 + 30000, polling: 1000 });
    const intervals = await page.evaluate(() => window.twirlixIntervals);
    const marks = await page.evaluate(() => Module.twirlixMarks);
    return { summary, rafMedianMs: median(intervals), marks };
  } finally {
    await browser.close();
    await server.close();
  }
}

function nativeRun(drawable) {
  const out = execFileSync(join(root, 'build/twirlix'), [
    '--headless', '--autoplay', '--seed', '3', '--fixed-delta', '0.0166667', '--frames',
    String(frames), '--size', drawable, '--data-dir', `/tmp/twirlix-bench-${process.pid}`,
  ], { encoding: 'utf8' });
  return JSON.parse(out.trim().split('\n').pop());
}

// WebGL at the screen's pixel ratio (what a phone uses; headless Chromium rasterises it in its
// GPU process, outside the page's frame time), then the game's own rasteriser in the page, as
// the native run draws, at one pixel per CSS pixel.
const webgl = await browserRun('');
const software = await browserRun('&software');
const native = nativeRun(size);
// Without WebGL the page draws one pixel per CSS pixel.
const nativeSmall = nativeRun(`${phone.width}x${phone.height}`);
console.log(`drawable ${size}, ${frames} frames of 1/60 s`);
for (const [name, web] of [['webgl', webgl], ['software', software]]) {
  console.log(`browser, ${name}: ${JSON.stringify(web.summary)}`);
  console.log(`  animation frames every ${web.rafMedianMs.toFixed(2)} ms (median); first frame ` +
              `${web.marks['first-frame'].toFixed(0)} ms, menu ${web.marks['scene-1'].toFixed(0)} ms ` +
              `after navigation`);
}
console.log(`native headless ${size}: ${JSON.stringify(native)}`);
console.log(`native headless ${phone.width}x${phone.height}: ${JSON.stringify(nativeSmall)}`);
for (const [name, web, yardstick] of [['webgl', webgl, native], ['software', software, nativeSmall]]) {
  console.log(`median frame, browser ${name}: ${web.summary.medianFrameMicros} us against native ` +
              `${yardstick.medianFrameMicros} us at the same size, ratio ` +
              `${(web.summary.medianFrameMicros / yardstick.medianFrameMicros).toFixed(2)}`);
}
