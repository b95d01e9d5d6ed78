// The web build's figures beside the desktop build's, measured in one run:
//   download sizes (raw, gzip -9, brotli) of what the page fetches;
//   start-up: page load to the first frame in headless Chromium (the page's firstFrameMs),
//     against the desktop program's process start to its first frame in a window (bench_startup);
//   the board scene (level 1's lesson board, its hand at rest): requestAnimationFrame deltas
//     over FRAMES frames at the browser's own pace, the renderer's main-thread time per frame,
//     and frames a second with the frame-rate limit off, against `tumbleplum --bench` in a
//     window at 60 Hz and with --fast.
// Run by ./measure, which names the programs; prints a Markdown table and writes JSON.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { openGame } from '../../tests/web/browser/lib/browser.mjs';
import { openLesson } from '../../tests/web/browser/lib/player.mjs';
import { serve } from '../../tests/web/browser/lib/server.mjs';

const WEB = process.env.TUMBLEPLUM_WEB_DIR;
const DESKTOP = process.env.TUMBLEPLUM_DESKTOP_BIN;
const STARTUP_BENCH = process.env.TUMBLEPLUM_STARTUP_BENCH;
const FRAMES = Number(process.env.FRAMES || 3000);
const LOADS = Number(process.env.LOADS || 5);
const UNLIMITED_SECONDS = 10;
const OUT = process.env.TUMBLEPLUM_BENCH_JSON;
const FILES = ['index.html', 'tumbleplum.js', 'tumbleplum.wasm', 'tumbleplum.data'];

const run = promisify(execFile);
const work = mkdtempSync(join(tmpdir(), 'tumbleplum-web-bench-'));
const profile = (name) => join(work, `${name}-${Math.random().toString(36).slice(2)}`);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.max(0, Math.ceil(p / 100 * s.length) - 1))]; };
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const ms = (n) => `${n.toFixed(2)} ms`;

function sizes() {
  return FILES.map((name) => {
    const data = readFileSync(join(WEB, name));
    return {
      name, raw: statSync(join(WEB, name)).size, gzip: gzipSync(data, { level: 9 }).length,
      brotli: brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    };
  });
}

async function webStartup(url) {
  const firstFrame = [];
  for (let i = 0; i < LOADS; i++) {
    const game = await openGame(url, { profile: profile('startup') });
    try {
      await game.waitReady();
      firstFrame.push((await game.figures()).firstFrameMs);
    } finally {
      await game.close();
    }
  }
  return { runs: firstFrame, median: median(firstFrame) };
}

// The lines `tumbleplum --bench` prints (the page's frameTimes() prints the same), by phase.
function phasesOf(text) {
  const phases = {};
  for (const m of text.matchAll(/frame time (\w[\w ]*?)\s+ms: (\d+) frames, mean ([\d.]+), p50 ([\d.]+), p90 ([\d.]+), p99 ([\d.]+), max ([\d.]+)/g)) {
    phases[m[1]] = { frames: Number(m[2]), mean: Number(m[3]), p50: Number(m[4]), p90: Number(m[5]), p99: Number(m[6]), max: Number(m[7]) };
  }
  return phases;
}
const workOf = (phases) => Object.values(phases).reduce((sum, p) => sum + p.mean, 0);

// The lesson board, then FRAMES rAF deltas with the renderer's task time over the same span
// and the page's own frame phases (?bench, started afresh on the board).
async function webBoard(url) {
  const game = await openGame(`${url}?bench`, { profile: profile('board') });
  try {
    await game.waitReady();
    await openLesson(game);
    await game.page.evaluate(() => window.tumbleplum.measureFrames && window.tumbleplum.measureFrames());
    const cdp = await game.cdp();
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const before = await metric();
    const framesBefore = (await game.figures()).frames;
    const deltas = await game.page.evaluate((n) => new Promise((resolve) => {
      const out = [];
      let last = null;
      const step = (t) => {
        if (last !== null) out.push(t - last);
        last = t;
        if (out.length < n) requestAnimationFrame(step); else resolve(out);
      };
      requestAnimationFrame(step);
    }), FRAMES);
    const after = await metric();
    const frames = (await game.figures()).frames - framesBefore;
    const phases = phasesOf(await game.page.evaluate(() => (window.tumbleplum.frameTimes ? window.tumbleplum.frameTimes() : '')));
    const screen = (await game.state()).screen;
    return {
      screen, frames, phases, msPerFrame: workOf(phases), deltas: deltas.length, p50: pct(deltas, 50), p90: pct(deltas, 90), p99: pct(deltas, 99),
      max: Math.max(...deltas), over25: deltas.filter((d) => d > 25).length / deltas.length,
      taskMsPerFrame: (after.TaskDuration - before.TaskDuration) * 1000 / Math.max(1, frames),
      scriptMsPerFrame: (after.ScriptDuration - before.ScriptDuration) * 1000 / Math.max(1, frames),
    };
  } finally {
    await game.close();
  }
}

