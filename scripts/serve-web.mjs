// Serves the game's page over HTTP, with the headers a static host needs to give it (see
// README): content types, the compressed twins that the build lays beside each file (NAME.br,
// NAME.gz) sent with Content-Encoding, ETags, and a year of caching for the files whose names
// carry a hash of their contents. On this machine only (127.0.0.1) unless asked for all
// interfaces; browsers allow service workers on localhost without HTTPS, elsewhere only over it.
//
//   node scripts/serve-web.mjs FOLDER [PORT] [--host]   prints the address, serves until stopped
//   import { serve } from './serve-web.mjs'
//   await serve(folder, { port, host, onResponse, bytesPerSecond })
//     -> { url, port, bytesSent(), close() }
//     onResponse({ path, status, encoding, bytes, method }) is called as each response is sent;
//     bytesPerSecond > 0 sends every response down one line of that speed
import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { basename, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// twirlix.0123abcd4567.wasm: the name changes whenever the contents do.
export const HASHED_NAME = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// In the order the server prefers them.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// Which encodings the request takes (q=0 refuses one).
function accepted(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    if (name) taken.add(name);
  }
  return taken;
}

// The file's ETag, from its contents, worked out again only when its size or time changes.
const tags = new Map();
function etagOf(file, stat) {
  const key = `${stat.size}:${stat.mtimeMs}`;
  const known = tags.get(file);
  if (known && known.key === key) return known.tag;
  const tag = `"${createHash('sha256').update(readFileSync(file)).digest('base64url').slice(0, 22)}"`;
  tags.set(file, { key, tag });
  return tag;
}

function fileStat(file) {
  try {
    const stat = statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// A slow line shared by every response, as a phone's would be: chunks leave in the order they
// come, each when the bytes before it have had their time.
function line(bytesPerSecond) {
  let free = 0;
  return (chunk) => new Promise((sent) => {
    const now = performance.now();
    free = Math.max(free, now) + (1000 * chunk.length) / bytesPerSecond;
    setTimeout(sent, free - now);
  });
}

export function serve(folder, options = {}) {
  if (typeof options === 'number') options = { port: options };
  const { port = 0, host = '127.0.0.1', onResponse = null, bytesPerSecond = 0 } = options;
  const slow = bytesPerSecond > 0 ? line(bytesPerSecond) : null;
  const root = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const said = (status, encoding = null, bytes = 0) =>
      onResponse?.({ path, status, encoding, bytes, method: request.method });
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      said(405);
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    // Nothing outside the folder, whatever the request says.
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      said(403);
      return;
    }
    const stat = fileStat(file);
    if (!stat) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      said(404);
      return;
    }
    let sent = file, sentStat = stat, encoding = null;
    const takes = accepted(request.headers['accept-encoding']);
    for (const [name, suffix] of ENCODINGS) {
      const twin = takes.has(name) && fileStat(file + suffix);
      if (twin) {
        sent = file + suffix;
        sentStat = twin;
        encoding = name;
        break;
      }
    }
    const tag = etagOf(sent, sentStat);
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      ETag: tag,
      Vary: 'Accept-Encoding',
      // A hashed name never changes its contents; every other file is asked about again (a
      // 304 when it is the same), so a new build shows at the next load.
      'Cache-Control': HASHED_NAME.test(basename(file))
        ? 'public, max-age=31536000, immutable' : 'no-cache',
      // Isolated from other sites, the page gets a finer clock (performance.now), which the
      // game's frame timing uses.
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
    };
    const match = request.headers['if-none-match'];
    if (match && match.split(',').some((t) => t.trim().replace(/^W\//, '') === tag)) {
      response.writeHead(304, headers).end();
      said(304, encoding);
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = sentStat.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      said(200, encoding);
      return;
    }
    response.on('finish', () => said(200, encoding, sentStat.size));
    const stream = createReadStream(sent);
    if (!slow) {
      stream.pipe(response);
      return;
    }
    // In order: the stream may say it has ended before its last chunk has had its time.
    let queue = Promise.resolve();
    stream.on('data', (chunk) => {
      stream.pause();
      queue = queue.then(() => slow(chunk)).then(() => {
        response.write(chunk);
        stream.resume();
      });
    });
    stream.on('end', () => {
      queue = queue.then(() => response.end());
    });
  });
  // Every byte put on the wire, headers included, for the figures of a visit.
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  const bytesSent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const url = `http://localhost:${server.address().port}/`;
      done({ url, port: server.address().port, bytesSent,
             close: () => new Promise((closed) => {
               server.close(closed);
               server.closeAllConnections?.();
             }) });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const everywhere = args.includes('--host');
  const [folder, port] = args.filter((a) => a !== '--host');
  if (!folder || (port !== undefined && !/^\d+$/.test(port))) {
    console.error('usage: node scripts/serve-web.mjs FOLDER [PORT] [--host]');
    process.exit(2);
  }
  let served;
  try {
    served = await serve(folder, { port: Number(port) || 0, host: everywhere ? '0.0.0.0' : '127.0.0.1' });
  } catch (error) {
    console.error(`cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  }
  console.log(`Twirlix is served at ${served.url} (Ctrl+C stops)`);
  if (everywhere) {
    for (const list of Object.values(networkInterfaces())) {
      for (const a of list || []) {
        if (a.family === 'IPv4' && !a.internal) console.log(`  and at http://${a.address}:${served.port}/`);
      }
    }
    console.log('  (other devices get offline play and installing only over HTTPS)');
  }
}
