// The web build in Debian's Chromium, played as a player would: tap to start, the map,
// level 1's dialog, its lesson by the swaps its hand shows, a win and back to the map;
// the progress kept across a reload and a restart of the browser; the start screen and
// the lesson's board alike to the headless program's pictures of the same scenes; and
// the page's answers to a failed download and to a browser that keeps no data.
// Run by ./run (which sets the paths below); every wait is bounded.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { openGame } from './lib/browser.mjs';
import { HeadlessGame } from './lib/headless.mjs';
import { playFirstLevel, startToMap } from './lib/player.mjs';
import { serve } from './lib/server.mjs';

const WEB = resolve(process.env.TUMBLEPLUM_WEB_DIR || 'build/web');
const STAND_IN = process.env.TUMBLEPLUM_WEB_STAND_IN === '1';  // the canned page draws no game to compare
const PROGRAM = process.env.TUMBLEPLUM_BIN;
const COMPARE = process.env.TUMBLEPLUM_COMPARE_PICTURES;
const FAILURES = resolve(process.env.TUMBLEPLUM_WEB_FAILURES || 'build/web-test-failures');
const WORK = mkdtempSync(join(tmpdir(), 'tumbleplum-browser-'));
// Regions of a picture that differ from the headless program's for a reason another branch is
// mending: left out of the comparison (the rest is compared as strictly as ever) and named on
// every run, with a line when the whole picture matches again and the entry can go.
const KNOWN = {
  // The lesson box's text is a pixel off in places: the desktop's SDL2_ttf shapes with HarfBuzz,
  // the web build's (scripts/web-deps) without it. Image pixels, top-left origin.
  board: { reason: 'the web build shapes TTF text without HarfBuzz, the desktop with it', ignore: '90,646,315,180' },
};
const PHONE = { viewport: { width: 390, height: 844 }, scale: 3, mobile: true };
// The start screen's prompt fades out and in over 4 s: its frames every 0.2 s over one cycle.
const PROMPT_CYCLE = { pictures: 20, everyMs: 200 };

const run = promisify(execFile);
const started = Date.now();
const log = (line) => console.log(`  ${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s  ${line}`);
const folder = (name) => { const path = join(WORK, name); mkdirSync(path, { recursive: true }); return path; };

// Runs `body(game)` on a fresh page of `url`; on failure keeps the page's console and a
// screenshot under build/web-test-failures/ before the error goes on.
async function withGame(t, url, options, body) {
  const game = await openGame(url, { profile: folder(`profile-${Date.now()}`), ...options });
  try {
    return await body(game);
  } catch (error) {
    const saved = await game.saveFailure(FAILURES, t.name);
    log(`failure kept in ${saved}.*`);
    throw error;
  } finally {
    await game.close();
  }
}

async function comparePictures(shot, references, ignore) {
  try {
    const { stdout } = await run(COMPARE, [...(ignore ? ['--ignore', ignore] : []), shot, ...references], { timeout: 60000 });
    return { match: true, text: stdout.trim() };
  } catch (error) {
    return { match: false, text: (error.stdout || String(error)).trim() };
  }
}

async function pageText(game) {
  return game.page.evaluate(() => document.body.innerText);
}

async function visible(game, selector) {
  return game.page.evaluate((s) => {
    const e = document.querySelector(s);
    return !!e && getComputedStyle(e).display !== 'none' && e.getClientRects().length > 0 && e.innerText.trim() !== '';
  }, selector);
}

let server;
before(async () => { server = await serve(WEB); });
after(async () => {
  await server.close();
  rmSync(WORK, { recursive: true, force: true });
});

