// The browser version played in a real headless Chromium (Debian's), through the DevTools protocol:
// the page loads and draws its menu, the first game's help closes with Escape, a group pops and the
// score rises, the page is reloaded in the middle of the level and the progress is still there; another
// language gets its font package, and the reference web service is read across origins.
//
// REEF_WEB_PAGE_DIR is the built page (build-web/web), REEF_ASSETS_DIR the native build's assets.
// Run by `scripts/web --test`, which scripts/test calls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createReadStream, existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { decodePng, colourCount } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, '..', '..', '..');
const pageDir = process.env.REEF_WEB_PAGE_DIR || join(repo, 'build-web', 'web');
const assetsDir = process.env.REEF_ASSETS_DIR || join(repo, 'build', 'assets');
const shots = process.env.REEF_WEB_SHOTS || '';  // a folder for the screenshots, to look at them
const nothingThere = 'http://127.0.0.1:9';  // a web base that answers nothing: no daily bonus
const HELP = 16, CONTINUE = 14, DAILY_BONUS_CLASS = 'DailyBonusLayer';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };

// The page's files, served from another origin than the web service's.
function servePage() {
  const requests = [];
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    const file = join(pageDir, name);
    if (name.includes('..') || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() })));
}

function startWebService() {
  const service = spawn('python3', [join(repo, 'tools', 'webservice', 'reef_webservice.py'), '--port', '0',
    '--apps', join(repo, 'tools', 'webservice', 'sample_apps'), '--images', join(assetsDir, 'screen'),
    '--today', '2031-05-17', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    service.stdout.on('data', chunk => {
      text += chunk;
      const url = /url: (\S+)/.exec(text);
      if (url) resolve({ url: url[1], stop: () => service.kill() });
    });
    service.on('exit', code => reject(new Error(`the web service stopped (${code})`)));
  });
}

let browser, page_server, web_service;
before(async () => {
  assert.ok(existsSync(join(pageDir, 'reefglimmer.wasm')), `no built page in ${pageDir}`);
  page_server = await servePage();
  web_service = await startWebService();
  browser = await chromium.launch({
    executablePath: process.env.REEF_CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
});
after(async () => {
  await browser?.close();
  page_server?.close();
  web_service?.stop();
});

async function openPage(context, query) {
  const page = await context.newPage();
  page.on('console', message => process.env.REEF_WEB_VERBOSE && console.log(`  page: ${message.text()}`));
  page.on('pageerror', error => { throw error; });
  await page.goto(page_server.url + 'index.html' + query);
  await page.evaluate(() => window.reefGlimmer.started);
  return page;
}

// Each dump takes the sounds played since the one before: the page's are gathered in `page.sounds`.
async function dump(page) {
  const state = JSON.parse(await page.evaluate(() => window.reefGlimmer.stateDump()));
  page.sounds = (page.sounds || []).concat(state.sounds);
  return state;
}

async function waitFor(page, what, predicate, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await dump(page);
    if (predicate(state)) return state;
    if (Date.now() > end) assert.fail(`waited ${seconds} s for ${what}; the scene is ${JSON.stringify(state.scene)}`);
    await page.waitForTimeout(100);
  }
}

// The visible nodes that show `frame`, in drawing order.
function findFrames(node, frame, found = []) {
  if (node.frame === frame) found.push(node);
  for (const child of node.children || []) findFrames(child, frame, found);
  return found;
}
const findFrame = (node, frame) => findFrames(node, frame)[0] || null;

// A tap at a design point (origin bottom-left, 320 x 480 shown whole in a 640 x 960 canvas).
async function tap(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + (x / 320) * box.width, box.y + (1 - y / 480) * box.height);
}

async function tapFrame(page, frame) {
  const node = findFrame((await dump(page)).nodes, frame);
  assert.ok(node, `nothing on screen shows ${frame}`);
  await tap(page, node.x, node.y);
}

async function screenshot(page, name) {
  const png = await page.locator('#canvas').screenshot();
  if (shots) writeFileSync(join(shots, name + '.png'), png);
  return decodePng(png);
}

// A static cell with a neighbour of its colour: a group of two or more to pop.
function poppableCell(cells) {
  const at = new Map(cells.filter(c => c.visible && c.actionState === 3).map(c => [`${c.row},${c.col}`, c]));
  for (const cell of at.values()) {
    for (const [dr, dc] of [[0, 1], [1, 0]]) {
      const next = at.get(`${cell.row + dr},${cell.col + dc}`);
      if (next && next.cellType === cell.cellType) return cell;
    }
  }
  return null;
}

