// The web page in Debian's chromium, driven over the DevTools protocol: the
// worked examples, the export's bytes, a failure, Enter and Esc, the phone
// layout and an offline reload. The arithmetic itself is the core's and is
// covered by its own tests; these prove the wiring.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { launchChromium } from './lib/chromium.mjs';
import { site, startServer } from './lib/server.mjs';
import { freshMains, freshMassExampleFile } from './lib/examples.mjs';

let origin;
let server;
let browser;

before(async () => {
  server = await startServer(site);
  origin = server.origin;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openPage(viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, locale: 'de-DE' });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(`${origin}/`);
  await page.waitForSelector('#F_Main:not([aria-busy])');
  return { context, page, requests };
}

// Types as a user does: into the field, after selecting what it holds.
async function typeInto(page, id, text) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.type(text);
}

// Screenshots for people to look at, where TALVENOR_SCREENSHOTS names a folder.
async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png` });
}

const caption = (page, id) => page.textContent(`#${id}`);
const value = (page, id) => page.inputValue(`#${id}`);

async function enterFreshMassExample(page) {
  await page.click('#BitBtn1');
  for (const [i, mass] of freshMains.entries()) await typeInto(page, `E2_${i + 1}_1`, mass);
  await typeInto(page, 'E2_3_2', '85');
  await typeInto(page, 'E2_9_2', '40');
  await typeInto(page, 'E2_9_3', '35');
}

describe('wide layout', () => {
  let page;
  let context;
  let requests;
  before(async () => ({ page, context, requests } = await openPage()));
  after(() => context.close());

  test('the fresh-mass example gives 597,3 dt/ha and the same 377 bytes as the desktop', async () => {
    await enterFreshMassExample(page);
    await page.click('#BB2_Berechnen');
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
    await shot(page, 'web-desktop');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#BB_Export')]);
    assert.equal(download.suggestedFilename(), 'D_Frisch.csv');
    const bytes = await readFile(await download.path());
    assert.equal(bytes.length, 377);
    assert.deepEqual(bytes, freshMassExampleFile());
  });

  // The version users see is the one the desktop's title shows, from the core.
  test('the page names its version beside the window, not below it', async () => {
    assert.match(await page.textContent('#P_Version'), /^Talvenor \d+\.\d+$/);
    const box = await page.locator('#P_Version').boundingBox();
    const viewport = page.viewportSize();
    assert.ok(box.y + box.height <= viewport.height, 'the version is off the screen');
    assert.equal(await page.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight), true, 'the page scrolls');
  });

  test('entry rules clean every keystroke and keep the caret after the typed digit', async () => {
    await typeInto(page, 'E2_20_5', '1a2');
    assert.equal(await value(page, 'E2_20_5'), '12');
    await page.keyboard.press('Home');
    await page.keyboard.type('0');
    assert.equal(await value(page, 'E2_20_5'), '12');  // a leading zero is dropped
    assert.equal(await page.$eval('#E2_20_5', (el) => el.selectionStart), 0);
    await page.keyboard.type('5');
    assert.equal(await value(page, 'E2_20_5'), '512');  // typed where the caret stood
    assert.equal(await page.$eval('#E2_20_5', (el) => el.selectionStart), 1);
    await typeInto(page, 'E2_Reihenabstand', '1,2,3');
    assert.equal(await value(page, 'E2_Reihenabstand'), '1,23');
    await typeInto(page, 'E2_Reihenabstand', '0,75');
  });

  test('Esc clears the grid and Enter calculates', async () => {
    await page.focus('#E2_1_1');
    await page.keyboard.press('Escape');
    assert.equal(await value(page, 'E2_1_1'), '0');
    assert.equal(await value(page, 'E2_20_5'), '0');
    await enterFreshMassExample(page);
    await page.keyboard.press('Enter');
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
  });

  test('a failure shows one message titled Talvenor, and OK closes it', async () => {
    await typeInto(page, 'E2_Reihenabstand', ',');
    await page.click('#BB2_Berechnen');
    const dialog = page.locator('#Fehler');
    assert.ok(await dialog.isVisible());
    assert.equal(await page.textContent('#Fehler_Titel'), 'Talvenor');
    assert.equal(await page.textContent('#Fehler_Text'), 'Floating point division by zero.');
    await page.click('#Fehler_OK');
    assert.ok(!(await dialog.isVisible()));
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
    await typeInto(page, 'E2_Reihenabstand', '0,75');
  });

  test('the dry-mass example gives 336,4 dt/ha in two steps', async () => {
    await page.click('#BitBtn2');
    assert.ok(!(await page.isVisible('#GB_Trocken2')));
    for (let plant = 1; plant <= 15; ++plant) await typeInto(page, `E3_${plant}_1`, plant === 15 ? '1140' : '1120');
    await page.keyboard.press('Enter');  // the reference-plant box answers while the dry-matter box is closed
    assert.ok(await page.isVisible('#GB_Trocken2'));
    assert.ok(await page.isChecked('#CB1'));
    await typeInto(page, 'E3_frisch', '900');
    await typeInto(page, 'E3_trocken', '410');
    await page.click('#BB_Berechnung_32');
    assert.equal(await caption(page, 'P3_Ergebnis'), '336,4 dt/ha');
  });

  test('the grain example gives 145,5 and 192 dt/ha', async () => {
    await page.click('#BBKorn');
    const cobs = ['280', '305', '260', '295', '310', '270', '285', '300', '275', '290', '315', '265'];
    for (const [i, cob] of cobs.entries()) await typeInto(page, `E4_${i + 1}_1`, cob);
    await typeInto(page, 'E4_3_2', '45');
    await typeInto(page, 'E4_7_2', '60');
    await page.click('#BB4_Berechnen');
    assert.equal(await caption(page, 'P4Frisch'), '145,5 dt/ha');
    assert.equal(await caption(page, 'P4CCM'), '192 dt/ha');
  });

  test('the harvest date counts two days per point from today', async () => {
    // A fixed today: a run that crosses midnight must give the same verdict.
    await page.clock.setFixedTime(new Date(2026, 11, 30, 10, 0, 0));
    await page.click('#BBErnte');
    await typeInto(page, 'E1_frisch', '1000');
    await typeInto(page, 'E1_trocken', '460');
    await page.click('#BB1_Berechnen');  // (460 - 200) * 100 / (1000 - 200) = 32,5 %, rounded to 32
    assert.equal(await caption(page, 'P1_Ergebnis3'), '32,5');
    assert.equal(await caption(page, 'P1_Ergebnis'), '6 Tage');
    assert.equal(await caption(page, 'P1_Ergebnis2'), '05.01.2027');
  });

  test('nothing is requested from anywhere but the page itself', () => {
    assert.ok(requests.length > 0);
    for (const url of requests) assert.ok(url.startsWith(origin), url);
  });
});

