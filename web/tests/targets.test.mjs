// Every touch target on the phone can be touched: each visible control of
// every panel is at least 44 × 44 px (a check box through the label around
// it), and what lies at its centre is the control or its label, so that a
// tap there reaches it. Two phones, 390 × 844 and 320 × 568, with touch, in
// Debian's chromium; the panels are opened and filled with real taps and
// typing, as a thumb does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium } from './lib/chromium.mjs';
import { startServer } from './lib/server.mjs';

const phones = [{ width: 390, height: 844 }, { width: 320, height: 568 }];
const menus = { BBErnte: 'Erntetermin', BitBtn1: 'Frischmasse', BitBtn2: 'Trockenmasse', BBKorn: 'Kornertrag' };
const least = 44;  // px, a fingertip
const bounded = { timeout: 30_000 };

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openPage(viewport) {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true, locale: 'de-DE' });
  const page = await context.newPage();
  await page.goto(`${server.origin}/`);
  await page.waitForFunction(() => !document.getElementById('F_Main').hasAttribute('aria-busy'), null, bounded);
  return { context, page };
}

// The page brings the focused field into sight two frames after the focus
// moved (viewport.js); bounded, should no frame come.
const pageScrolled = (page) => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  setTimeout(resolve, 1000);
}));

// A real tap at the centre of the control, brought into view first where it
// is not (the menu bar and "Berechnen" stay in view by themselves), aimed
// once the page's own scrolling is done: else it may move the control from
// under the finger.
async function tap(page, id) {
  await pageScrolled(page);
  const locator = page.locator(`#${id}`);
  await locator.scrollIntoViewIfNeeded();
  const box = await locator.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function openPanel(page, menu) {
  await tap(page, menu);
  await page.waitForFunction((id) => document.getElementById(id).getAttribute('aria-current') === 'page', menu, bounded);
}

// As a soft keyboard types: one character at a time into the tapped field.
async function type(page, id, text) {
  await tap(page, id);
  await page.waitForFunction((field) => document.activeElement?.id === field, id, bounded);
  for (const character of text) await page.keyboard.insertText(character);
}

// The dry-mass panel's second box opens once a reference plant is chosen.
async function openDryMatterBox(page) {
  const weights = { E3_1_1: '500', E3_1_6: '120', E3_2_1: '480', E3_2_6: '150', E3_3_1: '520', E3_3_6: '140' };
  for (const [id, grams] of Object.entries(weights)) await type(page, id, grams);
  await tap(page, 'BB_Berechnung_31');
  await page.waitForFunction(() => document.getElementById('GB_Trocken2').getClientRects().length > 0, null, bounded);
}

// Every visible control on the page that misses a fingertip: too small, or
// something else at its centre. Each is brought to the middle of the screen
// first, away from the sticky menu bar and "Berechnen", as a thumb would
// scroll it there before tapping. A disabled control takes no tap and is no
// target: the ticked box of the dry-mass panel's legend is a picture of the
// tick, drawn at the cards' size.
function offenders(page, least) {
  return page.evaluate((least) => {
    const controls = [...document.querySelectorAll('#F_Main :is(input, button, select, textarea)')]
      .filter((el) => !el.disabled && !el.closest('[hidden]') && el.getClientRects().length > 0);
    const name = (el) => el.id || el.textContent.trim() || el.outerHTML.slice(0, 60);
    const what = (el) => (el ? `${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ''}${el.className && typeof el.className === 'string' ? `.${el.className.trim().split(/\s+/).join('.')}` : ''}` : 'nothing');
    const found = [];
    for (const el of controls) {
      el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
      const box = el.getBoundingClientRect();
      // A check box may reach the size through the label around it.
      const label = el.closest('label') || (el.labels && el.labels[0]);
      const target = el.type === 'checkbox' && label ? label.getBoundingClientRect() : box;
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;
      const hit = document.elementFromPoint(x, y);
      const reaches = hit === el || (hit instanceof HTMLLabelElement && (hit.control === el || hit.contains(el)));
      const small = target.width < least || target.height < least;
      if (!reaches || small) {
        found.push(`${name(el)}: ${target.width.toFixed(1)} × ${target.height.toFixed(1)} px, at its centre ${reaches ? 'itself' : what(hit)}`);
      }
    }
    return { count: controls.length, found };
  }, least);
}

for (const viewport of phones) {
  describe(`${viewport.width} × ${viewport.height} with touch`, () => {
    let context;
    let page;
    before(async () => { ({ context, page } = await openPage(viewport)); });
    after(async () => { await context?.close(); });

    for (const [menu, panel] of Object.entries(menus)) {
      test(`${panel}: every control takes a tap at its centre, and nothing scrolls sideways`, async () => {
        await openPanel(page, menu);
        const { count, found } = await offenders(page, least);
        assert.ok(count > 6, `only ${count} controls seen: the menu bar has six`);
        assert.deepEqual(found, [], `${found.length} of ${count} controls miss a fingertip:\n${found.join('\n')}`);
        const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(sideways <= 0, `the panel scrolls sideways by ${sideways} px`);
      });
    }

    test('Trockenmasse with its dry-matter box open: every control takes a tap, and the reference tick a real one', async () => {
      await openPanel(page, 'BitBtn2');
      await openDryMatterBox(page);
      const { count, found } = await offenders(page, least);
      assert.deepEqual(found, [], `${found.length} of ${count} controls miss a fingertip:\n${found.join('\n')}`);
      const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(sideways <= 0, `the panel scrolls sideways by ${sideways} px`);

      // A tap at the centre of a reference box that is not ticked ticks it.
      const box = await page.$eval('#Formular_Trockenmasse .plant-row .check:not(:checked)', (el) => el.id);
      await tap(page, box);
      await page.waitForFunction((id) => document.getElementById(id).checked, box, bounded);
    });
  });
}