async function framesPerSecond(page, seconds) {
  const first = await page.evaluate(() => [window.reefGlimmer.frameCount(), performance.now()]);
  await page.waitForTimeout(seconds * 1000);
  const last = await page.evaluate(() => [window.reefGlimmer.frameCount(), performance.now()]);
  return (last[0] - first[0]) / ((last[1] - first[1]) / 1000);
}

// A web service that answers every request with a body that does not end: 256 KiB every 10 ms, up to
// 64 MiB, with no length announced. It records, per request, the bytes sent and whether the page hung up.
function serveEndlessBodies() {
  const answers = [];
  const server = createServer((request, response) => {
    const answer = { url: request.url, sent: 0, cutOff: false };
    answers.push(answer);
    response.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    const chunk = Buffer.alloc(256 << 10, 0x20);
    const timer = setInterval(() => {
      if (answer.sent >= 64 << 20) {
        clearInterval(timer);
        response.end();
        return;
      }
      response.write(chunk);
      answer.sent += chunk.length;
    }, 10);
    response.on('close', () => {
      clearInterval(timer);
      answer.cutOff = answer.sent < 64 << 20;
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, answers, close: () => server.close() })));
}

test('a web service whose answers never end is cut off at the body cap', async () => {
  const endless = await serveEndlessBodies();
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openPage(context, `?lang=en&web=${encodeURIComponent(endless.url)}`);
  await waitFor(page, 'the menu', s => s.scene.children.some(c => c.class === 'MainMenu'));
  const end = Date.now() + 30000;
  while (!(endless.answers.length > 0 && endless.answers.every(a => a.cutOff)) && Date.now() < end) {
    await page.waitForTimeout(100);
  }
  assert.ok(endless.answers.length > 0, 'the page asked the service');
  const cap = 8 << 20;  // the game's default body cap
  for (const answer of endless.answers) {
    assert.ok(answer.cutOff, `the page hung up on ${answer.url} (${answer.sent} bytes sent)`);
    assert.ok(answer.sent < 2 * cap, `${answer.url}: ${answer.sent} bytes were sent before the page hung up`);
  }
  const before = await page.evaluate(() => window.reefGlimmer.frameCount());
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => window.reefGlimmer.frameCount()) > before, 'the page still runs');
  await context.close();
  endless.close();
});