describe('a player in the browser', () => {
  const references = { start: [], board: [] };
  const shots = {};
  const profile = folder('player');
  let won = false;

  before(async () => {
    if (STAND_IN) return;
    // The headless program's pictures of the same scenes, on the same walk.
    const game = new HeadlessGame(PROGRAM, folder('headless-data'));
    try {
      await playFirstLevel(game, {
        shot: async (name) => {
          const count = name === 'start' ? PROMPT_CYCLE.pictures : 1;
          for (let i = 0; i < count; i++) {
            const path = join(folder('references'), `${name}-${i}.png`);
            await game.screenshot(path);
            references[name].push(path);
            await game.pause(PROMPT_CYCLE.everyMs);
          }
        },
      });
    } finally {
      await game.close();
    }
  });

  test('plays level 1 from the start screen to a win and back to the map', { timeout: 480000 }, async (t) => {
    const game = await openGame(server.url, { profile });
    try {
      await game.waitReady();
      const figures = await game.figures();
      log(`first frame after ${Math.round(figures.firstFrameMs)} ms`);
      let syncsAtWin = 0;
      const map = await playFirstLevel(game, {
        log,
        onFinished: async () => { syncsAtWin = (await game.figures()).syncs; },
        shot: async (name) => {
          shots[name] = join(folder('shots'), `${name}.png`);
          await game.screenshot(shots[name]);
        },
      });
      const one = map.levels.find((l) => l.level === 1);
      assert.ok(one && one.stars >= 1, `level 1 shows its stars on the map: ${JSON.stringify(map.levels)}`);
      assert.ok(map.levels.some((l) => l.level === 2), `level 2 is open: ${JSON.stringify(map.levels)}`);
      // The win's record is on its way to IndexedDB; the next test reloads once it is there.
      assert.equal((await game.figures()).persistent, true, 'the page has persistent storage');
      await game.page.waitForFunction((n) => window.tumbleplum.syncs > n, syncsAtWin, { timeout: 15000, polling: 50 });
      won = true;
    } catch (error) {
      log(`failure kept in ${await game.saveFailure(FAILURES, t.name)}.*`);
      throw error;
    } finally {
      await game.close();
    }

  });

  // The walk's pictures, each against every reference of its scene (the start screen's prompt fades).
  for (const { name, scene } of [{ name: 'start', scene: 'the start screen' }, { name: 'board', scene: 'the lesson\'s first board' }]) {
    test(`${scene} looks as the headless program draws it`, { timeout: 60000 }, async (t) => {
      if (STAND_IN) return t.skip('the stand-in page draws no game');
      if (!shots[name]) return t.skip('the walk did not reach it');
      const known = KNOWN[name];
      const result = await comparePictures(shots[name], references[name], known && known.ignore);
      log(`${name}: ${result.text}`);
      if (known) {
        const whole = await comparePictures(shots[name], references[name]);
        log(whole.match ? `${name}: the known difference is gone: drop its entry in KNOWN`
                        : `${name}: leaves out ${known.ignore} (${known.reason}): ${whole.text}`);
      }
      if (!result.match) {
        mkdirSync(FAILURES, { recursive: true });
        copyFileSync(shots[name], join(FAILURES, `browser-${name}.png`));
        copyFileSync(references[name][0], join(FAILURES, `headless-${basename(references[name][0])}`));
      }
      assert.ok(result.match, `the browser's ${scene} differs from the headless program's: ${result.text}`);
    });
  }

  test('finds the progress kept after a reload and after the browser restarts', { timeout: 120000 }, async (t) => {
    if (!won) return t.skip('no win to find');
    const check = (map, when) => {
      const one = map.levels.find((l) => l.level === 1);
      assert.ok(one && one.stars >= 1, `${when}: level 1 keeps its stars: ${JSON.stringify(map.levels)}`);
      assert.ok(map.levels.some((l) => l.level === 2), `${when}: level 2 stays open: ${JSON.stringify(map.levels)}`);
    };
    let game = await openGame(server.url, { profile });
    try {
      await game.waitReady();
      await game.page.reload({ waitUntil: 'load' });
      await game.waitReady();
      check(await startToMap(game), 'after a reload');
      await game.close();
      // The same profile in a new browser, on a phone's screen: the store is on disk, and
      // the touches land through another scale.
      game = await openGame(server.url, { profile, ...PHONE });
      await game.waitReady();
      check(await startToMap(game), 'after a restart');
    } catch (error) {
      log(`failure kept in ${await game.saveFailure(FAILURES, t.name)}.*`);
      throw error;
    } finally {
      await game.close();
    }
  });
});

