// Weighing on a phone with the thumb alone: the worked example typed with
// the soft keyboard's "Weiter" key, the hints at far-off entries, and the
// field a failure came from, ready to be typed over. Debian's chromium with
// real touch input at the controls' centres: taps, characters one by one as
// a soft keyboard sends them, and "Weiter" as the Enter key.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { serverAndChromium } from './lib/server.mjs';
import { freshMains } from './lib/examples.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const env = serverAndChromium();

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
const wide = { viewport: { width: 1280, height: 900 } };

// The example's side shoots by plant, in the order they are weighed.
const sideShoots = { 3: ['85'], 9: ['40', '35'] };
const hintTexts = ['5. Pflanze: 99999 g – bitte prüfen', 'Reihenabstand: 3 m – bitte prüfen'];

async function openPage(device = phone, options = {}) {
  const context = await env.browser.newContext({ ...device, locale: 'de-DE', ...options });
  const page = await context.newPage();
  await page.goto(`${env.server.origin}/`);
  await page.waitForSelector('#F_Main:not([aria-busy])');
  return { context, page, touches: 0 };
}

// Screenshots for people to look at, where TALVENOR_SCREENSHOTS names a folder.
async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png` });
}

const focusedId = (page) => page.evaluate(() => document.activeElement.id);

// The page brings the focused field into sight two frames after the focus
// moved (viewport.js): a finger aims once that is done, or its aim is moved
// under it, on a busy machine more often than on an idle one. Bounded,
// should no frame come.
const pageScrolled = (page) => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  setTimeout(resolve, 1000);
}));

// The centre of a control where a finger on it reaches it, scrolled to the
// middle of the screen first when it lies off the screen or under a sticky bar.
async function centreOf(page, id) {
  await pageScrolled(page);
  const reach = () => page.$eval(`#${id}`, (el) => {
    const box = el.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    return hit && (hit === el || el.contains(hit)) ? { x, y } : null;
  });
  let at = await reach();
  if (!at) {
    await page.$eval(`#${id}`, (el) => el.scrollIntoView({ block: 'center' }));
    at = await reach();
  }
  assert.ok(at, `#${id} cannot be reached by a finger`);
  return at;
}

// A finger's next key or tap comes after the page has answered the tap,
// which may select the field once more in a task after the click, and
// brings the field into sight within two frames (viewport.js): three frames
// and a turn of the event loop, as no finger is that quick. Else a scroll
// the test makes next may be undone by the page's.
const settle = (page) => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() => { setTimeout(resolve, 0); })));
}));

async function tap(session, id) {
  const { x, y } = await centreOf(session.page, id);
  await session.page.touchscreen.tap(x, y);
  await settle(session.page);
  session.touches += 1;
}

async function click(session, id) {
  const { x, y } = await centreOf(session.page, id);
  await session.page.mouse.click(x, y);
  await settle(session.page);
}

// The soft keyboard sends each character on its own.
async function type(page, text) {
  for (const character of text) await page.keyboard.insertText(character);
}

async function weiter(session, expected) {
  await session.page.keyboard.press('Enter');
  session.touches += 1;
  assert.equal(await focusedId(session.page), expected, `"Weiter" did not lead to ${expected}`);
}

// The fresh-mass example from the menu button on: "Weiter" from each main
// plant to the next and from a weighed side shoot to the card's next; a tap
// on a plant's first side shoot and on the plant after the side shoots.
async function weighFreshMass(session, mains = freshMains) {
  const { page } = session;
  await tap(session, 'BitBtn1');
  for (const [i, mass] of mains.entries()) {
    const plant = i + 1;
    const field = `E2_${plant}_1`;
    if (plant === 1 || sideShoots[plant - 1]) await tap(session, field);
    else await weiter(session, field);
    await type(page, mass);
    for (const [k, shoot] of (sideShoots[plant] || []).entries()) {
      if (k === 0) await tap(session, `E2_${plant}_2`);
      else await weiter(session, `E2_${plant}_${k + 2}`);
      await type(page, shoot);
    }
  }
  for (const [i, mass] of mains.entries()) assert.equal(await page.inputValue(`#E2_${i + 1}_1`), mass);
}

async function retype(session, id, text) {
  await tap(session, id);
  await type(session.page, text);
  assert.equal(await session.page.inputValue(`#${id}`), text);
}

// The part of the screen between the sticky menu bar and the bottom edge.
const inView = (page, id) => page.$eval(`#${id}`, (el) => {
  const box = el.getBoundingClientRect();
  return box.top >= document.getElementById('Menu').getBoundingClientRect().bottom && box.bottom <= window.innerHeight;
});

const hintLines = (page) => page.$$eval('#P_Hinweis p', (ps) => ps.map((p) => p.textContent));

// Whether the hints lie over any visible control of the page.
const hintsCover = (page) => page.evaluate(() => {
  const hints = document.getElementById('P_Hinweis').getBoundingClientRect();
  return [...document.querySelectorAll('#F_Main input, #F_Main button')].filter((el) => {
    const box = el.getBoundingClientRect();
    return box.width > 0 && box.left < hints.right && box.right > hints.left && box.top < hints.bottom && box.bottom > hints.top;
  }).map((el) => el.id);
});

