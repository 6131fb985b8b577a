// The cards for every hand and eye, in Debian's chromium with touch: large
// text and a zoomed page, small and short screens (a soft keyboard open, a
// phone on its side), a touch tablet, forced colours, headings for a screen
// reader, and what a share sheet is told of an export. Fields are reached
// by a real tap and the keyboard's "Weiter" (Enter), as a thumb does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { serverAndChromium, site, startServer } from './lib/server.mjs';
import { engines, until } from './lib/engines.mjs';
import { freshMains, freshMassExampleFile } from './lib/examples.mjs';

const bounded = { timeout: 30_000 };
const env = serverAndChromium();

// Screenshots for people to look at, where TALVENOR_SCREENSHOTS names a
// folder; in CSS pixels, which keeps them small.
async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png`, scale: 'css' });
}

// A touch device; fontSize is the browser's default text size (16 px
// unless a user sets it larger), zoom the page's zoom: a 390 × 844 phone at
// 200 % is 195 × 422 CSS px.
async function openPage({ width, height, fontSize = 16, zoom = 1 }, init) {
  const context = await env.browser.newContext({
    viewport: { width, height }, deviceScaleFactor: 2 * zoom, hasTouch: true, isMobile: true, locale: 'de-DE',
  });
  if (init) await init(context);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (fontSize !== 16) await cdp.send('Page.setFontSizes', { fontSizes: { standard: fontSize, fixed: Math.round(fontSize * 13 / 16) } });
  await page.goto(`${env.server.origin}/`);
  await page.waitForFunction(() => !document.getElementById('F_Main').hasAttribute('aria-busy'), null, bounded);
  return { context, page, cdp };
}

// A real tap at the centre of the element, brought into view first, aimed
// once the page has brought the last focused field into sight (settle):
// else that scrolling may move the element from under the finger.
async function tap(page, id) {
  await settle(page);
  const locator = page.locator(`#${id}`);
  await locator.scrollIntoViewIfNeeded();
  const box = await locator.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function typeInto(page, id, text) {
  await tap(page, id);
  await page.waitForFunction((field) => document.activeElement?.id === field, id, bounded);
  for (const character of text) await page.keyboard.insertText(character);
}

async function openPanel(page, menu) {
  await tap(page, menu);
  await page.waitForFunction((id) => document.getElementById(id).getAttribute('aria-current') === 'page', menu, bounded);
}

// The dry-mass panel's second box opens once a reference plant is chosen.
async function chooseReferencePlant(page) {
  await openPanel(page, 'BitBtn2');
  const weights = { E3_1_1: '500', E3_1_6: '120', E3_2_1: '480', E3_2_6: '150', E3_3_1: '520', E3_3_6: '140' };
  for (const [id, grams] of Object.entries(weights)) await typeInto(page, id, grams);
  await tap(page, 'BB_Berechnung_31');
  await page.waitForFunction(() => document.getElementById('GB_Trocken2').getClientRects().length > 0, null, bounded);
}

// Each panel from its first field; the dry-mass panel's box from its first.
const panels = [
  { name: 'Erntetermin', open: (page) => openPanel(page, 'BBErnte'), first: 'E1_frisch' },
  { name: 'Frischmasse', open: (page) => openPanel(page, 'BitBtn1'), first: 'E2_1_1' },
  { name: 'Trockenmasse', open: (page) => openPanel(page, 'BitBtn2'), first: 'E3_1_1' },
  { name: 'Trockenmasse-Box', open: chooseReferencePlant, first: 'E3_frisch' },
  { name: 'Kornertrag', open: (page) => openPanel(page, 'BBKorn'), first: 'E4_1_1' },
];

