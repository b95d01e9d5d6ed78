// The headless program as a game a player drives: the same calls as the browser's page
// (state, tap, drag, wait for), with the clock advanced by frames instead of running, and
// its screenshots the references the browser's pictures are compared with.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const FRAME_MS = 1000 / 60;

export class HeadlessGame {
  constructor(program, dataDir, { timeoutMs = 30000 } = {}) {
    this.timeoutMs = timeoutMs;
    this.errors = [];
    this.transcript = [];  // every line sent: with --script it replays a failure
    this.waiting = [];
    this.lines = [];
    this.ended = false;
    this.process = spawn(program, ['--headless', '--data-dir', dataDir, '--lang', 'en'],
                         { stdio: ['pipe', 'pipe', 'pipe'] });
    createInterface({ input: this.process.stdout }).on('line', (line) => this.deliver(line));
    createInterface({ input: this.process.stderr }).on('line', (line) => this.errors.push(line));
    this.process.on('exit', () => { this.ended = true; this.deliver(null); });
    this.process.stdin.on('error', () => {});
  }

  deliver(line) {
    const next = this.waiting.shift();
    if (next) next(line);
    else this.lines.push(line);
  }

  nextLine() {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no answer from the headless program within ${this.timeoutMs} ms`)),
                               this.timeoutMs);
      this.waiting.push((line) => { clearTimeout(timer); resolve(line); });
    });
  }

  send(...lines) {
    if (this.ended) throw new Error(`the headless program ended\n${this.errors.slice(-5).join('\n')}`);
    this.transcript.push(...lines);
    this.process.stdin.write(lines.map((line) => line + '\n').join(''));
  }

  async state() {
    this.send('state');
    const line = await this.nextLine();
    if (line === null) throw new Error(`the headless program ended\n${this.errors.slice(-5).join('\n')}`);
    return JSON.parse(line);
  }

  async tap(point) {
    this.send(`tap ${point.x} ${point.y}`);
  }

  // Down, two moves, up, a frame apart: the finger's path a drag on the page takes too.
  async drag(from, to) {
    const mid = { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 };
    this.send(`down ${from.x} ${from.y}`, 'frames 1', `move ${mid.x} ${mid.y}`, 'frames 1',
              `move ${to.x} ${to.y}`, 'frames 1', `up ${to.x} ${to.y}`);
  }

  // Plays frames until `accept(state)` holds, at most `ms` of game time; returns that state.
  async waitFor(what, accept, ms) {
    let state = await this.state();
    for (let played = 0; !accept(state); played += 5 * FRAME_MS) {
      if (played > ms) throw new Error(`headless: ${what} not within ${ms} ms of game time; last state ${brief(state)}`);
      this.send('frames 5');
      state = await this.state();
    }
    return state;
  }

  async pause(ms) {
    this.send(`frames ${Math.round(ms / FRAME_MS)}`);
  }

  // Game time is exact here: the animations have ended after `ms`.
  async settle(ms) {
    await this.pause(ms);
  }

  async screenshot(path) {
    this.send(`screenshot ${path}`);
    await this.state();  // the screenshot is written before the answer to the next command
  }

  async close() {
    if (!this.ended) {
      this.send('quit');
      this.process.stdin.end();
    }
    await new Promise((resolve) => {
      if (this.ended) return resolve();
      const timer = setTimeout(() => { this.process.kill('SIGKILL'); resolve(); }, 10000);
      this.process.on('exit', () => { clearTimeout(timer); resolve(); });
    });
  }
}

// A state without its 81 cells, for a failure message.
export function brief(state) {
  const { cells, ...rest } = state || {};
  return JSON.stringify(rest);
}
