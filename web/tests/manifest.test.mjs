// The web app manifest and the icons: what a store or a home screen reads,
// every image's real size against the size declared for it, and chromium's
// own verdict that the page can be installed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromiumProfile } from './lib/chromium.mjs';
import { site, startServer } from './lib/server.mjs';

// Width, height and whether it has an alpha channel, from the PNG's header.
async function pngInfo(file) {
  const bytes = await readFile(join(site, file));
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG', file);
  return { size: `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, alpha: [4, 6].includes(bytes[25]) };
}

describe('manifest', () => {
  let manifest;
  before(async () => { manifest = JSON.parse(await readFile(join(site, 'manifest.webmanifest'), 'utf8')); });

  test('names the app in German, with an id, a description and categories', () => {
    assert.equal(manifest.id, './');
    assert.equal(manifest.lang, 'de');
    assert.match(manifest.description, /Silomais/);
    assert.ok(manifest.categories.length > 0 && manifest.categories.every((c) => /^[a-z]+$/.test(c)));
    assert.equal(manifest.start_url, './');
  });

  test('192 and 512 px PNG icons, one maskable and opaque, each of its declared size', async () => {
    const pngs = manifest.icons.filter((icon) => icon.type === 'image/png');
    for (const icon of pngs) assert.equal((await pngInfo(icon.src)).size, icon.sizes, icon.src);
    const sizes = new Set(pngs.filter((icon) => icon.purpose !== 'maskable').map((icon) => icon.sizes));
    assert.ok(sizes.has('192x192') && sizes.has('512x512'));
    const maskable = pngs.filter((icon) => icon.purpose === 'maskable');
    assert.equal(maskable.length, 1);
    assert.equal((await pngInfo(maskable[0].src)).alpha, false);
  });

  test('a narrow and a wide screenshot, each of its declared size', async () => {
    assert.deepEqual(manifest.screenshots.map((s) => s.form_factor).sort(), ['narrow', 'wide']);
    for (const shot of manifest.screenshots) {
      assert.equal((await pngInfo(shot.src)).size, shot.sizes, shot.src);
      assert.ok(shot.label);
    }
  });

  test('index.html links the manifest and an opaque 180 px apple-touch-icon', async () => {
    const html = await readFile(join(site, 'index.html'), 'utf8');
    assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
    const touch = /<link rel="apple-touch-icon" href="([^"]+)">/.exec(html);
    assert.ok(touch);
    assert.deepEqual(await pngInfo(touch[1]), { size: '180x180', alpha: false });
  });
});

describe('installability in chromium', () => {
  let server;
  let profile;
  let context;
  before(async () => {
    server = await startServer();
    // A profile of its own: chromium installs nothing from an incognito context.
    profile = await mkdtemp(join(tmpdir(), 'talvenor-install-'));
    context = await launchChromiumProfile(profile, { locale: 'de-DE' });
  });
  after(async () => {
    await context?.close();
    await server?.stop();
    await rm(profile, { recursive: true, force: true });
  });

  test('the manifest parses without errors and chromium reports no installability errors', async () => {
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { url, errors } = await cdp.send('Page.getAppManifest', {});
    assert.equal(url, `${server.origin}/manifest.webmanifest`);
    assert.deepEqual(errors, []);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  });
});
