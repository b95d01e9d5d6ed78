// A player's way through a fresh game: tap to start, the map, level 1's dialog, its lesson
// by the swaps its hand shows, the level won with line-making swaps, and back to the map.
// It only reads `state` and touches the points it reports, so the same walk runs on the
// headless program (which makes the reference pictures) and on the page in a browser.
import { brief } from './headless.mjs';

const GRID = 9;
const LAST_COLOURED = 998;

const colourOf = (code) => (code !== null && code <= LAST_COLOURED && code !== 999 ? Math.floor(code / 100) : null);

// The centre of cell (row, column) in design points.
export function cellCentre(state, row, column) {
  const g = state.cellGeometry;
  return { x: g.x + column * g.width, y: g.y - row * g.height };
}

// The longest line a swap of two neighbours makes; 0 when it makes none.
function lineAfterSwap(codes, a, b) {
  const swapped = codes.map((row) => row.slice());
  [swapped[a[0]][a[1]], swapped[b[0]][b[1]]] = [swapped[b[0]][b[1]], swapped[a[0]][a[1]]];
  let best = 0;
  for (const [r, c] of [a, b]) {
    const colour = colourOf(swapped[r][c]);
    if (colour === null) continue;
    for (const [dr, dc] of [[0, 1], [1, 0]]) {
      let run = 1;
      for (const sign of [1, -1]) {
        for (let rr = r + sign * dr, cc = c + sign * dc;
             rr >= 0 && rr < GRID && cc >= 0 && cc < GRID && colourOf(swapped[rr][cc]) === colour;
             rr += sign * dr, cc += sign * dc) run++;
      }
      if (run >= 3) best = Math.max(best, run);
    }
  }
  return best;
}

// The swap that makes the longest line (the first such from the top left), or null.
export function bestSwap(state) {
  const cell = (r, c) => state.cells[r * GRID + c];
  const movable = (r, c) => r < GRID && c < GRID && cell(r, c).grid && cell(r, c).code !== null &&
    !cell(r, c).lock && !cell(r, c).cream && !cell(r, c).chocolate;
  const codes = [];
  for (let r = 0; r < GRID; r++) codes.push(state.cells.slice(r * GRID, (r + 1) * GRID).map((c) => c.code));
  let best = null;
  for (let r = 0; r < GRID; r++) {
    for (let c = 0; c < GRID; c++) {
      for (const [nr, nc] of [[r, c + 1], [r + 1, c]]) {
        if (!movable(r, c) || !movable(nr, nc)) continue;
        const line = lineAfterSwap(codes, [r, c], [nr, nc]);
        if (line > (best ? best.line : 0)) best = { line, from: cellCentre(state, r, c), to: cellCentre(state, nr, nc) };
      }
    }
  }
  return best;
}

const button = (state, name) => (state.buttons || []).find((b) => b.name === name);

// Waits for a dialog's button, lets the dialog finish coming in (its buttons take no
// touch while it grows), and presses the button where it then stands.
async function press(game, what, accept, name) {
  await game.waitFor(what, (s) => accept(s) && button(s, name), LIMIT.scene);
  await game.pause(1000);
  const state = await game.state();
  if (!accept(state) || !button(state, name)) throw new Error(`${what}: ${name} went away: ${brief(state)}`);
  await game.tap(button(state, name));
}
const onMap = (state) => state.screen === 'map' && (state.dialogs || []).length === 0 && (state.levels || []).length > 0;

// Seconds of game time (headless) or of the clock (browser) each step may take.
const LIMIT = { scene: 20000, turn: 30000, finale: 60000 };

