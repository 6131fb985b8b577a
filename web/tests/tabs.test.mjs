// Every tab shows the same entries: a change in one reaches the others at
// once, and no tab writes older entries over newer ones, not even one that
// slept in the background while another was typed in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium } from './lib/chromium.mjs';
import { startServer } from './lib/server.mjs';

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launchChromium();
});
after(async () => {
  await browser.close();
  await server.stop();
});

async function typeInto(page, id, text) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.type(text);
}

async function open(context) {
  const page = await context.newPage();
  await page.goto(`${server.origin}/`);
  await page.waitForSelector('#F_Main:not([aria-busy])');
  return page;
}

// The page sets no globals: its app.js, imported again in the page, is the
// module the page runs.
const saved = async (page) => page.waitForFunction((app) => app.talvenor.saved(), await page.evaluateHandle(() => import('./app.js')));
const values = (page, ids) => Promise.all(ids.map((id) => page.inputValue(`#${id}`)));
// Waits until the page shows these entries (another tab's write arrives on its own).
const shows = (page, entries) => page.waitForFunction(
  (want) => Object.entries(want).every(([id, text]) => document.getElementById(id).value === text), entries);

describe('two tabs', () => {
  let context;
  let a;
  let b;
  before(async () => {
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE' });
    a = await open(context);
    b = await open(context);
  });
  after(() => context.close());

  test('typing in turn: each tab shows the other\'s entries at once, and a reload of each keeps them all', async () => {
    const fields = ['E2_1_1', 'E2_2_1', 'E2_3_1', 'E2_4_1'];
    await a.bringToFront();
    await a.click('#BitBtn1');
    await typeInto(a, 'E2_1_1', '620');
    await typeInto(a, 'E2_2_1', '580');
    await saved(a);
    // The other tab follows, panel and all, without writing it back.
    await shows(b, { E2_1_1: '620', E2_2_1: '580' });
    assert.equal(await b.isVisible('#Formular_Frischmasse'), true);
    assert.equal(await b.evaluate(() => import('./app.js').then((app) => app.talvenor.saved())), true);

    await b.bringToFront();
    await typeInto(b, 'E2_3_1', '710');
    await saved(b);
    await shows(a, { E2_3_1: '710' });
    await a.bringToFront();
    await typeInto(a, 'E2_4_1', '655');
    await saved(a);
    await shows(b, { E2_4_1: '655' });

    for (const page of [a, b]) {
      await page.reload();
      await page.waitForSelector('#F_Main:not([aria-busy])');
      assert.deepEqual(await values(page, fields), ['620', '580', '710', '655']);
    }
  });

  test('the field being typed in keeps the focus and the caret while another tab\'s change arrives', async () => {
    await b.bringToFront();
    await b.click('#E2_5_1', { clickCount: 3 });
    await b.keyboard.type('12');
    await saved(b);
    await b.keyboard.press('ArrowLeft');  // the caret between "1" and "2"
    await typeInto(a, 'E2_6_1', '430');
    await saved(a);
    await shows(b, { E2_6_1: '430' });
    assert.deepEqual(await b.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart]), ['E2_5_1', 1]);
    await b.keyboard.type('3');
    await saved(b);
    await shows(a, { E2_5_1: '132', E2_6_1: '430' });
  });
});

// Headless chromium keeps every tab visible and hands each its messages.
// A tab that sleeps is made here as a phone's browser makes one: hidden,
// and deaf to other tabs' messages until it is shown again.
function sleepyTab() {
  let asleep = false;
  Object.defineProperty(Document.prototype, 'visibilityState', { get: () => (asleep ? 'hidden' : 'visible') });
  Object.defineProperty(Document.prototype, 'hidden', { get: () => asleep });
  const Channel = window.BroadcastChannel;
  const awake = (listener) => function heard(event) { if (!asleep) listener.call(this, event); };
  window.BroadcastChannel = class extends Channel {
    set onmessage(listener) { super.onmessage = listener && awake(listener); }
    get onmessage() { return super.onmessage; }
    addEventListener(type, listener, options) { super.addEventListener(type, type === 'message' ? awake(listener) : listener, options); }
  };
  window.sleep = (value) => {
    asleep = value;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

describe('a tab that slept in the background while another was typed in', () => {
  const cases = [
    // It reads the stored state as it is shown again.
    { name: 'shows the newer entries once it is shown again, and its next change keeps them', wakes: true },
    // Typed in before it read them: its write is refused, and it shows them.
    { name: 'never writes its older entries over them, even typed in before it has read them', wakes: false },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await browser.newContext({ locale: 'de-DE' });
      const b = await open(context);
      const a = await context.newPage();
      await a.addInitScript(sleepyTab);
      await a.goto(`${server.origin}/`);
      await a.waitForSelector('#F_Main:not([aria-busy])');
      await b.click('#BBKorn');
      await typeInto(b, 'E4_1_1', '120');
      await saved(b);
      await shows(a, { E4_1_1: '120' });

      await a.evaluate(() => window.sleep(true));
      await typeInto(b, 'E4_1_2', '95');
      await typeInto(b, 'E4_2_1', '101');
      await saved(b);
      assert.equal(await a.inputValue('#E4_1_2'), '0', 'the sleeping tab heard nothing');
      if (c.wakes) {
        await a.evaluate(() => window.sleep(false));
        await shows(a, { E4_1_1: '120', E4_1_2: '95', E4_2_1: '101' });
        await typeInto(a, 'E4_2_2', '88');
        await saved(a);
        await shows(b, { E4_2_2: '88' });
      } else {
        await typeInto(a, 'E4_1_2', '7');
        await shows(a, { E4_1_2: '95', E4_2_1: '101' });
        await saved(a);
      }
      await b.reload();
      await b.waitForSelector('#F_Main:not([aria-busy])');
      assert.deepEqual(await values(b, ['E4_1_1', 'E4_1_2', 'E4_2_1', 'E4_2_2']), ['120', '95', '101', c.wakes ? '88' : '0']);
      await context.close();
    });
  }
});
