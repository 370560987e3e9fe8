// Copies the baked atlases for the browser build's picture packages, the same pixels in a PNG
// that suits the page better than the baking writer's:
//
//   node web_png.mjs [--plain] OUTPUT_FOLDER FILE...
//
// By default the image data is deflated again at zlib's best level, with the same filters
// (about 40 % fewer bytes than the baking writer's quick deflate). With --plain the rows are
// stored unfiltered and undeflated: the server's brotli packs such pixels smaller than deflate
// over filtered rows does (0.14 against 0.21 MB for the 1x atlases), and the game's decoder
// then only copies them, where unfiltering and inflating an atlas took most of a frame on a
// slow phone. Files that are not PNG are copied as they are.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes, crc = 0) {
  let c = ~crc;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

function chunk(kind, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(kind, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(data, crc32(head.subarray(4))) >>> 0, 0);
  return Buffer.concat([head, data, tail]);
}

function paeth(a, b, c) {
  const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of an 8-bit, non-interlaced image with their filters undone, each led by filter 0.
export function unfiltered(data, width, height, bytesPerPixel) {
  const stride = width * bytesPerPixel;
  if (data.length !== height * (stride + 1)) throw new Error('the image data has the wrong size');
  const out = Buffer.alloc(data.length);
  for (let y = 0; y < height; ++y) {
    const from = y * (stride + 1), to = from, row = to + 1, up = row - (stride + 1);
    const filter = data[from];
    out[to] = 0;
    for (let i = 0; i < stride; ++i) {
      const x = data[from + 1 + i];
      const a = i >= bytesPerPixel ? out[row + i - bytesPerPixel] : 0;
      const b = y > 0 ? out[up + i] : 0;
      const c = y > 0 && i >= bytesPerPixel ? out[up + i - bytesPerPixel] : 0;
      let value;
      switch (filter) {
        case 0: value = x; break;
        case 1: value = x + a; break;
        case 2: value = x + b; break;
        case 3: value = x + ((a + b) >> 1); break;
        case 4: value = x + paeth(a, b, c); break;
        default: throw new Error(`row ${y} has an unknown filter ${filter}`);
      }
      out[row + i] = value & 0xff;
    }
  }
  return out;
}

const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

export function repack(data, { plain = false } = {}) {
  if (data.length < 8 || !data.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const chunks = [];
  const idat = [];
  let header = null;
  for (let pos = 8; pos < data.length;) {
    if (pos + 8 > data.length) throw new Error('a chunk runs past the end of the file');
    const length = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    if (pos + 12 + length > data.length) throw new Error('a chunk runs past the end of the file');
    const body = data.subarray(pos + 8, pos + 8 + length);
    pos += 12 + length;
    if (kind === 'IHDR') header = body;
    if (kind === 'IDAT') {
      if (idat.length === 0) chunks.push(null);  // where the image data goes
      idat.push(body);
    } else {
      chunks.push([kind, body]);
    }
  }
  if (!header || idat.length === 0) throw new Error('no header or no image data');
  let pixels = inflateSync(Buffer.concat(idat));
  if (plain) {
    const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
    const depth = header[8], colour = header[9], interlace = header[12];
    if (depth !== 8 || !(colour in CHANNELS) || interlace !== 0)
      throw new Error('only 8-bit non-interlaced grey, RGB and RGBA pictures are stored plain');
    pixels = unfiltered(pixels, width, height, CHANNELS[colour]);
  }
  const packed = deflateSync(pixels, { level: plain ? 0 : 9 });
  return Buffer.concat([SIGNATURE, ...chunks.map((c) => (c ? chunk(...c) : chunk('IDAT', packed)))]);
}

if (process.argv[1] && basename(process.argv[1]) === 'web_png.mjs') {
  const args = process.argv.slice(2);
  const plain = args[0] === '--plain';
  if (plain) args.shift();
  if (args.length < 2) {
    console.error('usage: node web_png.mjs [--plain] OUTPUT_FOLDER FILE...');
    process.exit(2);
  }
  const [folder, ...files] = args;
  mkdirSync(folder, { recursive: true });
  for (const name of files) {
    let data = readFileSync(name);
    if (name.endsWith('.png')) {
      try {
        data = repack(data, { plain });
      } catch (error) {
        console.error(`web_png.mjs: ${name}: ${error.message}`);
        process.exit(1);
      }
    }
    writeFileSync(join(folder, basename(name)), data);
  }
}