// The walk. `shot(name)` is called on the start screen and on the lesson's first board
// once its hand has stopped, `onFinished(state)` when the level's last turn has played;
// `log` takes a line per step.
export async function playFirstLevel(game, { shot = async () => {}, log = () => {}, onFinished = async () => {} } = {}) {
  let state = await openLesson(game, { shot, log });
  await shot('board', state);

  // The lesson: each step's swap as its hand shows it, then the tap that closes it.
  const movesAtStart = state.movesLeft;
  for (let steps = 0; state.teach; steps++) {
    if (steps > 10) throw new Error(`the lesson does not end: ${brief(state)}`);
    const step = state.teach.step;
    if (state.teach.from) {
      log(`lesson step ${step}: swap (${state.teach.from.x}, ${state.teach.from.y}) to (${state.teach.to.x}, ${state.teach.to.y})`);
      await game.drag(state.teach.from, state.teach.to);
    } else {
      log(`lesson step ${step}: tap to close`);
      await game.tap({ x: 320, y: 1000 });
    }
    state = await game.waitFor(`the lesson past step ${step}`, (s) => s.still && (!s.teach || s.teach.step !== step),
                               LIMIT.turn);
  }
  if (state.movesLeft >= movesAtStart) throw new Error(`the lesson's swaps took no move: ${brief(state)}`);

  // The rest of the level with the longest lines the board offers.
  for (let turns = 0; !state.levelFinished; turns++) {
    if (turns > 40 || state.movesLeft < 1) throw new Error(`level 1 not won in ${turns} turns: ${brief(state)}`);
    const swap = bestSwap(state);
    log(`turn ${turns + 1}: ${state.movesLeft} moves left, score ${state.score}, frame ${state.frame}`);
    if (!swap) throw new Error(`no line to make on a still board: ${brief(state)}`);
    await game.drag(swap.from, swap.to);
    const before = state.movesLeft;
    state = await game.waitFor(`turn ${turns + 1}`, (s) => s.levelFinished || s.screen !== 'game' ||
                               (s.still && s.movesLeft < before), LIMIT.turn);
    if (state.screen !== 'game') break;
  }
  log(`level finished with ${state.score} points, ${state.movesLeft} moves left`);
  await onFinished(state);

  // The finale spends what is left; then the result, and its way back to the map.
  await game.waitFor('the result dialog', (s) => s.screen === 'win', LIMIT.finale);
  await press(game, 'the result dialog', (s) => s.screen === 'win', 'Button_next');

  // "Next" walks the marker to level 2 and opens its dialog; closing it leaves the map.
  await press(game, 'level 2\'s dialog', (s) => s.screen === 'map' && (s.dialogs || []).includes('LevelDetailLayer'),
              'Button_close');
  return openMap(game);
}

// From the start screen to level 1's lesson board of a fresh player, once the lesson's
// hand has stopped; returns the board's state.
export async function openLesson(game, { shot = async () => {}, log = () => {} } = {}) {
  let state = await game.waitFor('the start screen', (s) => s.screen === 'start', LIMIT.scene);
  await shot('start', state);
  await game.tap({ x: 320, y: 568 });

  state = await game.waitFor('the map with level 1', onMap, LIMIT.scene);
  const one = state.levels.find((l) => l.level === 1);
  if (!one) throw new Error(`level 1 is not on the map: ${brief(state)}`);
  log(`map: levels ${JSON.stringify(state.levels)}`);
  await game.tap(one);

  await press(game, 'level 1\'s dialog', (s) => (s.dialogs || []).includes('LevelDetailLayer'), 'Button_start');

  state = await game.waitFor('the lesson\'s first step', (s) => s.screen === 'game' && s.teach && s.teach.from,
                             LIMIT.scene);
  // The hand makes four rounds of 1.8 s and then rests hidden: the board is still from then on.
  await game.settle(8000);
  return game.state();
}

// The map as it stands once no dialog covers it.
export async function openMap(game) {
  return game.waitFor('the map without a dialog', onMap, LIMIT.scene);
}

// From the start screen to the map, as after a reload.
export async function startToMap(game) {
  await game.waitFor('the start screen', (s) => s.screen === 'start', LIMIT.scene);
  await game.tap({ x: 320, y: 568 });
  return openMap(game);
}
