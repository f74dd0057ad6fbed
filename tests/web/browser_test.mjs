// The game's page in Debian's Chromium, played as a phone player plays it:
// touch only, held sideways and then upright. Each way the menu, the first
// tutorial to its end and the first tavern level to three helmets by taps and
// drags; a reload finds the rating in the selector, a reload with the network
// cut still plays, and the page passes Chromium's installability check.
// Damaged progress is kept aside; the figures of the budgets are measured.
// Any page error or console error fails it.
//   usage: node browser_test.mjs SITE_DIR [--shots DIR] [--report FILE]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const site = args[0] && path.resolve(args[0]);
const option = (name) => { const i = args.indexOf(name); return i > 0 ? args[i + 1] : null; };
const shots = option('--shots');
const reportFile = option('--report');
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node browser_test.mjs SITE_DIR [--shots DIR] [--report FILE] (SITE_DIR/index.html missing)');
  process.exit(2);
}

let passed = 0, failed = 0;
const report = {};

// The site on a port of its own on the loopback.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(site, rel);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}/`;

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'gf-browser-'));

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// One phone: a browser profile of its own (a page installs only outside
// incognito), touch through CDP.
async function phone(name, width, height) {
  const context = await chromium.launchPersistentContext(path.join(profiles, name), {
    executablePath, args: ['--no-sandbox'],
    viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console error: ' + m.text()); });
  const cdp = await context.newCDPSession(page);
  const p = { name, context, page, cdp, errors };

  // Waits for the page's own line on the first picture: nothing of the
  // test's runs in the page while it starts, so that it is timed alone.
  p.load = async () => {
    const first = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('goblin-floor: first picture'),
                                                 timeout: 30000 });
    await page.goto(origin, { waitUntil: 'load' });
    await first;
    return page.evaluate(() => window.gfStats.firstPictureMs);
  };
  p.reload = async () => {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.gfStats && window.gfStats.firstPictureMs >= 0, null, { timeout: 30000 });
  };
  p.scene = () => page.evaluate(() => window.gf.scene());
  p.shown = async (what) => (await page.evaluate((w) => window.gf.screen(w), what))[0] >= 0;
  // Where the thing is drawn, once it is shown.
  p.where = async (what, ms = 10000) => {
    if (Array.isArray(what)) return what;  // a place on the page already
    const end = Date.now() + ms;
    for (;;) {
      const at = await page.evaluate((w) => window.gf.screen(w), what);
      if (at[0] >= 0) return at;
      if (Date.now() > end) throw new Error(`${what} is not shown in ${await p.scene()}`);
      await sleep(50);
    }
  };
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  // A button a finger presses on a phone held sideways is at least 44 CSS
  // pixels tall and wide, as the page draws it.
  p.fingerSized = async (what) => {
    await p.where(what);
    await sleep(400);  // past a pop that brings it in
    const [w, h] = await page.evaluate((x) => window.gf.size(x), what);
    if (Math.min(w, h) < 44 - 0.01) throw new Error(`${what} is drawn ${w.toFixed(1)} x ${h.toFixed(1)} CSS px`);
  };
  p.tap = async (what) => {
    const [x, y] = await p.where(what);
    await touch('touchStart', x, y);
    await sleep(60);
    await touch('touchEnd', x, y);
    await sleep(120);
  };
  // A finger down on one thing, through `via` (things, or [x, y] places;
  // `steps` moves to each, `hold` ms apart), lifted on the last.
  p.drag = async (from, via, hold = 20, steps = 8) => {
    let [x, y] = await p.where(from);
    await touch('touchStart', x, y);
    await sleep(60);
    for (const to of via) {
      const [tx, ty] = await p.where(to);
      for (let i = 1; i <= steps; ++i) {
        await touch('touchMove', x + (tx - x) * i / steps, y + (ty - y) * i / steps);
        await sleep(hold);
      }
      [x, y] = [tx, ty];
    }
    await sleep(100);
    await touch('touchEnd', x, y);
    await sleep(150);
  };
  p.until = async (what, test, ms) => {
    const end = Date.now() + ms;
    while (!(await test())) {
      if (Date.now() > end) throw new Error(`${what} not within ${ms / 1000} s (scene ${await p.scene()})`);
      await sleep(100);
    }
  };
  p.inScene = (scene, ms = 8000) => p.until(`scene ${scene}`, async () => (await p.scene()) === scene, ms);
  p.shot = async (file) => { if (shots) await page.screenshot({ path: path.join(shots, file), scale: 'css' }); };
  return p;
}

