// scripts/web-deps.sh run twice at once on one cache folder, with stand-ins for emscripten,
// CMake and apt that build nothing: the second run waits for the first and reuses its result,
// and nothing of the first run's build is taken from under it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { root } from './harness.mjs';

// Each stand-in notes what it was asked in the log; the build step of CMake holds on until the
// gate file exists, so that the test decides when the first build ends.
const STUBS = {
  'dpkg-query': 'echo 1.0',
  'dpkg-source': 'exit 0',
  emcc: 'exit 0',
  emcmake: 'exec "$@"',
  'apt-get': `
    case " $* " in
      *" --print-uris "*) exit 0 ;;
      *" libsdl2"*) mkdir -p libsdl2-1.0 ;;
      *" box2d"*) mkdir -p box2d-1.0 ;;
      *" libwebp"*) mkdir -p libwebp-1.0 ;;
    esac`,
  cmake: `
    case "$1" in
      --build)
        echo "build $PWD" >>"$STUB_LOG"
        # Bounded: a run that is never let go fails the test rather than hanging it.
        for _ in $(seq 1200); do [ -e "$STUB_GATE" ] && break; sleep 0.05; done
        [ -d "$PWD" ] || { echo "the build folder went away" >&2; exit 1; } ;;
      --install) echo "install $PWD" >>"$STUB_LOG" ;;
      *) for a in "$@"; do
           case "$a" in -DCMAKE_INSTALL_PREFIX=*) mkdir -p "\${a#*=}/lib" ;; esac
         done ;;
    esac`,
};

function stubFolder(dir) {
  for (const [name, body] of Object.entries(STUBS)) {
    const path = join(dir, name);
    writeFileSync(path, `#!/usr/bin/env bash\nset -e\n${body}\n`);
    chmodSync(path, 0o755);
  }
}

function start(env) {
  const child = spawn('bash', [join(root, 'scripts/web-deps.sh')], { env });
  const run = { stdout: '', stderr: '', code: null };
  child.stdout.on('data', (d) => { run.stdout += d; });
  child.stderr.on('data', (d) => { run.stderr += d; });
  run.exited = new Promise((done) => child.on('exit', (code) => {
    run.code = code;
    done(code);
  }));
  run.says = (text) => new Promise((done, fail) => {
    const look = () => {
      if (run.stderr.includes(text)) return done();
      if (run.code !== null) return fail(new Error(`exited without "${text}": ${run.stderr}`));
      setTimeout(look, 20);
    };
    look();
  });
  return run;
}

test('two web-deps.sh at once: the second waits for the first and reuses what it built', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'twirlix-web-deps-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const bin = join(dir, 'bin');
  writeFileSync(join(dir, 'log'), '');
  mkdirSync(bin);
  stubFolder(bin);
  const env = { ...process.env, PATH: `${bin}:${process.env.PATH}`,
                TWIRLIX_WEB_CACHE: join(dir, 'cache'), STUB_LOG: join(dir, 'log'),
                STUB_GATE: join(dir, 'gate') };

  const first = start(env);
  await first.says('building SDL2');
  const second = start(env);
  await Promise.race([second.says('waiting for it'),
                      second.says('building SDL2').then(() => {
                        throw new Error('the second run builds beside the first');
                      })]);
  writeFileSync(env.STUB_GATE, '');
  assert.deepEqual(await Promise.all([first.exited, second.exited]), [0, 0],
                   `${first.stderr}\n${second.stderr}`);

  const prefix = first.stdout.trim().split('\n').pop();
  assert.equal(second.stdout.trim().split('\n').pop(), prefix);
  assert.ok(existsSync(join(prefix, '.complete')), 'the first build is complete');
  const builds = readFileSync(env.STUB_LOG, 'utf8').split('\n').filter((l) => l.startsWith('build'));
  assert.equal(builds.length, 3, `SDL2, Box2D and libwebp once each: ${builds.join('; ')}`);
  assert.match(second.stderr, /reusing/);
});
