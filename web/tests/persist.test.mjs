// Nothing typed is lost on the page: a reload, a browser killed by the
// system and started again on the same profile, and a damaged saved state.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { basePort, startServer } from './lib/server.mjs';
import { freshMains } from './lib/examples.mjs';

let server;
before(async () => { server = await startServer(undefined, basePort + 10); });
after(() => server.stop());

async function typeInto(page, id, text) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.type(text);
}

async function ready(page) {
  await page.waitForSelector('#F_Main:not([aria-busy])');
}

// The state is on disk once the page says so: the last write has completed.
const saved = (page) => page.waitForFunction(() => window.talvenor.saved());

async function exportBytes(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#BB_Export')]);
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  return Buffer.concat(chunks);
}

describe('a reload', () => {
  let browser;
  let context;
  let page;
  before(async () => {
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, acceptDownloads: true, locale: 'de-DE' });
    page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
  });
  after(() => browser.close());

  test('keeps the example\'s entries, panel, result, registers and export bytes', async () => {
    await page.click('#BitBtn1');
    for (const [i, mass] of freshMains.entries()) await typeInto(page, `E2_${i + 1}_1`, mass);
    await typeInto(page, 'E2_3_2', '85');
    await typeInto(page, 'E2_9_2', '40');
    await typeInto(page, 'E2_9_3', '35');
    await page.click('#BB2_Berechnen');
    assert.equal(await page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    const bytes = await exportBytes(page);
    const registers = await page.evaluate(() => window.talvenor.registers());
    await saved(page);

    await page.reload();
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Frischmasse'), true);
    assert.equal(await page.isVisible('#Formular_Erntetermin'), false);
    assert.equal(await page.inputValue('#E2_1_1'), '620');
    assert.equal(await page.inputValue('#E2_9_3'), '35');
    assert.equal(await page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    assert.deepEqual(await page.evaluate(() => window.talvenor.registers()), registers);
    assert.deepEqual(await exportBytes(page), bytes);
  });

  test('after a clear keeps the cleared panel', async () => {
    await page.click('#BB2_Loeschen');
    await saved(page);
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E2_1_1'), '0');
  });

  test('ignores a damaged saved state, starts as usual and drops it', async () => {
    await typeInto(page, 'E2_1_1', '777');
    await saved(page);
    // A state from another version, or cut short.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor', 1);
      request.onsuccess = () => {
        const transaction = request.result.transaction('session', 'readwrite');
        transaction.objectStore('session').put('Talvenor-Sitzung 999\nkaputt', 'current');
        transaction.oncomplete = () => { request.result.close(); resolve(); };
        transaction.onerror = () => reject(transaction.error);
      };
    }));
    await page.reload();
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Erntetermin'), true);
    assert.equal(await page.inputValue('#E2_1_1'), '0');
    assert.equal(await page.isVisible('#Fehler'), false);
    const left = await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('talvenor', 1);
      request.onsuccess = () => {
        const get = request.result.transaction('session').objectStore('session').get('current');
        get.onsuccess = () => resolve(get.result ?? null);
      };
    }));
    assert.equal(left, null);
  });
});

// On a slow phone the window is there seconds before the core: what is
// typed and tapped then counts, after the saved session, and the panel it
// was typed on stays.
describe('typing before the core has arrived', () => {
  test('keeps the saved session and the early entries, and makes the early tap', async () => {
    const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
    // No worker, so that the core's download can be held back.
    const context = await browser.newContext({ serviceWorkers: 'block', locale: 'de-DE' });
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BitBtn1');
    await typeInto(page, 'E2_1_1', '620');
    await saved(page);

    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/talvenor_web.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.reload();
    // Typed straight into the field that has the focus: its "0" is selected, not kept.
    await page.waitForSelector('#E1_frisch:focus');
    await page.keyboard.type('1000');
    await page.fill('#E1_trocken', '4a60');
    await page.click('#BB1_Berechnen');
    assert.equal(await page.getAttribute('#F_Main', 'aria-busy'), 'true', 'the core is still held back');
    release();
    await ready(page);

    assert.equal(await page.isVisible('#Formular_Erntetermin'), true);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');
    assert.equal(await page.inputValue('#E1_trocken'), '460');
    assert.equal(await page.textContent('#P1_Ergebnis3'), '32,5');
    assert.equal(await page.inputValue('#E2_1_1'), '620');
    await saved(page);
    await context.unroute('**/talvenor_web.wasm');
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E1_trocken'), '460');
    await browser.close();
  });
});

// Chromium started as its own process on a profile folder, so that it can
// be killed as a phone's system kills a browser.
async function startChromium(profile) {
  const child = spawn('/usr/bin/chromium', [
    '--headless=new', '--no-sandbox', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--no-first-run', '--no-default-browser-check', 'about:blank',
  ], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let text = '';
  child.stderr.setEncoding('utf8');
  for (let i = 0; i < 600 && !/ws:\/\/\S+/.test(text); ++i) {
    const [chunk] = await Promise.race([once(child.stderr, 'data'), new Promise((r) => setTimeout(() => r(['']), 100))]);
    text += chunk;
  }
  const endpoint = /ws:\/\/\S+/.exec(text);
  assert.ok(endpoint, 'chromium told no DevTools address');
  const browser = await chromium.connectOverCDP(endpoint[0]);
  return { child, browser };
}

describe('a browser killed and started again on the same profile', () => {
  let profile;
  before(async () => { profile = await mkdtemp(join(tmpdir(), 'talvenor-profile-')); });
  after(() => rm(profile, { recursive: true, force: true }));

  test('keeps the entries typed 3 s before the kill', async () => {
    let { child, browser } = await startChromium(profile);
    let page = await browser.contexts()[0].newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BBKorn');
    await typeInto(page, 'E4_1_1', '120');
    await typeInto(page, 'E4_1_2', '95');
    await page.waitForTimeout(3000);
    process.kill(-child.pid, 'SIGKILL');
    await once(child, 'exit');

    ({ child, browser } = await startChromium(profile));
    page = await browser.contexts()[0].newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Kornertrag'), true);
    assert.equal(await page.inputValue('#E4_1_1'), '120');
    assert.equal(await page.inputValue('#E4_1_2'), '95');
    await browser.close();
    process.kill(-child.pid, 'SIGKILL');
    await once(child, 'exit');
  });
});
