// The page on a phone (390 × 844 with touch, and 360 px wide), undoing a
// clear, and the change between the phone's and the window's layout.
// Debian's chromium over the DevTools protocol, as in page.test.mjs.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { freshMassExampleFile } from './lib/examples.mjs';
import { phoneBrowser, phone, narrowPhone, smallPhone, wide, menus, shot, caption, value, visibleFields, openDryMatterBox, openPanel, enterFreshMassExample, downloadExport, inView } from './lib/phone.mjs';

const env = phoneBrowser();

describe('phone layout, 390 × 844 with touch', () => {
  test('every field is at least 44 × 44 px and shows "12500" whole', async () => {
    const { context, page } = await env.openPage();
    for (const menu of Object.keys(menus)) {
      await openPanel(page, menu);
      const fields = await visibleFields(page);
      assert.ok(fields.length > 0);
      for (const field of fields) {
        const id = await field.getAttribute('id');
        await field.fill('12500');
        assert.equal(await field.inputValue(), '12500');
        await field.scrollIntoViewIfNeeded();
        const box = await field.boundingBox();
        assert.ok(box.width >= 44 && box.height >= 44, `${id} is ${box.width} × ${box.height} px`);
        const hidden = await field.evaluate((el) => el.scrollWidth - el.clientWidth);
        assert.ok(hidden <= 0, `${id} hides ${hidden} px of "12500"`);
      }
    }
    await context.close();
  });

  test('no panel scrolls sideways at 360 px, and five-digit weights still show whole', async () => {
    const { context, page } = await env.openPage(narrowPhone);
    for (const menu of Object.keys(menus)) {
      await openPanel(page, menu);
      for (const field of await visibleFields(page)) {
        await field.fill('12500');
        const hidden = await field.evaluate((el) => el.scrollWidth - el.clientWidth);
        assert.ok(hidden <= 0, `${await field.getAttribute('id')} hides ${hidden} px of "12500"`);
      }
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `${menu}'s panel scrolls sideways by ${overflow} px`);
      await shot(page, `web-phone-360-${menus[menu]}`);
    }
    await context.close();
  });

  test('the menu bar stays at the top and marks the open panel', async () => {
    const { context, page } = await env.openPage();
    for (const menu of Object.keys(menus)) {
      await page.tap(`#${menu}`);
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      assert.equal((await page.locator('#Menu').boundingBox()).y, 0);
      assert.deepEqual(await page.$$eval('#Menu [aria-current]', (els) => els.map((el) => el.id)), [menu]);
    }
    await context.close();
  });

  test('the action key goes to the next field in weighing order and never calculates', async () => {
    const { context, page } = await env.openPage();
    await page.tap('#BitBtn1');
    assert.equal(await page.getAttribute('#E2_1_1', 'enterkeyhint'), 'next');
    await page.focus('#E2_1_1');
    const order = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Enter');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    // The main plants in turn; the side shoots only some plants have are left to a tap.
    assert.deepEqual(order, ['E2_2_1', 'E2_3_1', 'E2_4_1', 'E2_5_1', 'E2_6_1', 'E2_7_1']);
    // From a side shoot that holds a weight to the card's next one, from an empty one to the next plant.
    await page.fill('#E2_3_2', '85');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'E2_3_3');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'E2_4_1');
    // Each next field shows between the sticky menu bar and the sticky "Berechnen".
    for (let plant = 2; plant <= 6; ++plant) {
      await page.focus(`#E2_${plant}_5`);
      await page.keyboard.press('Enter');
      assert.ok(await page.evaluate(() => {
        const field = document.activeElement.getBoundingClientRect();
        const menu = document.getElementById('Menu').getBoundingClientRect();
        const calculate = document.getElementById('BB2_Berechnen').getBoundingClientRect();
        return field.top >= menu.bottom && field.bottom <= calculate.top;
      }), `E2_${plant + 1}_1 is hidden`);
    }
    await page.focus('#E2_20_5');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'E2_Reihenabstand');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'BB2_Berechnen');
    assert.equal(await caption(page, 'P2_Ergebnis'), '00 dt/ha');

    // On the dry-mass panel the cob follows the main plant, and the open
    // dry-matter box follows the last plant.
    await openDryMatterBox(page);
    await page.focus('#E3_1_1');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'E3_1_6');
    await page.focus('#E3_20_5');
    const box = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('Enter');
      box.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(box, ['E3_frisch', 'E3_trocken', 'E3_leer', 'E3_Reihenabstand']);
    await context.close();
  });

  const calculations = [
    {
      menu: 'BBErnte',
      enter: async (page) => {
        await page.fill('#E1_frisch', '1000');
        await page.fill('#E1_trocken', '460');
      },
      button: 'BB1_Berechnen',
      results: { P1_Ergebnis3: '32,5', P1_Ergebnis: '6 Tage' },
    },
    { menu: 'BitBtn1', enter: enterFreshMassExample, button: 'BB2_Berechnen', results: { P2_Ergebnis: '597,3 dt/ha' }, margin: 'P2_Spanne' },
    {
      menu: 'BitBtn2',
      enter: async (page) => {
        await page.tap('#BitBtn2');
        for (let plant = 1; plant <= 15; ++plant) await page.fill(`#E3_${plant}_1`, plant === 15 ? '1140' : '1120');
        await page.tap('#BB_Berechnung_31');
        // The first step's result: the dry-matter box in view, the reference plant announced.
        assert.ok(await inView(page, '#GB_Trocken2'));
        const ticked = await page.$eval('#Formular_Trockenmasse .plant-row .check:checked', (el) => el.getAttribute('aria-label'));
        assert.equal(await page.textContent('#Ansage'), ticked);
        await page.fill('#E3_frisch', '900');
        await page.fill('#E3_trocken', '410');
      },
      button: 'BB_Berechnung_32',
      results: { P3_Ergebnis: '336,4 dt/ha' },
      margin: 'P3_Spanne',
    },
    {
      menu: 'BBKorn',
      enter: async (page) => {
        await page.tap('#BBKorn');
        const cobs = ['280', '305', '260', '295', '310', '270', '285', '300', '275', '290', '315', '265'];
        for (const [i, cob] of cobs.entries()) await page.fill(`#E4_${i + 1}_1`, cob);
        await page.fill('#E4_3_2', '45');
        await page.fill('#E4_7_2', '60');
      },
      button: 'BB4_Berechnen',
      results: { P4Frisch: '145,5 dt/ha', P4CCM: '192 dt/ha' },
    },
  ];

  test('after Berechnen the results stand fully in view, announced, with the margin line below a yield', async () => {
    const { context, page } = await env.openPage();
    for (const { menu, enter, button, results, margin } of calculations) {
      await enter(page);
      // In reach from the top of its box, where the grower starts typing.
      await page.$eval(`#${button}`, (el) => el.closest('.box').querySelector('input[type="text"]').scrollIntoView());
      assert.ok(await inView(page, `#${button}`), `${button} is out of reach`);
      await page.tap(`#${button}`);
      for (const [id, text] of Object.entries(results)) {
        assert.equal(await caption(page, id), text);
        assert.ok(await inView(page, `#${id}`), `${id} is not in view`);
        assert.equal(await page.getAttribute(`#${id}`, 'aria-live'), 'polite');
      }
      // The whole yellow box with its text, not the number alone.
      const last = Object.keys(results).at(-1);
      assert.ok(await page.$eval(`#${last}`, (el) => {
        const box = el.closest('.box:not([id])').getBoundingClientRect();
        return box.top >= document.getElementById('Menu').getBoundingClientRect().bottom && box.bottom <= window.innerHeight;
      }));
      if (margin) {
        assert.match(await caption(page, margin), /^± /);
        assert.ok(await inView(page, `#${margin}`), `${margin} is not in view`);
      }
      await shot(page, `web-phone-${menus[menu]}-Ergebnis`);
    }
    await context.close();
  });

  test('each clear button stands well apart from Berechnen', async () => {
    const { context, page } = await env.openPage();
    const pairs = [['BBErnte', 'BB1_Berechnen', 'BitBtn3'], ['BitBtn1', 'BB2_Berechnen', 'BB2_Loeschen'],
      ['BitBtn2', 'BB_Berechnung_31', 'BitBtn5'], ['BitBtn2', 'BB_Berechnung_32', 'BitBtn4'],
      ['BBKorn', 'BB4_Berechnen', 'BB4_Losch']];
    for (const [menu, calculate, clear] of pairs) {
      await openPanel(page, menu);
      await page.locator(`#${clear}`).scrollIntoViewIfNeeded();
      const top = (await page.locator(`#${clear}`).boundingBox()).y;
      const bottom = await page.$eval(`#${calculate}`, (el) => el.getBoundingClientRect().bottom);
      assert.ok(top - bottom >= 44, `${clear} is ${top - bottom} px below ${calculate}`);
    }
    await context.close();
  });

  test('a clear followed by "Rückgängig" brings back the example with the same export bytes', async () => {
    const { context, page } = await env.openPage();
    await page.clock.install();
    await enterFreshMassExample(page);
    await page.tap('#BB2_Berechnen');
    const registers = await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers()));
    const exported = await downloadExport(page);
    assert.deepEqual(exported.bytes, freshMassExampleFile());

    await page.tap('#BB2_Loeschen');
    assert.equal(await value(page, 'E2_1_1'), '0');
    assert.equal(await value(page, 'E2_9_3'), '0');
    await shot(page, 'web-phone-Rueckgaengig');
    await page.tap('#BB2_Loeschen');  // a second tap, as a thumb may do
    await page.clock.fastForward(10_000);
    assert.ok(await page.isVisible('#BB_Rueckgaengig'), 'the offer is gone before 10 s');
    await page.tap('#BB_Rueckgaengig');
    assert.equal(await value(page, 'E2_1_1'), '620');
    assert.equal(await value(page, 'E2_9_3'), '35');
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
    assert.deepEqual(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers())), registers);
    assert.ok(!(await page.isVisible('#BB_Rueckgaengig')));
    assert.deepEqual((await downloadExport(page)).bytes, exported.bytes);

    // Unused, the offer goes after a while, and the clear stays.
    await page.tap('#BB2_Loeschen');
    assert.ok(await page.isVisible('#BB_Rueckgaengig'));
    await page.clock.fastForward(30_000);
    assert.ok(!(await page.isVisible('#BB_Rueckgaengig')));
    assert.equal(await value(page, 'E2_1_1'), '0');
    await context.close();
  });

  test('undoing the reference plant\'s clear brings back its tick, its box and the registers', async () => {
    const { context, page } = await env.openPage();
    await page.tap('#BitBtn2');
    await page.fill('#E3_1_1', '500');
    await page.fill('#E3_1_6', '120');
    await page.fill('#E3_2_1', '480');
    await page.fill('#E3_2_6', '150');
    await page.tap('#BB_Berechnung_31');
    await page.fill('#E3_frisch', '900');
    const registers = await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers()));
    const ticked = await page.$$eval('#Formular_Trockenmasse .plant-row .check', (els) => els.map((el) => el.checked));
    assert.ok(ticked.includes(true));

    await page.tap('#BitBtn5');
    assert.ok(!(await page.isVisible('#GB_Trocken2')));
    assert.equal(await value(page, 'E3_frisch'), '0');
    await page.tap('#BB_Rueckgaengig');
    assert.ok(await page.isVisible('#GB_Trocken2'));
    assert.equal(await value(page, 'E3_1_6'), '120');
    assert.equal(await value(page, 'E3_frisch'), '900');
    assert.deepEqual(await page.$$eval('#Formular_Trockenmasse .plant-row .check', (els) => els.map((el) => el.checked)), ticked);
    assert.deepEqual(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers())), registers);
    // Enter and Esc answer the open box again.
    await page.focus('#E3_frisch');
    await page.keyboard.press('Escape');
    assert.equal(await value(page, 'E3_frisch'), '0');
    assert.ok(await page.isVisible('#GB_Trocken2'));
    await context.close();
  });
});