describe('the page\'s clock', () => {
  // A game frame per display frame, and game time at the clock's pace: frames run on a timer of
  // their own are never shown, starve the page's drawing and answer touches late.
  test('runs one game frame per display frame, its game time keeping to the clock', { timeout: 120000 }, async (t) => {
    await withGame(t, server.url, {}, async (game) => {
      await game.waitReady();
      await game.waitFor('the start screen', (s) => STAND_IN || s.screen === 'start', 20000);
      const m = await game.page.evaluate(() => new Promise((done) => {
        const t = window.tumbleplum;
        const at = () => ({ wall: performance.now(), frames: t.frames, elapsed: t.elapsed });
        let displayFrames = 0, first = null;
        const tick = () => {
          if (first === null) first = at(); else displayFrames++;
          if (performance.now() - first.wall < 2000) { requestAnimationFrame(tick); return; }
          const last = at();
          done({ displayFrames, frames: last.frames - first.frames, wallMs: last.wall - first.wall,
                 gameMs: (last.elapsed - first.elapsed) * 1000 });
        };
        requestAnimationFrame(tick);
      }));
      log(`clock: ${m.frames} game frames in ${m.displayFrames} display frames; ${Math.round(m.gameMs)} ms of game time in ${Math.round(m.wallMs)} ms`);
      assert.ok(m.displayFrames > 0, 'the page drew');
      // The first and last reading may fall on either side of a game frame.
      assert.ok(m.frames <= m.displayFrames + 1, `game frames follow the display's: ${JSON.stringify(m)}`);
      assert.ok(m.frames >= m.displayFrames - 1, `every display frame runs the game: ${JSON.stringify(m)}`);
      // Game time never outruns the clock by more than the one frame (at most 0.1 s) that the
      // first reading may have missed; a frame longer than 0.1 s advances 0.1 s only, so a loaded
      // machine may fall behind, but not to half speed.
      assert.ok(m.gameMs <= m.wallMs + 100, `game time does not run ahead: ${JSON.stringify(m)}`);
      assert.ok(m.gameMs >= m.wallMs / 2, `game time keeps up with the clock: ${JSON.stringify(m)}`);
    });
  });
});

describe('the page when something is missing', () => {
  for (const name of ['tumbleplum.wasm', 'tumbleplum.data', 'tumbleplum.js']) {
    test(`a failed download of ${name} shows a retry, which then starts the game`, { timeout: 120000 }, async (t) => {
      server.missing.add(name);
      try {
        await withGame(t, server.url, {}, async (game) => {
          await game.page.waitForSelector('#retry', { state: 'visible', timeout: 30000 });
          assert.equal((await game.figures()).ready, false, 'no game runs without its files');
          assert.match(await pageText(game), /download|try again|retry/i, 'the page says what went wrong');
          server.missing.delete(name);
          await game.page.click('#retry', { timeout: 10000 });
          await game.waitReady();
          assert.ok(server.requests.filter((r) => r === name).length >= 2, `the retry asked for ${name} again`);
        });
      } finally {
        server.missing.delete(name);
      }
    });
  }

  test('a browser that keeps no data gets the message and the game still plays', { timeout: 120000 }, async (t) => {
    const removeStorage = () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    };
    await withGame(t, server.url, { initScript: removeStorage }, async (game) => {
      await game.waitReady();
      assert.ok(await visible(game, '#notice'), 'the notice is on the page');
      assert.equal((await game.figures()).persistent, false);
      assert.match(await game.page.innerText('#notice'), /not saved|no data|storage/i);
      const map = await startToMap(game);
      assert.ok(map.levels.some((l) => l.level === 1), 'the map opens');
    });
  });

  test('a browser without WebAssembly gets a clear message instead of a blank page', { timeout: 60000 }, async (t) => {
    if (STAND_IN) return t.skip('the stand-in page does not check');
    const removeWasm = () => { delete window.WebAssembly; };
    await withGame(t, server.url, { initScript: removeWasm }, async (game) => {
      await game.page.waitForFunction(() => /WebAssembly/.test(document.body.innerText), null, { timeout: 20000 });
      assert.equal((await game.figures()).ready, false);
    });
  });
});