// Text cut off anywhere on the page (an element narrower than what it
// holds) or lying over other text, and how far the page scrolls sideways.
function clipped(page) {
  return page.evaluate(() => {
    const found = [];
    for (const el of document.querySelectorAll('body *')) {
      if (el.closest('.visually-hidden, svg, template, [hidden]') || !el.getClientRects().length) continue;
      if (el.scrollWidth > el.clientWidth && el.clientWidth > 0) {
        found.push(`${el.id || el.className || el.tagName}: ${el.scrollWidth} > ${el.clientWidth} px (${el.textContent.trim().slice(0, 30)})`);
      }
    }
    // Controls and texts of the open panel lying over each other; the
    // sticky "Berechnen" is meant to pass over the fields.
    const shown = [...document.querySelectorAll('#F_Main [id^="Formular_"]:not([hidden]) :is(input, button, .label, .cell-caption, .caption)')]
      .filter((el) => !el.closest('.visually-hidden, [hidden]') && !el.matches('.calculate') && el.getClientRects().length);
    const boxes = shown.map((el) => [el, el.getBoundingClientRect()]);
    for (const [i, [a, r]] of boxes.entries()) {
      for (const [b, q] of boxes.slice(i + 1)) {
        if (a.contains(b) || b.contains(a)) continue;
        const x = Math.min(r.right, q.right) - Math.max(r.left, q.left);
        const y = Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top);
        if (x > 0.5 && y > 0.5) found.push(`${a.id || a.textContent.trim().slice(0, 20)} overlaps ${b.id || b.textContent.trim().slice(0, 20)}`);
      }
    }
    return { found, compared: boxes.length, sideways: document.documentElement.scrollWidth - window.innerWidth };
  });
}

// Once the focus is where it goes, the page brings it into sight within two frames.
const settle = (page) => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
}));

// Where the focused field and its card's title (or the label beside it)
// stand against what is seen and free of the bars; null when all is in sight.
const outOfSight = (page) => page.evaluate(sightMiss);

function sightMiss() {
  const field = document.activeElement;
  const view = window.visualViewport;
  let top = view.offsetTop;
  let bottom = view.offsetTop + view.height;
  const menu = document.getElementById('Menu');
  if (getComputedStyle(menu).position === 'sticky') top = Math.max(top, menu.getBoundingClientRect().bottom);
  for (const button of document.querySelectorAll('.button.calculate')) {
    if (!button.getClientRects().length || button === field) continue;
    const rect = button.getBoundingClientRect();
    if (rect.top > field.getBoundingClientRect().top) bottom = Math.min(bottom, rect.top);
  }
  const card = field.closest('.plant-row');
  const title = card ? card.querySelector(':scope > .label') : field.closest('.pair');
  const miss = [];
  for (const [what, el] of [['field', field], ['title', title]]) {
    if (!el) continue;
    const r = el.getBoundingClientRect();
    if (r.top < top - 0.5 || r.bottom > bottom + 0.5) miss.push(`${what} ${Math.round(r.top)}–${Math.round(r.bottom)} outside ${Math.round(top)}–${Math.round(bottom)}`);
  }
  return miss.length ? `${field.id}: ${miss.join(', ')}` : null;
}

const screens = [
  { name: 'default text 32 px', width: 390, height: 844, fontSize: 32 },
  { name: '200 % zoom', width: 195, height: 422, zoom: 2 },
  { name: '320 × 568', width: 320, height: 568, shot: 'page-320-568' },
  { name: '320 × 568, text 32 px', width: 320, height: 568, fontSize: 32, shot: 'page-320-200pct' },
  { name: 'keyboard open and zoomed, 195 × 240', width: 195, height: 240, zoom: 2, shot: 'page-keyboard-195x240' },
  { name: 'on its side with the keyboard, 844 × 170', width: 844, height: 170, shot: 'page-landscape-844x170' },
];

for (const screen of screens) {
  describe(screen.name, () => {
    let context;
    let page;
    before(async () => { ({ context, page } = await openPage(screen)); });
    after(async () => { await context?.close(); });

    for (const panel of panels) {
      test(`${panel.name}: nothing cut off or sideways, each "Weiter" shows the field and its plant`, async () => {
        await panel.open(page);
        const { found, compared, sideways } = await clipped(page);
        assert.ok(compared >= 7, `only ${compared} controls and texts compared`);
        assert.deepEqual(found, [], `cut off or overlapping:\n${found.join('\n')}`);
        assert.ok(sideways <= 0, `the page scrolls sideways by ${sideways} px`);

        await tap(page, panel.first);
        await page.waitForFunction((id) => document.activeElement?.id === id, panel.first, bounded);
        await settle(page);
        const misses = [];
        let steps = 0;
        // Until "Weiter" reaches "Berechnen"; no panel has more than 41 stops.
        for (; steps < 50; ++steps) {
          const miss = await outOfSight(page);
          if (miss) misses.push(miss);
          if (steps === 2 && screen.shot && panel.name === 'Frischmasse') await shot(page, screen.shot);
          const before = await page.evaluate(() => document.activeElement.id);
          await page.keyboard.press('Enter');
          await page.waitForFunction((id) => document.activeElement?.id !== id, before, bounded);
          await settle(page);
          if (await page.evaluate(() => document.activeElement.matches('button'))) break;
        }
        assert.ok(steps >= 2 && steps < 50, `${steps} steps`);
        assert.deepEqual(misses, [], `${misses.length} of ${steps + 1} steps:\n${misses.join('\n')}`);
      });
    }
  });
}

