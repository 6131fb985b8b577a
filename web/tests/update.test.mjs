// Updates: two builds of the site that differ in one file (the manifest,
// which the worker's version once left out), served one after the other at
// the same address. A returning user is told, in German, that a new version
// is waiting, keeps the old one until the button is pressed, and then gets
// the new file. The first visit gets no notice. An update copied onto the
// server halfway (the new files but half the .wasm) is not installed: the
// old version keeps working, online and offline, and the new one comes once
// the copy is complete; a page no worker serves says what to do and keeps
// the entries.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './lib/chromium.mjs';
import { site, startServer } from './lib/server.mjs';

const buildTools = fileURLToPath(new URL('../build/', import.meta.url));
const template = fileURLToPath(new URL('../site/sw.js', import.meta.url));

describe('a new version', () => {
  let dir;
  let first;
  let live;
  let second;
  let server;
  let browser;
  let oldDescription;
  const newDescription = 'Zweiter Build: nur diese Beschreibung ist anders.';

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'talvenor-update-'));
    first = join(dir, 'first');
    live = join(dir, 'live');
    second = join(dir, 'second');
    await cp(site, first, { recursive: true });
    await cp(site, live, { recursive: true });
    // The second build: the same files but the manifest, and its worker
    // written from the template as the build does.
    await cp(site, second, { recursive: true });
    const manifest = JSON.parse(await readFile(join(second, 'manifest.webmanifest'), 'utf8'));
    oldDescription = manifest.description;
    manifest.description = newDescription;
    await writeFile(join(second, 'manifest.webmanifest'), JSON.stringify(manifest));
    await cp(template, join(second, 'sw.js'));
    execFileSync(process.execPath, [join(buildTools, 'worker.mjs'), second]);
    server = await startServer(live);
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await rm(dir, { recursive: true, force: true });
  });

  const description = (page) => page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()).then((m) => m.description));
  const cacheNames = (page) => page.evaluate(() => caches.keys());
  const workerVersion = async (folder) => /talvenor-([0-9a-f]{16})/.exec(await readFile(join(folder, 'sw.js'), 'utf8'))[1];

  test('the two builds have different worker versions', async () => {
    assert.notEqual(await workerVersion(live), await workerVersion(second));
  });

  test('the notice comes after a new build, and its button brings the new file', async () => {
    const context = await browser.newContext({ locale: 'de-DE' });
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.equal(await page.$('#Update'), null, 'no notice without a new version');
    assert.equal(await description(page), oldDescription);

    // The second build goes live.
    await rm(live, { recursive: true });
    await cp(second, live, { recursive: true });
    await page.reload();
    await page.waitForSelector('#Update_Laden');
    assert.equal(await page.textContent('#Update_Laden'), 'Neue Version – neu laden');
    assert.equal(await page.getAttribute('#Update', 'role'), 'status');
    assert.equal(await description(page), oldDescription, 'the old version stays until asked');
    await shot(page, 'web-update-notice');

    await Promise.all([page.waitForEvent('load'), page.click('#Update_Laden')]);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.equal(await description(page), newDescription);
    assert.equal(await page.$('#Update'), null);
    assert.deepEqual(await cacheNames(page), [`talvenor-${await workerVersion(second)}`]);
    await context.close();
  });

  // The server's folder as a build left it, or halfway through copying the
  // second build over the first: every file new but the core, cut in half.
  async function goLive(build, { halfWasm = false } = {}) {
    await rm(live, { recursive: true, force: true });
    await cp(build, live, { recursive: true });
    if (halfWasm) {
      const wasm = join(live, 'talvenor_web.wasm');
      const bytes = await readFile(wasm);
      await writeFile(wasm, bytes.subarray(0, bytes.length >> 1));
    }
  }

  const ready = (page) => page.waitForSelector('#F_Main:not([aria-busy])');
  async function typeInto(page, id, text) {
    await page.click(`#${id}`, { clickCount: 3 });
    await page.keyboard.type(text);
    await page.waitForFunction((app) => app.talvenor.saved(), await page.evaluateHandle(() => import('./app.js')));
  }
  const savedSession = (page) => page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('talvenor', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('session').objectStore('session').get('current');
      get.onsuccess = () => resolve(get.result ?? null);
    };
  }));

  // Bounded: a worker that never comes fails the test, it does not hang it.
  async function until(check, what) {
    for (let i = 0; i < 300; ++i) {
      if (await check()) return;
      await new Promise((resolve) => { setTimeout(resolve, 100); });
    }
    assert.fail(`${what}: not within 30 s`);
  }
  const registered = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration()
    .then(({ installing, waiting }) => ({ installing: installing !== null, waiting: waiting !== null })));

  test('copied halfway it is not installed, the old one works online and offline; copied whole it comes', async () => {
    await goLive(first);
    const context = await browser.newContext({ locale: 'de-DE' });
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await typeInto(page, 'E1_frisch', '1000');
    const oldCache = `talvenor-${await workerVersion(first)}`;

    await goLive(second, { halfWasm: true });
    server.clear();
    await page.reload();
    await ready(page);
    // The new worker fetched the half core, found it short and was dropped.
    await until(() => server.requests().some((r) => r.path === '/talvenor_web.wasm'), 'the new worker\'s fetch of the core');
    await until(async () => !(await registered(page)).installing, 'the end of the new worker\'s install');
    assert.deepEqual(await registered(page), { installing: false, waiting: false }, 'a version with half a core installed');
    assert.equal(await page.$('#Update'), null, 'no notice of a version that is not whole');
    assert.equal(await description(page), oldDescription);
    assert.deepEqual(await cacheNames(page), [oldCache]);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');

    await context.setOffline(true);
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');
    assert.equal(await page.$('p.loading[role="alert"]'), null);
    await context.setOffline(false);

    // The copy completes: the same worker script, tried again on the next visit.
    await goLive(second);
    await page.reload();
    await page.waitForSelector('#Update_Laden');
    assert.equal(await description(page), oldDescription, 'the old version stays until asked');
    await Promise.all([page.waitForEvent('load'), page.click('#Update_Laden')]);
    await ready(page);
    assert.equal(await description(page), newDescription);
    assert.deepEqual(await cacheNames(page), [`talvenor-${await workerVersion(second)}`]);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');
    await context.close();
  });

  test('a page no worker serves says what is wrong and what to do, and keeps the entries', async () => {
    const incomplete = 'Die neue Version ist noch unvollständig – bitte später neu laden. Die Eingaben bleiben erhalten.';
    const cases = [
      ['half the core', () => goLive(second, { halfWasm: true }), incomplete],
      ['no core yet', async () => { await goLive(second); await rm(join(live, 'talvenor_web.wasm')); }, incomplete],
      ['no glue yet', async () => { await goLive(second); await rm(join(live, 'talvenor_web.js')); }, incomplete],
      ['no page module yet', async () => { await goLive(second); await rm(join(live, 'effects.js')); }, incomplete],
      ['no boot module yet', async () => { await goLive(second); await rm(join(live, 'boot.js')); }, incomplete],
    ];
    // Workers blocked: as on a first visit, the page comes from the server.
    const context = await browser.newContext({ serviceWorkers: 'block', locale: 'de-DE' });
    const page = await context.newPage();
    await goLive(first);
    await page.goto(`${server.origin}/`);
    await ready(page);
    await typeInto(page, 'E1_frisch', '1000');
    const session = await savedSession(page);
    assert.ok(session);
    for (const [what, copy, text] of cases) {
      await copy();
      await page.reload();
      await page.waitForSelector('#F_Main p.loading[role="alert"]');
      assert.equal(await page.textContent('#F_Main p.loading[role="alert"]'), text, what);
      assert.deepEqual(await savedSession(page), session, what);
    }

    // The copy completes: the page starts with the entries.
    await goLive(second);
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');

    // Any other failure keeps its own words.
    const other = await context.newPage();
    await other.addInitScript(() => {
      WebAssembly.compileStreaming = () => Promise.reject(new Error('Testfehler'));
    });
    await other.goto(`${server.origin}/`);
    await other.waitForSelector('#F_Main p.loading[role="alert"]');
    assert.equal(await other.textContent('#F_Main p.loading[role="alert"]'), 'Talvenor konnte nicht starten: Testfehler');
    await context.close();
  });
});

async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png` });
}
