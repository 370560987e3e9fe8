// The atlases as the phone's page ships them (tools/web_png.mjs): stored plain, so that the game
// reads them without unfiltering or inflating, and with exactly the baked pixels, as the
// browser's own decoder sees them.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { crc32, deflateSync } from 'node:zlib';

import { repack } from '../../tools/web_png.mjs';
import { launchChromium, root } from './harness.mjs';

let browser, page;
before(async () => {
  browser = await launchChromium();
  page = await browser.newPage();
});
after(async () => {
  await browser?.close();
});

// How two PNGs differ as Chromium decodes and draws them: their sizes and the number of bytes
// of RGBA that differ, with the first.
function compared(a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                             { colorSpaceConversion: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { size: [bitmap.width, bitmap.height],
               data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let differing = 0, first = -1;
    for (let i = 0; i < Math.max(p.data.length, q.data.length); ++i) {
      if (p.data[i] === q.data[i]) continue;
      if (first < 0) first = i;
      ++differing;
    }
    return { sizes: [p.size, q.size], differing, first };
  }, [a.toString('base64'), b.toString('base64')]);
}

async function assertSamePixels(a, b, what) {
  const { sizes, differing, first } = await compared(a, b);
  assert.deepEqual(sizes[0], sizes[1], what);
  assert.equal(differing, 0, `${what}: ${differing} bytes differ, the first at ${first}`);
}

function chunks(png) {
  const list = [];
  for (let pos = 8; pos < png.length; pos += 12 + png.readUInt32BE(pos))
    list.push([png.toString('latin1', pos + 4, pos + 8),
               png.subarray(pos + 8, pos + 8 + png.readUInt32BE(pos))]);
  return list;
}

// The image data of a PNG whose deflate stream is all stored blocks; throws on any other.
function storedData(png) {
  const z = Buffer.concat(chunks(png).filter(([kind]) => kind === 'IDAT').map(([, body]) => body));
  const parts = [];
  let pos = 2;  // the zlib header
  for (;;) {
    const head = z[pos];
    assert.equal((head >> 1) & 3, 0, `a deflated block at byte ${pos}`);
    const length = z.readUInt16LE(pos + 1);
    assert.equal(z.readUInt16LE(pos + 3), length ^ 0xffff, 'a stored block\'s length check');
    parts.push(z.subarray(pos + 5, pos + 5 + length));
    pos += 5 + length;
    if (head & 1) break;
  }
  return Buffer.concat(parts);
}

function rowFilters(data, width, height, bytesPerPixel) {
  return Array.from({ length: height }, (_, y) => data[y * (width * bytesPerPixel + 1)]);
}

function png(width, height, colour, rows) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = colour;
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body, crc32(head.subarray(4))), 0);
    return Buffer.concat([head, body, crc]);
  };
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
}

test('a picture stored plain keeps every pixel, whatever filter its rows had', async () => {
  // Rows of made-up filtered bytes, one row for each of PNG's five filters, twice over, so
  // that every filter also follows every other; opaque, so the canvas shows them unchanged.
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  for (const { colour, bytesPerPixel, what } of [{ colour: 2, bytesPerPixel: 3, what: 'RGB' },
                                                  { colour: 0, bytesPerPixel: 1, what: 'grey' }]) {
    const width = 9, filters = [0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 2, 4];
    const rows = Buffer.concat(filters.map((filter) =>
      Buffer.from([filter, ...Array.from({ length: width * bytesPerPixel }, next)])));
    const source = png(width, filters.length, colour, rows);
    const plain = repack(source, { plain: true });
    assert.deepEqual(rowFilters(storedData(plain), width, filters.length, bytesPerPixel),
                     filters.map(() => 0), what);
    await assertSamePixels(plain, source, what);
  }
});

test('the phone\'s atlases in the built page are stored plain, with the baked pixels', async () => {
  const baked = join(root, 'build-web/pictures');
  const shipped = join(root, 'build-web/pictures-1x');
  assert.ok(existsSync(shipped), 'no browser build: run ./scripts/web.sh --build-only first');
  const names = readdirSync(shipped).filter((name) => name.endsWith('.png'));
  assert.ok(names.length > 0, 'no atlases in ' + shipped);
  for (const name of names) {
    const plain = readFileSync(join(shipped, name));
    const [, header] = chunks(plain).find(([kind]) => kind === 'IHDR');
    const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
    assert.equal(header[9], 6, `${name} is RGBA`);
    assert.ok(rowFilters(storedData(plain), width, height, 4).every((f) => f === 0),
              `${name} has filtered rows`);
    await assertSamePixels(plain, readFileSync(join(baked, name)), name);
  }
});
