// The page in headless Chromium (the system's chromium, driven by Playwright): it loads from the
// file system, draws the board, keeps its save across a reload, and a click on the pillar button
// buys a pillar that the reload keeps, and Esc / P pause and play on. Prints the page's frame time
// and writes a screenshot.
//
//   node --test web/tests/browser.mjs   with PEGSTORM_WEB_PAGE=build-web/index.html
//   (PEGSTORM_CHROMIUM: the browser to drive; default: chromium on PATH)
//   (PEGSTORM_WEB_SHOT: where the screenshot goes; default beside the page)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const pagePath = resolve(process.env.PEGSTORM_WEB_PAGE ?? 'build-web/index.html');
const shotPath = resolve(process.env.PEGSTORM_WEB_SHOT ?? join(dirname(pagePath), 'screenshot.png'));
// the purchase bar's pillar button, below the main window
const PILLAR_BUTTON = 'MainBottom/btn Pillars/imgBG';

function findChromium() {
  if (process.env.PEGSTORM_CHROMIUM) return process.env.PEGSTORM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // next
    }
  }
  throw new Error('no chromium on PATH (set PEGSTORM_CHROMIUM)');
}

let browser, context, page;
const consoleErrors = [];

before(async () => {
  assert.ok(existsSync(pagePath), `${pagePath} is missing: make web`);
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // this machine's network is closed: no background connections, no updates
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           // file:// pages may keep IndexedDB; the test opens the page as a player would
           '--allow-file-access-from-files'],
  });
  context = await browser.newContext({ viewport: { width: 600, height: 900 } });
  page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
});

after(async () => {
  await browser?.close();
});

async function open(minFrames) {
  await page.waitForFunction((n) => window.Module?.pegstormStats?.frames >= n, minFrames,
                             { timeout: 60_000, polling: 50 });
}

const storeInt = (key) => page.evaluate(
    (k) => Module.ccall('pegstorm_web_store_int', 'number', ['string', 'number'], [k, -1]), key);
const waitSaved = () => page.waitForFunction(() => Module._pegstorm_web_saved() === 1, null,
                                             { timeout: 30_000, polling: 50 });

test('the page loads from the file system and draws the board', async () => {
  await page.goto(pathToFileURL(pagePath).href);
  await open(120);
  // the canvas holds a picture: many colours, and the board's half is not one flat fill
  const look = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let boardVaried = 0;
    const first = d[(Math.floor(c.height * 0.7) * c.width) * 4];
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
      if (i > d.length * 0.45 && d[i] !== first) ++boardVaried;
    }
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, colours: colours.size, boardVaried, cw: r.width, ch: r.height };
  });
  console.log(`canvas ${look.w}x${look.h} shown at ${look.cw.toFixed(0)}x${look.ch.toFixed(0)}, ` +
              `${look.colours} colours`);
  assert.equal(look.w, 540);
  assert.equal(look.h, 960);
  assert.ok(Math.abs(look.cw / look.ch - 540 / 960) < 0.01, 'the view keeps its aspect');
  assert.ok(look.ch <= 900 + 0.5 && look.ch > 890, 'the view fills the window height');
  assert.ok(look.colours > 40, `a picture, not a flat fill (${look.colours} colours)`);
  assert.ok(look.boardVaried > 500, 'the board is drawn');
  assert.deepEqual(consoleErrors, []);
});

test('frame time in Chromium', async () => {
  await page.evaluate(() => {
    Module.pegstormStats.recent.length = 0;
    Module.pegstormStats.recentDraw.length = 0;
  });
  await page.waitForFunction(() => Module.pegstormStats.recent.length >= 300, null,
                             { timeout: 60_000, polling: 100 });
  const s = await page.evaluate(() => {
    const r = [...Module.pegstormStats.recent].sort((a, b) => a - b);
    const d = [...Module.pegstormStats.recentDraw].sort((a, b) => a - b);
    const mean = r.reduce((a, b) => a + b, 0) / r.length;
    return { n: r.length, mean, median: r[r.length >> 1], p95: r[Math.floor(r.length * 0.95)],
             max: r[r.length - 1], drawMedian: d[d.length >> 1] };
  });
  console.log(`frame time over ${s.n} frames (game frame + draw + blit): mean ${s.mean.toFixed(2)} ms, ` +
              `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms, max ${s.max.toFixed(2)} ms; ` +
              `of it the renderer's draw step, median ${s.drawMedian.toFixed(2)} ms`);
  console.log(`page size ${(statSync(pagePath).size / 1e6).toFixed(2)} MB`);
  assert.ok(s.n >= 300);
  // the picture after some seconds of play, balls on the board
  await page.locator('#screen').screenshot({ path: shotPath });
  console.log(`screenshot ${shotPath}`);
});