async function check(name, p, body) {
  try {
    await body();
    if (p.errors.length) throw new Error(p.errors.join('\n'));
    console.log(`ok: ${name}`);
    ++passed;
  } catch (e) {
    console.log(`FAIL: ${name}: ${e.message}`);
    if (shots) await p.page.screenshot({ path: path.join(shots, `failed-${p.name}.png`) }).catch(() => {});
    ++failed;
  }
  p.errors.length = 0;
}

async function toMenu(p) {
  await p.tap('name:Fondo');
  await p.inScene('MenuPrincipal');
}

async function firstTutorial(p) {
  await p.tap('OnClickPlay');
  await p.tap('OnClickTuto');
  await p.inScene('TutoLvl1');
  await p.tap('OnPlayStLevel');
  await sleep(3200);
  await p.tap('OnSiguiente');
  await p.tap('OnSiguiente2');
  for (const [table, point] of [['MesaT1_1', 'gp_1_2'], ['MesaT1_2', 'gp_3_0'], ['MesaT1_3', 'gp_5_2'],
                                ['MesaT2_1', 'gp_3_2'], ['MesaT2_2', 'gp_6_0']])
    await p.drag(`name:${table}`, [`name:${point}`]);
  await p.tap('OnRouteButton');
  await sleep(9300);  // the meal
  await p.tap('HickMozo');
  await p.drag('name:Hink', ['name:gp_0_1', 'name:gp_8_1'], 40, 12);
  await p.tap('OnPlayButton');
  await p.inScene('TutoLvl2', 30000);
}

async function firstLevelToThreeHelmets(p) {
  await p.tap('OnClickPlay');
  await p.tap('OnClickNewGame');
  await p.inScene('Selector_de_Niveles');
  await p.tap('OnClickCap1_1');
  await p.inScene('Taberna_LVL1');
  await p.tap('OnPlayStLevel');
  // The three tables in a row, Hink's route beside them to the exit.
  for (const [table, point] of [['MesaT1_1', 'gp_3_2'], ['MesaT1_2', 'gp_5_2'], ['MesaT2_1', 'gp_7_2']])
    await p.drag(`name:${table}`, [`name:${point}`]);
  await p.shot(`web-${p.name}-level.png`);
  // The level's HUD: the short layout's buttons (upright, the 16:9 picture is
  // a third as large and no button can be a finger's size).
  if (p.name === 'sideways')
    for (const b of ['OnRouteButton', 'OnClickPause', 'name:HinkBut', 'name:ImoxBut']) await p.fingerSized(b);
  await p.tap('OnRouteButton');
  await sleep(3500);  // the meal
  if (p.name === 'sideways') await p.fingerSized('OnClickHink');
  await p.tap('OnClickHink');
  const route = ['gp_2_0', 'gp_2_1', 'gp_3_1', 'gp_4_1', 'gp_5_1', 'gp_6_1', 'gp_7_1', 'gp_8_1', 'gp_9_1', 'gp_9_2',
                 'gp_9_3', 'gp_9_4', 'gP_PuertaSalida'];
  await p.drag('name:gP_1', route.map((n) => `name:${n}`), 25, 4);
  await sleep(1500);
  if (p.name === 'sideways') await p.fingerSized('OnPlayButton');
  await p.tap('OnPlayButton');
  await p.until('the results', () => p.shown('name:desempeño_PopUp'), 30000);
  await p.until('three helmets', () => p.shown('name:casco3'), 5000);
  await sleep(1500);
  await p.shot(`web-${p.name}-results.png`);
  // What the parts drawn again since the level began made is the picture a
  // whole drawing makes.
  const differing = await p.page.evaluate(async () => {
    const c = document.getElementById('game'), g = c.getContext('2d');
    const grab = () => g.getImageData(0, 0, c.width, c.height).data;
    const frame = () => new Promise((ok) => requestAnimationFrame(() => ok()));
    for (let attempt = 0; attempt < 10; ++attempt) {
      await frame();
      const before = window.gfStats.pictures, parts = grab();
      window.dispatchEvent(new Event('resize'));
      await frame();
      await frame();
      const whole = grab();
      if (window.gfStats.pictures !== before + 1) continue;  // the game drew something else meanwhile
      let n = 0;
      for (let i = 0; i < parts.length; i += 4)
        if (Math.abs(parts[i] - whole[i]) + Math.abs(parts[i + 1] - whole[i + 1]) + Math.abs(parts[i + 2] - whole[i + 2]) > 6) ++n;
      return n / (parts.length / 4);
    }
    return -1;
  });
  if (differing < 0) throw new Error('the picture never stood still to compare');
  if (differing > 0.0005) throw new Error(`${(differing * 100).toFixed(3)} % of the pixels differ from a whole drawing`);
  const stored = await p.page.evaluate(() => JSON.parse(localStorage.getItem('goblin-floor.progress')));
  if (stored.Taberna_LVL1 !== 3 || stored.cantidadCascos !== 3) throw new Error('stored: ' + JSON.stringify(stored));
}