// A real tap at the centre of what the selector finds, where it is now.
async function tapWhereItIs(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A real tap into the field, then the keys.
async function typeInto(page, selector, text) {
  await page.locator(selector).scrollIntoViewIfNeeded();
  await tapWhereItIs(page, selector);
  await page.keyboard.type(text);
}

// The dry-mass panel's two steps, each field typed into and each
// "Berechnen" by a real tap.
async function calculateDryMass(page) {
  await page.tap('#BitBtn2');
  for (let plant = 1; plant <= 15; ++plant) await typeInto(page, `#E3_${plant}_1`, plant === 15 ? '1140' : '1120');
  await page.locator('#BB_Berechnung_31').scrollIntoViewIfNeeded();
  await tapWhereItIs(page, '#BB_Berechnung_31');
  await typeInto(page, '#E3_frisch', '900');
  await typeInto(page, '#E3_trocken', '410');
  await page.locator('#BB_Berechnung_32').scrollIntoViewIfNeeded();
  await tapWhereItIs(page, '#BB_Berechnung_32');
  assert.equal(await caption(page, 'P3_Ergebnis'), '336,4 dt/ha');
}

const rectOf = (page, selector) => page.$eval(selector, (el) => {
  const { top, bottom, left, right, width, height } = el.getBoundingClientRect();
  return { top, bottom, left, right, width, height };
});
const overlap = (a, b) => Math.min(a.bottom, b.bottom) > Math.max(a.top, b.top) && Math.min(a.right, b.right) > Math.max(a.left, b.left);

describe('a small phone, 320 × 568 with touch: the way back to the menu', () => {
  test('after the dry-mass panel\'s second "Berechnen", "Zum Menü" at the thumb brings the menu bar back; it covers neither the results nor a field being typed in', async () => {
    const { context, page } = await env.openPage(smallPhone);
    assert.ok(await page.isHidden('#Zum_Menue'), 'shown with the menu bar in view');
    await calculateDryMass(page);
    assert.ok(await inView(page, '#P3_Ergebnis') || (await rectOf(page, '#P3_Ergebnis')).bottom <= 568);
    assert.ok((await rectOf(page, '#Menu')).bottom <= 0, 'the menu bar is still in view');
    await page.waitForSelector('#Zum_Menue:visible');
    await shot(page, 'web-phone-320-Zum-Menue');
    const back = await rectOf(page, '#Zum_Menue');
    assert.ok(back.width >= 44 && back.height >= 44, `${back.width} × ${back.height} px`);
    assert.ok(back.bottom <= 568 && back.top >= 568 / 2, `not at the thumb: ${back.top}–${back.bottom}`);
    assert.equal(await page.getAttribute('#Zum_Menue', 'type'), 'button');
    assert.equal(await page.$eval('#Zum_Menue', (el) => el.textContent), 'Zum Menü');
    for (const covered of ['#P3_Ergebnis', '#P3_Spanne']) {
      assert.ok(!overlap(back, await rectOf(page, covered)), `"Zum Menü" lies over ${covered}`);
    }

    // A field tapped to type in: out of the way until the field is left.
    await page.locator('#E3_frisch').scrollIntoViewIfNeeded();
    await tapWhereItIs(page, '#E3_frisch');
    await page.waitForFunction(() => document.activeElement?.id === 'E3_frisch');
    await page.waitForSelector('#Zum_Menue', { state: 'hidden' });

    // Back at the results, a tap brings the menu bar into view, the focus on the open panel's button.
    await page.locator('#P3_Ergebnis').scrollIntoViewIfNeeded();
    await tapWhereItIs(page, '#BB_Berechnung_32');
    await page.waitForSelector('#Zum_Menue:visible');
    await tapWhereItIs(page, '#Zum_Menue');
    await page.waitForFunction(() => document.getElementById('Menu').getBoundingClientRect().top >= 0);
    const menu = await rectOf(page, '#Menu');
    assert.ok(menu.top >= 0 && menu.bottom <= 568, `the menu bar at ${menu.top}–${menu.bottom}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'BitBtn2');
    await page.waitForSelector('#Zum_Menue', { state: 'hidden' });
    await shot(page, 'web-phone-320-Menue');
    await context.close();
  });
});

describe('195 px wide with large text: nothing scrolls sideways', () => {
  // A 390 px phone at 200 % zoom, its text size at 32 px, as in access.test.mjs.
  test('no panel, the dry-mass box or its results scroll sideways', async () => {
    const context = await env.browser.newContext({ viewport: { width: 195, height: 422 }, deviceScaleFactor: 4, hasTouch: true, isMobile: true, locale: 'de-DE' });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Page.setFontSizes', { fontSizes: { standard: 32, fixed: 26 } });
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    const sideways = () => page.evaluate(() => document.scrollingElement.scrollWidth - document.scrollingElement.clientWidth);
    for (const menu of Object.keys(menus)) {
      await page.tap(`#${menu}`);
      assert.ok(await sideways() <= 0, `${menus[menu]} scrolls sideways by ${await sideways()} px`);
    }
    await calculateDryMass(page);
    assert.ok(await sideways() <= 0, `the dry-mass results scroll sideways by ${await sideways()} px`);
    await page.evaluate(() => window.scrollTo(0, 0));
    await shot(page, 'web-phone-195-Trockenmasse');
    await context.close();
  });
});

describe('between the two layouts', () => {
  const order = (page) => page.$$eval('#F_Main [id]', (els) => els.map((el) => el.id));

  test('a narrow window made wide has every control where the window has it, and back', async () => {
    const { context: wideContext, page: widePage } = await env.openPage(wide);
    const wideOrder = await order(widePage);
    await wideContext.close();
    // A mouse: the window's layout from 1000 px.
    const { context, page } = await env.openPage({ viewport: phone.viewport });
    const phoneOrder = await order(page);
    assert.notDeepEqual(phoneOrder, wideOrder);
    // The page rearranges on the media query's change event, after the next frame.
    await page.setViewportSize(wide.viewport);
    await page.waitForFunction(() => !document.getElementById('E2_1_1').hasAttribute('enterkeyhint'));
    assert.deepEqual(await order(page), wideOrder);
    await page.setViewportSize(phone.viewport);
    await page.waitForFunction(() => document.getElementById('E2_1_1').enterKeyHint === 'next');
    assert.deepEqual(await order(page), phoneOrder);
    await context.close();
  });

  test('a phone turned on its side to 1280 px keeps its cards: a finger needs them at any width', async () => {
    const { context, page } = await env.openPage();
    const phoneOrder = await order(page);
    await page.setViewportSize(wide.viewport);
    await page.waitForFunction(() => document.getElementById('E1_frisch').getBoundingClientRect().height >= 44);
    assert.equal(await page.getAttribute('#E1_frisch', 'enterkeyhint'), 'next');
    assert.deepEqual(await order(page), phoneOrder);
    await context.close();
  });
});