describe('phone layout, 390 × 844', () => {
  let page;
  let context;
  before(async () => ({ page, context } = await openPage({ width: 390, height: 844 })));
  after(() => context.close());

  for (const menu of ['BBErnte', 'BitBtn1', 'BitBtn2', 'BBKorn']) {
    test(`every field of ${menu}'s panel is reachable, big enough and takes input`, async () => {
      await page.click(`#${menu}`);
      if (menu === 'BitBtn2') {
        await typeInto(page, 'E3_1_1', '500');
        await page.click('#BB_Berechnung_31');
      }
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `scrolls sideways by ${overflow} px`);
      const fields = await page.$$('input[type="text"]:visible');
      assert.ok(fields.length > 0);
      for (const field of fields) {
        await field.scrollIntoViewIfNeeded();
        const box = await field.boundingBox();
        assert.ok(box.height >= 44, `a field is ${box.height} px high`);
        assert.ok(box.x >= 0 && box.x + box.width <= 390, 'a field sticks out');
      }
      await page.evaluate(() => window.scrollTo(0, 0));
      await shot(page, `web-phone-${menu}`);
      const last = fields[fields.length - 1];
      await last.click({ clickCount: 3 });
      await page.keyboard.type('7');
      assert.equal(await last.inputValue(), '7');
      assert.match(await last.getAttribute('inputmode'), /^(numeric|decimal)$/);
    });
  }
});

describe('offline', () => {
  test('once the service worker is installed the page reloads and calculates without a network', async () => {
    const { context, page } = await openPage();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await typeInto(page, 'E1_frisch', '1000');
    await typeInto(page, 'E1_trocken', '460');
    await page.keyboard.press('Enter');
    assert.equal(await caption(page, 'P1_Ergebnis3'), '32,5');
    await context.close();
  });
});

describe('touch entry', () => {
  let page;
  let context;
  before(async () => {
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE' });
    page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await page.tap('#BitBtn1');
  });
  after(() => context.close());

  // A tap 2 px inside the left edge lands before the right-aligned "0".
  async function tapLeftEdgeAndType(id, text) {
    const field = await page.$(`#${id}`);
    await field.scrollIntoViewIfNeeded();
    const box = await field.boundingBox();
    await page.touchscreen.tap(box.x + 2, box.y + box.height / 2);
    await page.keyboard.type(text);
    return field.inputValue();
  }

  test('a tap at a field\'s left edge, then 620, gives 620', async () => {
    assert.equal(await tapLeftEdgeAndType('E2_1_1', '620'), '620');
    assert.equal(await tapLeftEdgeAndType('E2_2_1', '580'), '580');
  });

  test('a point typed in the row spacing is its decimal comma', async () => {
    assert.equal(await tapLeftEdgeAndType('E2_Reihenabstand', '0.75'), '0,75');
  });
});