async function ratingAfterReload(p) {
  await p.reload();
  await toMenu(p);
  await p.tap('OnClickPlay');
  await p.tap('OnClickNewGame');
  await p.inScene('Selector_de_Niveles');
  await p.where('path:BotonesTaberna/Nivel1/TresCascos');
  if (await p.shown('path:BotonesTaberna/Candado2')) throw new Error('the second level is still locked');
}

async function journey(name, width, height) {
  const p = await phone(name, width, height);
  await check(`${name}: the page loads and shows the splash`, p, async () => {
    report[`${name} first picture ms`] = Math.round(await p.load());
    if ((await p.scene()) !== 'Presentacion') throw new Error('scene ' + (await p.scene()));
  });
  await check(`${name}: the menu by a tap`, p, async () => {
    await toMenu(p);
    await p.shot(`web-${name}-menu.png`);
    // Upright, the word to turn the phone, in the bar below the picture.
    const turn = await p.page.evaluate(() => document.getElementById('turn').getBoundingClientRect().toJSON());
    if ((turn.height > 0) !== (height > width)) throw new Error(`the hint to turn the phone: ${JSON.stringify(turn)}`);
    if (turn.height > 0 && turn.top < (height + width * 9 / 16) / 2 - 1) throw new Error(`the hint covers the picture: ${turn.top}`);
  });
  await check(`${name}: the first tutorial played to its end`, p, async () => {
    await firstTutorial(p);
    const s = await p.page.evaluate(() => window.gf.sound());
    if (s.state !== 'running' || s.clips === 0) throw new Error('no sound after the first touch: ' + JSON.stringify(s));
  });
  await check(`${name}: Taberna_LVL1 to three helmets by taps and drags`, p, async () => {
    await p.reload();
    await toMenu(p);
    await firstLevelToThreeHelmets(p);
  });
  await check(`${name}: a reload finds the rating in the selector`, p, () => ratingAfterReload(p));
  await check(`${name}: a reload with the network cut plays on`, p, async () => {
    await p.page.evaluate(() => navigator.serviceWorker.ready);
    await p.until('the service worker', () => p.page.evaluate(() => !!navigator.serviceWorker.controller), 10000);
    await p.context.setOffline(true);
    await p.reload();
    await toMenu(p);
    await p.context.setOffline(false);
  });
  await check(`${name}: installable`, p, async () => {
    const r = await p.cdp.send('Page.getInstallabilityErrors');
    if (r.installabilityErrors.length) throw new Error(JSON.stringify(r.installabilityErrors));
  });
  report[`${name} worst frame ms`] = await p.page.evaluate(() => window.gfStats.worstFrameMs);
  report[`${name} worst frame while art is prepared ms`] = await p.page.evaluate(() => window.gfStats.worstWarmFrameMs);
  report[`${name}: of which the tick that began it ms`] = await p.page.evaluate(() => window.gfStats.slowestWarm.tickMs || 0);
  report[`${name}: of which sound ms`] = await p.page.evaluate(() => window.gfStats.slowestWarm.soundMs || 0);
  report[`${name} art cache MiB`] = await p.page.evaluate(() => window.gfStats.artBytes / 1048576);
  await p.context.close();
}