// WebKitGTK's MiniBrowser, driven over WebDriver with a mouse and keys, has
// no touch, text size or zoom to set and is no narrower than about 450 px:
// the short screen of a phone with its keyboard open, as wide as it allows.
describe('webkit, a short screen', () => {
  let server;
  let browser;
  before(async () => {
    server = await startServer(site);
    browser = await engines.webkit();
  });
  after(async () => {
    await browser?.quit();
    await server?.stop();
  });

  test('the menu bar goes with the page, and each "Weiter" shows the field and its plant', async () => {
    await browser.open(`${server.origin}/`);
    const [width, height] = await browser.resize(450, 300);
    assert.ok(width < 1000 && height === 300, `${width} × ${height}`);
    for (const [menu, first, stops] of [['BitBtn1', 'E2_1_1', 21], ['BitBtn2', 'E3_1_1', 40], ['BBKorn', 'E4_1_1', 21]]) {
      await browser.tap(menu);
      await browser.tap(first);
      await until(() => browser.run((id) => document.activeElement?.id === id && document.documentElement.hasAttribute('data-short'), first), first);
      const misses = [];
      for (let step = 0; step < stops; ++step) {
        const before = await browser.run(() => document.activeElement.id);
        await browser.typeKeys('\uE007');  // Enter
        await until(() => browser.run((id) => document.activeElement?.id !== id, before), `the field after ${before}`);
        await browser.run(() => new Promise((resolve) => {
          requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        }));
        if (await browser.run(() => document.activeElement.matches('button'))) break;
        const miss = await browser.run(sightMiss);
        if (miss) misses.push(miss);
      }
      assert.ok(await browser.run(() => document.activeElement.matches('.calculate')), `${menu}: "Berechnen" not reached`);
      assert.deepEqual(misses, [], `${menu}: ${misses.length} steps:\n${misses.join('\n')}`);
    }
  });
});

describe('a touch tablet, 1024 × 768', () => {
  test('every control of every panel is at least 44 × 44 px', async () => {
    const { context, page } = await openPage({ width: 1024, height: 768 });
    for (const panel of panels) {
      await panel.open(page);
      const small = await page.evaluate(() => [...document.querySelectorAll('#F_Main :is(input, button)')]
        .filter((el) => !el.disabled && !el.closest('[hidden]') && el.getClientRects().length > 0)
        .map((el) => {
          // A check box may reach the size through the label around it.
          const target = el.type === 'checkbox' && el.closest('label') ? el.closest('label') : el;
          const { width, height } = target.getBoundingClientRect();
          return { id: el.id, width, height };
        })
        .filter(({ width, height }) => width < 44 || height < 44)
        .map(({ id, width, height }) => `${id}: ${width.toFixed(1)} × ${height.toFixed(1)}`));
      assert.deepEqual(small, [], panel.name);
      if (panel.name === 'Frischmasse') await shot(page, 'page-tablet-1024');
    }
    // Cards side by side: more than one in a row.
    await openPanel(page, 'BitBtn1');
    const tops = await page.$$eval('#Formular_Frischmasse .plant-row', (rows) => rows.map((row) => row.getBoundingClientRect().top));
    assert.ok(new Set(tops).size <= tops.length / 2, `${new Set(tops).size} rows for ${tops.length} cards`);
    await context.close();
  });
});