test('a game played in the page survives a reload', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openPage(context, `?lang=en&web=${nothingThere}`);
  const menu = await waitFor(page, 'the menu', s => s.scene.children.some(c => c.class === 'MainMenu'));
  const firstMenuMs = await page.evaluate(() => performance.now());
  const firstFrameMs = await page.evaluate(() => window.reefGlimmer.startedAt);
  await page.waitForTimeout(500);
  const menuShot = await screenshot(page, 'menu_en');
  assert.ok(colourCount(menuShot) > 200, `the menu looks blank (${colourCount(menuShot)} colours)`);
  assert.ok(findFrame(menu.nodes, 'btn_start.png'), 'the menu shows its start button');
  const menuFps = await framesPerSecond(page, 3);
  assert.ok(!page_server.requests.includes('cjk-font.data'), 'English needs no Chinese font');

  const soundState = () => page.evaluate(() => Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await tapFrame(page, 'btn_start.png');
  // Headless Chromium lets a page play unasked; a browser with a window waits for this first tap.
  assert.equal(await soundState(), 'running', 'the sound output is open and playing');
  await waitFor(page, 'the first game\'s help', s => s.scene.children.some(c => c.tag === HELP));
  await page.keyboard.press('Escape');  // the back key closes the help and starts the game
  let state = await waitFor(page, 'play', s => s.bank.gameState === 3 && s.cells.length === 100 &&
    s.cells.every(c => c.actionState === 3), 40);
  assert.ok(!state.scene.children.some(c => c.tag === HELP), 'the help has closed');
  const playFps = await framesPerSecond(page, 3);

  const cell = poppableCell(state.cells);
  assert.ok(cell, 'the board has a group to pop');
  await tap(page, cell.x, cell.y);  // double-tap mode: the first tap selects the group
  await page.waitForTimeout(300);
  await tap(page, cell.x, cell.y);  // and the second pops it
  state = await waitFor(page, 'the score to rise', s => s.bank.score > 0);
  const score = state.bank.score;
  await screenshot(page, 'play_en');
  assert.ok(page.sounds.length > 0, 'sounds were played');

  // The previous generation of a file is kept by a copy where there are no hard links.
  const saved = await page.evaluate(() => FS.readdir('/data'));
  assert.ok(saved.includes('variable_info_file.plist.bak'), `the data directory holds ${saved.join(', ')}`);

  // Reloaded in the middle of the level: the page is hidden on the way out, which saves the board,
  // with no time left to reach IndexedDB; the save comes back all the same.
  await page.reload();
  await page.evaluate(() => window.reefGlimmer.started);
  const reloaded = await waitFor(page, 'the menu after the reload',
    s => s.scene.children.some(c => c.class === 'MainMenu'));
  assert.equal(reloaded.bank.isFirstTimeGame, false, 'the first game is remembered');
  assert.equal(reloaded.bank.isPlayingGame, true, 'the game in progress is remembered');
  assert.ok(reloaded.bank.coins >= state.bank.coins, 'the coins are kept (with a praise\'s, paid by the save)');
  const files = await page.evaluate(() => FS.readdir('/data'));
  for (const name of ['cell_info_file.plist', 'scores_info_file.plist']) {
    assert.ok(files.includes(name), `the board's ${name} is kept`);
  }
  // Once stored in IndexedDB, another reload finds the same there alone (what the closing page
  // writes into localStorage is dropped before the page starts).
  await page.evaluate(() => window.reefGlimmer.stored());
  await page.addInitScript(() => localStorage.removeItem('reefglimmer-data-journal'));
  await page.reload();
  await page.evaluate(() => window.reefGlimmer.started);
  const again = await waitFor(page, 'the menu after a second reload', s => s.scene.children.some(c => c.class === 'MainMenu'));
  assert.equal(again.bank.isPlayingGame, true, 'the game in progress outlasts a second reload');
  assert.equal(again.bank.coins, reloaded.bank.coins, 'and so do the coins');

  // The menu offers to continue the saved game, which comes back with its board and score.
  await tapFrame(page, 'btn_start.png');
  const asked = await waitFor(page, 'the continue prompt', s => s.scene.children.some(c => c.tag === CONTINUE));
  const [, resume] = findFrames(asked.nodes, 'btn_common.png');  // new game, then continue
  await tap(page, resume.x, resume.y);
  const resumed = await waitFor(page, 'the continued game', s => s.scene.children.some(c => c.class === 'GamePlayLayer') &&
    s.bank.gameState === 3 && s.cells.length > 0, 40);
  assert.ok(resumed.bank.score >= score, `the level's score is back (${resumed.bank.score})`);
  assert.ok(resumed.cells.filter(c => c.visible).length < 100, 'the popped group stays popped');
  await screenshot(page, 'continued_en');

  const sizes = {};
  for (const name of readdirSync(pageDir)) {
    const bytes = readFileSync(join(pageDir, name));
    sizes[name] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  }
  console.log(JSON.stringify({ firstFrameMs: Math.round(firstFrameMs), firstMenuMs: Math.round(firstMenuMs), menuFps: +menuFps.toFixed(1),
    playFps: +playFps.toFixed(1), popScore: score, sizes }));
  await context.close();
});

test('Chinese gets its font, the web service answers across origins, and a touch is a tap', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 }, hasTouch: true });
  const page = await openPage(context, `?lang=zh&seed=7&web=${encodeURIComponent(web_service.url)}`);
  assert.ok(page_server.requests.includes('cjk-font.data'), 'the Chinese font package was fetched');
  // The service's date differs from the none saved: a new day, so the daily bonus opens over the menu.
  const state = await waitFor(page, 'the daily bonus', s => JSON.stringify(s.nodes).includes(DAILY_BONUS_CLASS) ||
    s.scene.stackDeeperThanOne, 40);
  assert.equal(state.bank.dateToday, '2031-05-17', 'the date came from the web service');
  await page.waitForTimeout(500);
  const shot = await screenshot(page, 'dailybonus_zh');
  assert.ok(colourCount(shot) > 200, 'the Chinese page draws');

  const close = findFrame(state.nodes, 'btn_close.png');
  assert.ok(close, 'the daily bonus shows its close button');
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + (close.x / 320) * box.width, box.y + (1 - close.y / 480) * box.height);
  await waitFor(page, 'the daily bonus to close', s => !JSON.stringify(s.nodes).includes(DAILY_BONUS_CLASS) &&
    s.scene.children.some(c => c.class === 'MainMenu'));
  // The promoted app's icon came from the service and was decoded without a thread.
  await waitFor(page, 'the promoted app\'s icon', s => JSON.stringify(s.nodes).includes('"image":"sampleapp_'));
  await screenshot(page, 'menu_zh');
  await context.close();
});