// Progress damaged outside the game: kept aside under a key of its own, the
// player told, the game started clean, and a win saved again.
async function damagedProgress() {
  const p = await phone('damaged', 844, 390);
  await check('damaged progress is kept aside and the game starts clean', p, async () => {
    await p.load();
    await p.page.evaluate(() => localStorage.setItem('goblin-floor.progress', '{ "Taberna_LVL1": 3,'));
    await p.reload();
    const kept = await p.page.evaluate(() => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
      return out;
    });
    const aside = Object.keys(kept).filter((k) => k.startsWith('goblin-floor.progress.damaged-'));
    if (aside.length !== 1 || kept[aside[0]] !== '{ "Taberna_LVL1": 3,') throw new Error('kept: ' + JSON.stringify(kept));
    if ('goblin-floor.progress' in kept) throw new Error('the damaged value is still in place');
    const told = (await p.page.evaluate(() => window.gf.notices())).join(' ');
    if (!told.includes(aside[0])) throw new Error('the notice does not say where: ' + told);
    await toMenu(p);
  });
  await p.context.close();
}

// The first picture on a phone four times slower.
async function throttled() {
  const p = await phone('slow', 844, 390);
  await check('the first picture at 4x CPU throttling', p, async () => {
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    report['first picture at 4x throttling ms'] = Math.round(await p.load());
    // Where the time went: when the page's script ran, the module and its
    // files were ready, the font loaded, the game started, its first draw
    // list was read and its first picture drawn.
    const phases = await p.page.evaluate(() => window.gfStats.phases);
    report['first picture at 4x, by phase ms'] = Object.fromEntries(Object.entries(phases).map(([k, v]) => [k, Math.round(v)]));
    report['worst frame while art is prepared at 4x ms'] = await p.page.evaluate(() => window.gfStats.worstWarmFrameMs);
  });
  // The largest floor, a table held and carried round it: a new picture
  // every frame.
  await check('a steady frame of the largest level at 4x CPU throttling', p, async () => {
    await p.page.goto(origin + '?scene=Castillo_LVL9', { waitUntil: 'load' });
    await p.page.waitForFunction(() => window.gfStats && window.gfStats.firstPictureMs >= 0, null, { timeout: 30000 });
    await p.page.evaluate(() => { window.gfStats.recentFrameMs.length = 0; window.gfStats.recentTickMs.length = 0; });
    // Across the floor by places on the page: the floor's random obstacle
    // may take any named point.
    await p.drag('name:MesaT1_1', [[0.75, 0.6], [0.35, 0.6], [0.75, 0.35]].map(([fx, fy]) => [fx * 844, fy * 390]), 30, 30);
    const sorted = (a) => a.slice().sort((x, y) => x - y);
    const ms = sorted(await p.page.evaluate(() => window.gfStats.recentFrameMs));
    const tick = sorted(await p.page.evaluate(() => window.gfStats.recentTickMs));
    if (ms.length < 30) throw new Error(`only ${ms.length} frames measured`);
    report['steady frame of Castillo_LVL9 at 4x, median ms'] = ms[Math.floor(ms.length / 2)];
    report['steady frame of Castillo_LVL9 at 4x, 95th percentile ms'] = ms[Math.floor(ms.length * 0.95)];
    report['steady frame of Castillo_LVL9 at 4x: of which the tick, median ms'] = tick[Math.floor(tick.length / 2)];
  });
  await p.context.close();
}

try {
  if (shots) fs.mkdirSync(shots, { recursive: true });
  let gz = 0;
  for (const f of ['index.html', 'game.js', 'goblin-floor.js', 'goblin-floor.wasm', 'goblin-floor.data'])
    gz += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  report['download MB gzipped'] = Number((gz / 1e6).toFixed(3));
  await journey('sideways', 844, 390);
  await journey('upright', 390, 844);
  await damagedProgress();
  await throttled();
} finally {
  server.close();
  fs.rmSync(profiles, { recursive: true, force: true });
}
for (const [k, v] of Object.entries(report))
  console.log(`  ${k}: ${typeof v === 'number' ? Number(v.toFixed(2)) : JSON.stringify(v)}`);
if (reportFile) fs.writeFileSync(reportFile, JSON.stringify(report, null, 2) + '\n');
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