describe('forced colours', () => {
  test('"Berechnen" keeps its frame, the reference plant its mark, the focus its ring', async () => {
    const { context, page, cdp } = await openPage({ width: 390, height: 844 });
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    assert.ok(await page.evaluate(() => matchMedia('(forced-colors: active)').matches));
    await chooseReferencePlant(page);
    const border = (id) => page.$eval(`#${id}`, (el) => {
      const style = getComputedStyle(el);
      return { width: parseFloat(style.borderTopWidth), style: style.borderTopStyle, colour: style.borderTopColor, ground: style.backgroundColor };
    });
    for (const id of ['BB_Berechnung_31', 'BB_Berechnung_32', 'BitBtn1']) {
      const b = await border(id);
      assert.ok(b.width >= 1 && b.style !== 'none' && b.colour !== b.ground, `${id}: ${JSON.stringify(b)}`);
    }
    // The ticked card's frame differs from the others' in colour and width.
    const frames = await page.$$eval('#Formular_Trockenmasse .plant-row', (rows) => rows.map((row) => {
      const style = getComputedStyle(row);
      return { ticked: Boolean(row.querySelector('.check:checked')), frame: `${style.borderTopWidth} ${style.borderTopColor} ${style.outlineStyle}` };
    }));
    const ticked = frames.filter((f) => f.ticked);
    assert.equal(ticked.length, 1);
    assert.ok(frames.filter((f) => !f.ticked).every((f) => f.frame !== ticked[0].frame), JSON.stringify(ticked));
    // The focus ring of a field typed in.
    await tap(page, 'E3_frisch');
    const ring = await page.$eval('#E3_frisch', (el) => {
      const style = getComputedStyle(el);
      return { width: parseFloat(style.outlineWidth), style: style.outlineStyle };
    });
    assert.ok(ring.width >= 2 && ring.style !== 'none', JSON.stringify(ring));
    await page.$eval('.plant-row:has(.check:checked)', (el) => el.scrollIntoView({ block: 'center' }));
    await shot(page, 'page-forced-colors');
    await context.close();
  });
});

describe('a screen reader', () => {
  test('each plant\'s card is a heading one level below its panel\'s', async () => {
    const { context, page, cdp } = await openPage({ width: 390, height: 844 });
    for (const [menu, caption] of [['BitBtn1', 'Frischmasse-Ertrag'], ['BitBtn2', 'Trockenmasse-Ertrag'], ['BBKorn', 'Kornertrag']]) {
      await openPanel(page, menu);
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const headings = nodes.filter((n) => !n.ignored && n.role?.value === 'heading').map((n) => ({
        name: n.name?.value,
        level: n.properties?.find((p) => p.name === 'level')?.value.value,
      }));
      const panelHeading = headings.filter((h) => h.level === 2);
      assert.deepEqual(panelHeading.map((h) => h.name), [caption]);
      const cards = headings.filter((h) => h.level === 3).map((h) => h.name);
      assert.deepEqual(cards, Array.from({ length: 20 }, (_, i) => `${i + 1}. Pflanze (g)`), menu);
    }
    await context.close();
  });
});

describe('sharing an export', () => {
  test('the share sheet gets the panel and the day as title and text, and the same bytes', async () => {
    const { context, page } = await openPage({ width: 390, height: 844 }, async (c) => {
      await c.clock.setFixedTime(new Date('2026-12-14T10:00:00'));
      await c.addInitScript(() => {
        Object.defineProperty(navigator, 'canShare', { value: (data) => Boolean(data && data.files && data.files.length) });
        Object.defineProperty(navigator, 'share', {
          value: async ({ files, title, text }) => {
            window.shared = { title, text, name: files[0].name, bytes: [...new Uint8Array(await files[0].arrayBuffer())] };
          },
        });
      });
    });
    await openPanel(page, 'BitBtn1');
    for (const [i, mass] of freshMains.entries()) await typeInto(page, `E2_${i + 1}_1`, mass);
    for (const [id, grams] of [['E2_3_2', '85'], ['E2_9_2', '40'], ['E2_9_3', '35']]) await typeInto(page, id, grams);
    await tap(page, 'BB2_Berechnen');
    await page.waitForFunction(() => document.getElementById('P2_Ergebnis').textContent === '597,3 dt/ha', null, bounded);
    await tap(page, 'BB_Export');
    const shared = await page.waitForFunction(() => window.shared, null, bounded).then((handle) => handle.jsonValue());
    assert.equal(shared.title, 'Frischmasse-Ertrag vom 14.12.2026');
    assert.equal(shared.text, 'Frischmasse-Ertrag vom 14.12.2026');
    assert.equal(shared.name, 'D_Frisch.csv');
    assert.deepEqual(Buffer.from(shared.bytes), freshMassExampleFile());
    await context.close();
  });
});
