// The page in Debian's Chromium as a game a player drives: the same calls as the headless
// program (state, tap, drag, wait for), with touches and clicks at the page pixels of the
// design points `state()` reports, through the canvas's rectangle on the page.
import { chromium } from 'playwright-core';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brief } from './headless.mjs';

export const DESIGN = { width: 640, height: 1136 };
export const CHROMIUM = process.env.TUMBLEPLUM_CHROMIUM || '/usr/bin/chromium';
// Every wait of a step is bounded by one of these; the runner's own time-out bounds the whole.
export const LIMIT = { launch: 30000, ready: 60000, poll: 50 };

// A browser with its own profile folder (so storage outlives a reload and a restart) and
// one page on `url`, its console and page errors kept for a failure report.
export async function openGame(url, { profile, viewport = DESIGN, scale = 1, mobile = false, initScript, extraArgs = [] } = {}) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    timeout: LIMIT.launch,
    viewport, deviceScaleFactor: scale, isMobile: mobile, hasTouch: true,
    // The machine's GPU, if any, is not the test's: WebGL runs on the software rasteriser.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
  context.setDefaultTimeout(LIMIT.ready);
  if (initScript) await context.addInitScript(initScript);
  const page = context.pages()[0] || await context.newPage();
  const game = new BrowserGame(context, page);
  await page.goto(url, { timeout: LIMIT.ready, waitUntil: 'load' });
  return game;
}

export class BrowserGame {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.console = [];
    page.on('console', (message) => this.console.push(`[${message.type()}] ${message.text()}`));
    page.on('pageerror', (error) => this.console.push(`[pageerror] ${error.message}`));
    page.on('requestfailed', (request) => this.console.push(`[requestfailed] ${request.url()}`));
  }

  // The page's own figures: ready, firstFrameMs, frames, persistent (storage works), syncs
  // (copies of the player data to IndexedDB finished).
  async figures() {
    return this.page.evaluate(() => {
      const t = window.tumbleplum || {};
      return { ready: !!t.ready, firstFrameMs: t.firstFrameMs, frames: t.frames, persistent: t.persistent, syncs: t.syncs };
    });
  }

  async waitReady(ms = LIMIT.ready) {
    await this.page.waitForFunction(() => window.tumbleplum && window.tumbleplum.ready, null,
                                    { timeout: ms, polling: LIMIT.poll });
  }

  async state() {
    const text = await this.page.evaluate(() => {
      const s = window.tumbleplum && window.tumbleplum.state ? window.tumbleplum.state() : null;
      return typeof s === 'string' ? s : JSON.stringify(s);
    });
    if (!text) return {};
    return JSON.parse(text);
  }

  // The design area on the page: centred in the canvas and scaled to cover it, so a
  // canvas narrower than 640:1136 (a phone) crops the sides and one that fits shows it all.
  async area() {
    const r = await this.page.evaluate(() => {
      const b = document.querySelector('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const scale = Math.max(r.width / DESIGN.width, r.height / DESIGN.height);
    return { ...r, scale, x0: r.left + (r.width - DESIGN.width * scale) / 2, y0: r.top + (r.height - DESIGN.height * scale) / 2 };
  }

  // Design points (y up) to page pixels.
  async toPage(point) {
    const a = await this.area();
    return { x: a.x0 + point.x * a.scale, y: a.y0 + (DESIGN.height - point.y) * a.scale };
  }

  // A click of the mouse, as on a laptop.
  async tap(point) {
    const p = await this.toPage(point);
    await this.page.mouse.move(p.x, p.y);
    await this.page.mouse.down();
    await this.page.waitForTimeout(50);
    await this.page.mouse.up();
  }

  // A finger's drag, as on a phone: touch start, two moves, touch end, a frame or two apart.
  // Chromium answers a touch only once the page has handled it, which on a busy software-
  // rendered page takes up to a second: the events go out on their own clock (the protocol
  // keeps their order) and the answers are awaited together.
  async drag(from, to) {
    const a = await this.toPage(from), b = await this.toPage(to);
    const cdp = await this.cdp();
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
    const sent = [touch('touchStart', a)];
    await this.page.waitForTimeout(34);
    sent.push(touch('touchMove', { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }));
    await this.page.waitForTimeout(34);
    sent.push(touch('touchMove', b));
    await this.page.waitForTimeout(34);
    sent.push(touch('touchEnd', null));
    await Promise.all(sent);
  }

  async cdp() {
    if (!this.session) this.session = await this.context.newCDPSession(this.page);
    return this.session;
  }

  // Polls `state()` until `accept(state)` holds, at most `ms` of the clock; returns that state.
  async waitFor(what, accept, ms) {
    const until = Date.now() + ms;
    let state = await this.state();
    while (!accept(state)) {
      if (Date.now() > until) throw new Error(`browser: ${what} not within ${ms} ms; last state ${brief(state)}`);
      await this.page.waitForTimeout(LIMIT.poll);
      state = await this.state();
    }
    return state;
  }

  async pause(ms) {
    await this.page.waitForTimeout(ms);
  }

  // Waits `ms`, then until two screenshots half a second apart are the same (at most `limitMs`):
  // a frame longer than 0.1 s advances the game by 0.1 s only, so on a loaded machine an
  // animation's length in seconds does not say when it has ended here.
  async settle(ms, limitMs = 30000) {
    await this.pause(ms);
    const until = Date.now() + limitMs;
    let last = await this.page.screenshot();
    for (;;) {
      await this.pause(500);
      const next = await this.page.screenshot();
      if (next.equals(last)) return;
      if (Date.now() > until) throw new Error(`browser: the screen still moves after ${ms + limitMs} ms`);
      last = next;
    }
  }

  // The design area as a picture the size of the design, like the headless program's.
  async screenshot(path) {
    const a = await this.area();
    if (Math.round(a.width) !== DESIGN.width || Math.round(a.height) !== DESIGN.height) {
      throw new Error(`the canvas is ${a.width} × ${a.height} on a ${DESIGN.width} × ${DESIGN.height} window`);
    }
    await this.page.screenshot({ path, clip: { x: a.left, y: a.top, width: DESIGN.width, height: DESIGN.height } });
  }

  // The page's console and a screenshot under `folder`, named after the test.
  async saveFailure(folder, name) {
    mkdirSync(folder, { recursive: true });
    const base = join(folder, name.replace(/[^A-Za-z0-9_-]+/g, '-'));
    writeFileSync(`${base}.console.txt`, this.console.join('\n') + '\n');
    try {
      await this.page.screenshot({ path: `${base}.png`, timeout: 10000 });
    } catch (error) {
      writeFileSync(`${base}.screenshot-failed.txt`, String(error));
    }
    return base;
  }

  async close() {
    await this.context.close().catch(() => {});
  }
}
