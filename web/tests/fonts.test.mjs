// The page's own fonts: the wide layout is measured in Liberation Sans, and
// the page carries a subset of it, so a device without that font draws the
// same text. One chromium sees the system's fonts, the other a fontconfig
// that knows only DejaVu (most phones have neither Liberation nor Arial).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './lib/chromium.mjs';
import { site, startServer } from './lib/server.mjs';

let origin;
const shipped = ['TalvenorSans-Regular.woff2', 'TalvenorSans-Bold.woff2'];
let server;
let withSystemFonts;
let withoutLiberation;
let fontconfigDir;

before(async () => {
  server = await startServer(site);
  origin = server.origin;
  fontconfigDir = await mkdtemp(join(tmpdir(), 'talvenor-fontconfig-'));
  await writeFile(join(fontconfigDir, 'fonts.conf'), `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${fontconfigDir}/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
`);
  const launch = (env) => launchChromium({ env });
  withSystemFonts = await launch(process.env);
  withoutLiberation = await launch({ ...process.env, FONTCONFIG_FILE: join(fontconfigDir, 'fonts.conf') });
});

after(async () => {
  await withSystemFonts?.close();
  await withoutLiberation?.close();
  await server?.stop();
  if (fontconfigDir) await rm(fontconfigDir, { recursive: true, force: true });
});

async function openWidePage(browser, serviceWorkers = 'block') {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: 'de-DE', serviceWorkers });
  const page = await context.newPage();
  const fonts = [];
  page.on('response', async (response) => {
    if (response.url().endsWith('.woff2')) fonts.push({ url: response.url(), body: await response.body() });
  });
  await page.goto(`${origin}/`);
  await page.waitForSelector('#F_Main:not([aria-busy])');
  await page.evaluate(() => document.fonts.ready);
  return { context, page, fonts };
}

// The fonts chromium drew an element's own text with, from the DevTools
// protocol: [{ familyName, isCustomFont, glyphCount }].
async function platformFonts(page, selectors) {
  const session = await page.context().newCDPSession(page);
  await session.send('DOM.enable');
  await session.send('CSS.enable');
  const { root } = await session.send('DOM.getDocument', { depth: 0 });
  const found = {};
  for (const selector of selectors) {
    const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    assert.ok(nodeId, `no element ${selector}`);
    found[selector] = (await session.send('CSS.getPlatformFontsForNode', { nodeId })).fonts;
  }
  await session.detach();
  return found;
}

// Selectors of every shown element with text of its own, each marked with
// an attribute of the test's (which changes nothing on the screen).
const textElements = (page) => page.evaluate(() => [...document.querySelectorAll('#F_Main *')]
  .filter((element) => delete element.dataset.fontProbe)
  .filter((element) => element.checkVisibility()
    && [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim()))
  .map((element, i) => {
    element.dataset.fontProbe = i;
    return `[data-font-probe="${i}"]`;
  }));

async function enterFreshMassExample(page) {
  await page.click('#BitBtn1');
  const masses = ['620', '580', '710', '655', '590', '630', '700', '615', '560', '645', '600', '680', '590', '625'];
  for (const [i, mass] of masses.entries()) await page.fill(`#E2_${i + 1}_1`, mass);
  await page.fill('#E2_3_2', '85');
  await page.click('#BB2_Berechnen');
  assert.match(await page.textContent('#P2_Ergebnis'), /dt\/ha$/);
}

describe('the shipped fonts', () => {
  test('are the ones the page loads, from its own site, in both weights', async () => {
    const { context, page, fonts } = await openWidePage(withoutLiberation);
    const loaded = await page.evaluate(() => [...document.fonts]
      .map((face) => ({ family: face.family.replace(/"/g, ''), weight: face.weight, status: face.status })));
    assert.deepEqual(loaded.sort((a, b) => a.weight.localeCompare(b.weight)), [
      { family: 'Talvenor Sans', weight: '400', status: 'loaded' },
      { family: 'Talvenor Sans', weight: '700', status: 'loaded' },
    ]);
    assert.deepEqual(fonts.map((font) => font.url).sort(), shipped.map((name) => `${origin}/fonts/${name}`).sort());
    for (const font of fonts) {
      const name = font.url.slice(font.url.lastIndexOf('/') + 1);
      assert.ok(font.body.equals(await readFile(join(site, 'fonts', name))), `${name} is not the shipped file`);
    }
    await context.close();
  });

  test('draw every text of every panel, normal and bold, without a fallback font', async () => {
    const { context, page } = await openWidePage(withoutLiberation);
    const panels = { BBErnte: 'harvest date', BitBtn1: 'fresh mass', BitBtn2: 'dry mass', BBKorn: 'grain' };
    const weights = new Set();
    for (const [button, panel] of Object.entries(panels)) {
      await page.click(`#${button}`);
      const selectors = await textElements(page);
      assert.ok(selectors.length > 5, `${panel}: ${selectors.length} texts`);
      for (const [selector, fonts] of Object.entries(await platformFonts(page, selectors))) {
        assert.deepEqual(fonts.map((font) => [font.familyName, font.isCustomFont]), [['Talvenor Sans', true]],
          `${panel}: ${selector}`);
        weights.add(await page.$eval(selector, (element) => getComputedStyle(element).fontWeight));
      }
    }
    assert.deepEqual([...weights].sort(), ['400', '700']);
    await context.close();
  });

  test('come from the offline cache too', async () => {
    const { context, page } = await openWidePage(withoutLiberation, 'allow');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await page.evaluate(() => document.fonts.ready);
    const { '#BBErnte': fonts } = await platformFonts(page, ['#BBErnte']);
    assert.deepEqual(fonts.map((font) => [font.familyName, font.isCustomFont]), [['Talvenor Sans', true]]);
    await context.close();
  });

  test('the licence travels with them', async () => {
    const licence = await (await fetch(`${origin}/fonts/OFL.txt`)).text();
    assert.match(licence, /SIL OPEN FONT LICENSE Version 1\.1/);
    assert.match(licence, /Reserved Font Name Liberation/);
  });
});

describe('a device without Liberation Sans', () => {
  test('really has none: a page that names it gets another font', async () => {
    for (const [browser, expected] of [[withSystemFonts, 'Liberation Sans'], [withoutLiberation, 'DejaVu Sans']]) {
      const page = await browser.newPage();
      await page.setContent('<p id="p" style="font-family: \'Liberation Sans\', sans-serif">Ertrag</p>');
      const { '#p': fonts } = await platformFonts(page, ['#p']);
      assert.deepEqual(fonts.map((font) => font.familyName), [expected]);
      await page.close();
    }
  });

  for (const [name, prepare] of [['at the start', async () => {}], ['with the fresh-mass example', enterFreshMassExample]]) {
    test(`draws the wide page as one with it, ${name}`, async () => {
      const shots = [];
      for (const browser of [withSystemFonts, withoutLiberation]) {
        const { context, page } = await openWidePage(browser);
        await prepare(page);
        shots.push(await page.screenshot({ fullPage: true, animations: 'disabled', caret: 'hide' }));
        await context.close();
      }
      if (process.env.TALVENOR_SCREENSHOTS) {
        const file = name.replace(/\W+/g, '-');
        await writeFile(join(process.env.TALVENOR_SCREENSHOTS, `fonts-system-${file}.png`), shots[0]);
        await writeFile(join(process.env.TALVENOR_SCREENSHOTS, `fonts-no-liberation-${file}.png`), shots[1]);
      }
      assert.ok(shots[0].equals(shots[1]), 'the screenshots differ');
    });
  }
});