test('a reload keeps the save', async () => {
  await waitSaved();
  const keys = await page.evaluate(() => Module._pegstorm_web_key_count());
  assert.ok(keys > 0, 'the game has written its save');
  await page.reload();
  await open(2);
  const after = await page.evaluate(() => Module._pegstorm_web_key_count());
  assert.ok(after >= keys, `the save came back from IndexedDB (${after} keys of ${keys})`);
});

test('a click on the pillar button buys a pillar, and a reload keeps it', async (t) => {
  const where = await page.evaluate((p) => {
    if (!Module.ccall('pegstorm_web_locate', 'number', ['string'], [p])) return null;
    const c = document.getElementById('screen').getBoundingClientRect();
    return { x: c.left + Module._pegstorm_web_located_x() * c.width / 540,
             y: c.top + Module._pegstorm_web_located_y() * c.height / 960 };
  }, PILLAR_BUTTON);
  if (!where) {
    t.skip(`no "${PILLAR_BUTTON}" on this build yet`);
    return;
  }
  const bought = await storeInt('BuyPollCount');
  await page.mouse.click(where.x, where.y);
  await page.waitForFunction((n) => Module.ccall('pegstorm_web_store_int', 'number',
                                                 ['string', 'number'], ['BuyPollCount', -1]) > n,
                             Math.max(bought, 0), { timeout: 10_000, polling: 20 });
  const now = await storeInt('BuyPollCount');
  assert.equal(now, Math.max(bought, 0) + 1);
  // the click was the page's first gesture: the audio has started
  await page.waitForFunction(() => Module._pegstorm_web_audio_running() === 1, null,
                             { timeout: 10_000, polling: 20 });
  // and plays the game's sound files: the music waiting for the gesture, the effects after it
  await page.waitForFunction(() => Module.pegstormAudio.started > 0, null,
                             { timeout: 10_000, polling: 50 });
  const sounds = await page.evaluate(() => Object.keys(Module.pegstormAudio.buffers)
      .filter((k) => Module.pegstormAudio.buffers[k] instanceof AudioBuffer));
  console.log(`sounds decoded: ${sounds.join(', ')}`);
  await waitSaved();
  await page.reload();
  await open(2);
  assert.equal(await storeInt('BuyPollCount'), now);
});

test('Esc pauses and P plays on; a held key does not toggle again', async () => {
  const timeScale = () => page.evaluate(() => Module._pegstorm_web_time_scale());
  const frames = () => page.evaluate(() => Module.pegstormStats.frames);
  const waitFrames = async (n) => {
    const from = await frames();
    await page.waitForFunction((f) => Module.pegstormStats.frames >= f, from + n,
                               { timeout: 10_000, polling: 20 });
  };
  const playing = await timeScale();
  assert.ok(playing > 0, 'the game plays before the key');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module._pegstorm_web_time_scale() === 0, null,
                             { timeout: 10_000, polling: 20 });
  await page.keyboard.down('p');
  await page.waitForFunction(() => Module._pegstorm_web_time_scale() > 0, null,
                             { timeout: 10_000, polling: 20 });
  await waitFrames(3);
  await page.keyboard.down('p');  // held: the browser's repeat
  await waitFrames(3);
  await page.keyboard.up('p');
  assert.equal(await timeScale(), playing, 'the repeat left the game playing');
  assert.deepEqual(consoleErrors, []);
});
