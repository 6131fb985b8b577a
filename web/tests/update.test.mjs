// Updates: two builds of the site that differ in one file (the manifest,
// which the worker's version once left out), served one after the other at
// the same address. A returning user is told, in German, that a new version
// is waiting, keeps the old one until the button is pressed, and then gets
// the new file. The first visit gets no notice.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { basePort, site, startServer } from './lib/server.mjs';

const tools = fileURLToPath(new URL('../tools/', import.meta.url));
const template = fileURLToPath(new URL('../site/sw.js', import.meta.url));

describe('a new version', () => {
  let dir;
  let live;
  let second;
  let server;
  let browser;
  let oldDescription;
  const newDescription = 'Zweiter Build: nur diese Beschreibung ist anders.';

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'talvenor-update-'));
    live = join(dir, 'live');
    second = join(dir, 'second');
    await cp(site, live, { recursive: true });
    // The second build: the same files but the manifest, and its worker
    // written from the template as the build does.
    await cp(site, second, { recursive: true });
    const manifest = JSON.parse(await readFile(join(second, 'manifest.webmanifest'), 'utf8'));
    oldDescription = manifest.description;
    manifest.description = newDescription;
    await writeFile(join(second, 'manifest.webmanifest'), JSON.stringify(manifest));
    await cp(template, join(second, 'sw.js'));
    execFileSync(process.execPath, [join(tools, 'worker.mjs'), second]);
    server = await startServer(live, basePort + 2);
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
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
});

async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png` });
}