// Frames a second on the lesson board with Chromium's frame-rate limit and vsync off.
async function webUnlimited(url) {
  const game = await openGame(url, { profile: profile('unlimited'), extraArgs: ['--disable-frame-rate-limit', '--disable-gpu-vsync'] });
  try {
    await game.waitReady();
    await openLesson(game);
    const first = (await game.figures()).frames;
    await game.pause(UNLIMITED_SECONDS * 1000);
    return { fps: ((await game.figures()).frames - first) / UNLIMITED_SECONDS };
  } finally {
    await game.close();
  }
}

// The desktop program on the same board: level 1 (a fresh player's lesson), the hand at rest,
// then FRAMES frames; --bench prints each phase's percentiles at exit.
async function desktopBoard(fast) {
  const script = join(work, 'board.txt');
  writeFileSync(script, `level 1\nidle\nwait 8\nframes ${FRAMES}\nquit\n`);
  const args = ['-a', '-s', '-screen 0 1280x1280x24', DESKTOP, '--bench', '--size', '640x1136',
                '--data-dir', profile('desktop'), '--script', script, ...(fast ? ['--fast'] : [])];
  const started = process.hrtime.bigint();
  const { stderr } = await run('xvfb-run', args, { timeout: 300000, env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' } });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const phases = phasesOf(stderr);
  const frames = phases.update ? phases.update.frames : 0;
  return { phases, msPerFrame: workOf(phases), frames, seconds, fps: fast && seconds > 0 ? frames / seconds : null };
}

async function desktopStartup() {
  const { stdout } = await run('xvfb-run', ['-a', STARTUP_BENCH, '--benchmark_filter=^BM_StartupToFirstFrameWindow', '--benchmark_format=json'],
                               { timeout: 300000, env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' } });
  const result = JSON.parse(stdout).benchmarks.find((b) => b.run_type !== 'aggregate' && b.name.startsWith('BM_StartupToFirstFrameWindow')) || {};
  return { ms: result.real_time, name: result.name };
}

const server = await serve(WEB);
try {
  const results = { sizes: sizes() };
  results.webStartup = await webStartup(server.url);
  results.desktopStartup = STARTUP_BENCH ? await desktopStartup() : null;
  results.webBoard = await webBoard(server.url);
  results.webUnlimited = await webUnlimited(server.url);
  results.desktopBoard = DESKTOP ? await desktopBoard(false) : null;
  results.desktopFast = DESKTOP ? await desktopBoard(true) : null;
  if (OUT) writeFileSync(OUT, JSON.stringify(results, null, 2) + '\n');

  const lines = ['| download | raw | gzip -9 | brotli 11 |', '|---|---:|---:|---:|'];
  let total = { raw: 0, gzip: 0, brotli: 0 };
  for (const s of results.sizes) {
    lines.push(`| ${s.name} | ${kib(s.raw)} | ${kib(s.gzip)} | ${kib(s.brotli)} |`);
    for (const k of Object.keys(total)) total[k] += s[k];
  }
  lines.push(`| all | ${kib(total.raw)} | ${kib(total.gzip)} | ${kib(total.brotli)} |`, '');
  const w = results.webBoard, d = results.desktopBoard, f = results.desktopFast;
  const ds = results.desktopStartup;
  lines.push('| figure | web (headless Chromium) | desktop (window, Xvfb) | web ÷ desktop |', '|---|---:|---:|---:|');
  lines.push(`| start-up to first frame, median of ${LOADS} | ${ms(results.webStartup.median)} | ${ds ? ms(ds.ms) : '–'} | ${ds ? (results.webStartup.median / ds.ms).toFixed(2) : '–'} |`);
  lines.push(`| board: frame interval p50 / p99 (${w.deltas} rAF deltas) | ${ms(w.p50)} / ${ms(w.p99)} | – | – |`);
  lines.push(`| board: frames over 25 ms | ${(w.over25 * 100).toFixed(2)} % | – | – |`);
  lines.push(`| board: update + draw list + submit a frame, mean | ${ms(w.msPerFrame)} | ${d ? ms(d.msPerFrame) : '–'} | ${d && w.msPerFrame ? (w.msPerFrame / d.msPerFrame).toFixed(2) : '–'} |`);
  for (const name of ['update', 'draw list', 'submit']) {
    const a = w.phases[name], b = d && d.phases[name];
    if (a || b) lines.push(`| board: ${name} p50 / p99 | ${a ? `${ms(a.p50)} / ${ms(a.p99)}` : '–'} | ${b ? `${ms(b.p50)} / ${ms(b.p99)}` : '–'} | ${a && b ? (a.p50 / b.p50).toFixed(2) : '–'} |`);
  }
  lines.push(`| board: the renderer's main-thread tasks a frame (web only) | ${ms(w.taskMsPerFrame)} | – | – |`);
  lines.push(`| board: frames a second, no frame-rate limit (web) / --fast (desktop) | ${results.webUnlimited.fps.toFixed(0)} | ${f && f.fps ? f.fps.toFixed(0) : '–'} | ${f && f.fps ? (results.webUnlimited.fps / f.fps).toFixed(2) : '–'} |`);
  console.log(lines.join('\n'));
} finally {
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