// axe-core's contrast rule on the hints (the page's CSP keeps the script
// out unless the context bypasses it).
async function hintContrast(page) {
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () =>
    (await window.axe.run('#P_Hinweis', { runOnly: ['color-contrast'], resultTypes: ['violations'] })).violations);
  return violations.flatMap((v) => v.nodes.map((n) => n.any[0].message));
}

describe('weighing on the phone, 390 × 844 with touch', () => {
  test('the worked example typed with "Weiter": at most 20 touches besides its 48 digits', async () => {
    const session = await openPage();
    await weighFreshMass(session);
    assert.equal(await session.page.inputValue('#E2_9_3'), '35');
    await tap(session, 'BB2_Berechnen');
    assert.equal(await session.page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    console.log(`worked example: ${session.touches} taps and "Weiter" presses besides 48 digits`);
    assert.ok(session.touches <= 20, `${session.touches} touches`);
    assert.ok(await session.page.isHidden('#P_Hinweis'));
    await session.context.close();
  });

  test('hints at a far-off weight and row spacing stop nothing, and go with the next calculation', async () => {
    const session = await openPage(phone, { bypassCSP: true });
    const { page } = session;
    await weighFreshMass(session, freshMains.with(4, '99999'));
    await retype(session, 'E2_Reihenabstand', '3');
    await tap(session, 'BB2_Berechnen');
    assert.ok(await page.isVisible('#P_Hinweis'));
    assert.deepEqual(await hintLines(page), hintTexts);
    assert.equal(await page.textContent('#P_Hinweis'), hintTexts.join(''));
    assert.equal(await page.getAttribute('#P_Hinweis', 'role'), 'status');
    assert.ok(!(await page.isVisible('#Fehler')));
    // The result stands as computed, read together with the hints, which cover nothing.
    const result = await page.textContent('#P2_Ergebnis');
    assert.match(result, /^\d[\d.]*(,\d+)? dt\/ha$/);
    assert.notEqual(result, '597,3 dt/ha');
    assert.ok(await inView(page, 'P2_Ergebnis'), 'the result is out of view');
    assert.ok(await inView(page, 'P_Hinweis'), 'the hints are out of view');
    assert.deepEqual(await hintsCover(page), []);
    const size = await page.$eval('#P_Hinweis', (el) => parseFloat(getComputedStyle(el).fontSize));
    assert.ok(size >= 16, `hints at ${size} px`);
    assert.deepEqual(await hintContrast(page), []);
    await shot(page, 'web-phone-Hinweise');

    await retype(session, 'E2_5_1', '590');
    await retype(session, 'E2_Reihenabstand', '0,75');
    await tap(session, 'BB2_Berechnen');
    assert.equal(await page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    assert.ok(await page.isHidden('#P_Hinweis'));
    await session.context.close();
  });

  for (const spacing of ['0', ',']) {
    test(`after the error at row spacing "${spacing}" the field is ready to be typed over`, async () => {
      const session = await openPage();
      const { page } = session;
      await tap(session, 'BitBtn1');
      await retype(session, 'E2_1_1', '620');
      await retype(session, 'E2_Reihenabstand', spacing);
      await tap(session, 'BB2_Berechnen');
      await page.waitForSelector('#Fehler[open]');
      assert.equal(await page.textContent('#Fehler_Text'), 'Floating point division by zero.');
      await tap(session, 'Fehler_OK');
      assert.ok(!(await page.isVisible('#Fehler')));
      assert.equal(await focusedId(page), 'E2_Reihenabstand');
      assert.deepEqual(await page.$eval('#E2_Reihenabstand', (el) => [el.selectionStart, el.selectionEnd, el.value.length]),
        [0, spacing.length, spacing.length]);
      assert.ok(await inView(page, 'E2_Reihenabstand'), 'the field is out of view');
      await type(page, '0,75');
      assert.equal(await page.inputValue('#E2_Reihenabstand'), '0,75');
      await session.context.close();
    });
  }
});

describe('hints on a wide screen', () => {
  test('they stand on the window\'s line below the panel, inside the window', async () => {
    const session = await openPage(wide, { bypassCSP: true });
    const { page } = session;
    await click(session, 'BitBtn1');
    for (const [i, mass] of freshMains.with(4, '99999').entries()) {
      await click(session, `E2_${i + 1}_1`);
      await type(page, mass);
    }
    await click(session, 'E2_Reihenabstand');
    await type(page, '3');
    await click(session, 'BB2_Berechnen');
    assert.deepEqual(await hintLines(page), hintTexts);
    const [hints, panel, window] = await Promise.all(['#P_Hinweis', '#Formular_Frischmasse', '#F_Main']
      .map((selector) => page.locator(selector).boundingBox()));
    assert.ok(hints.y >= panel.y + panel.height, `hints at y ${hints.y}, the panel ends at ${panel.y + panel.height}`);
    assert.ok(hints.x >= window.x + 8 && hints.x + hints.width <= window.x + 504, JSON.stringify(hints));
    assert.ok(hints.y + hints.height <= window.y + window.height, JSON.stringify(hints));
    assert.deepEqual(await hintsCover(page), []);
    assert.deepEqual(await hintContrast(page), []);
    await shot(page, 'web-desktop-Hinweise');
    await session.context.close();
  });
});
