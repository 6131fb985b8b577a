// The wide layout against the window's own rules: every control at the
// place the layout gives it, counted from its parent's outer corner as the
// window counts; group captions stand on their groove line with the
// background behind them; a control is bold only where the window's is.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { launchChromium } from './lib/chromium.mjs';
import { startServer } from './lib/server.mjs';

describe('wide layout, 1280 × 900', () => {
  let server;
  let browser;
  let page;
  before(async () => {
    server = await startServer();
    browser = await launchChromium();
    page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.goto(`${server.origin}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  for (const menu of ['BitBtn1', 'BitBtn2', 'BBKorn']) {
    test(`${menu}: group captions are opaque in the colour behind the group`, async () => {
      await page.click(`#${menu}`);
      const captions = await page.$$eval('.group:not([hidden]) > .caption', (all) => all
        .filter((caption) => caption.offsetParent !== null)
        .map((caption) => {
          let behind = caption.parentElement.parentElement;
          while (behind && !behind.classList.contains('filled')) behind = behind.parentElement;
          return {
            text: caption.textContent,
            own: getComputedStyle(caption).backgroundColor,
            behind: behind ? getComputedStyle(behind).backgroundColor : null,
          };
        }));
      for (const { text, own, behind } of captions) assert.equal(own, behind, text);
    });
  }

  for (const menu of ['BBErnte', 'BitBtn1', 'BitBtn2', 'BBKorn']) {
    test(`${menu}: every control sits where the window puts it, counted from its parent's outer corner`, async () => {
      await page.click(`#${menu}`);
      const misplaced = await page.$$eval('#F_Main .n', (all) => {
        const origin = document.getElementById('F_Main').getBoundingClientRect();
        const px = (el, key) => parseFloat(getComputedStyle(el).getPropertyValue(`--${key}`));
        return all.filter((el) => el.offsetParent !== null).flatMap((el) => {
          let [x, y] = [0, 0];
          for (let n = el; n && n.id !== 'F_Main'; n = n.parentElement) {
            if (n.classList.contains('n')) [x, y] = [x + px(n, 'x'), y + px(n, 'y')];
          }
          const box = el.getBoundingClientRect();
          const at = [box.left - origin.left, box.top - origin.top];
          return at[0] === x && at[1] === y ? [] : [`${el.id || el.className} at ${at}, not ${x},${y}`];
        });
      });
      assert.deepEqual(misplaced, []);
    });
  }

  test('the reference legend is ticked for good, and the bitmap buttons carry their glyphs', async () => {
    assert.deepEqual(await page.$eval('#CB_Referenz', (box) => [box.checked, box.disabled]), [true, true]);
    const layout = JSON.parse(await readFile(new URL('../layout.json', import.meta.url), 'utf8'));
    const glyphs = [];
    const walk = (node) => {
      if (node.glyph && node.name !== 'BBBeenden') glyphs.push([node.name, node.glyph]);
      for (const child of node.children || []) walk(child);
    };
    walk(layout);
    assert.ok(glyphs.length >= 10);
    const shown = await page.$$eval('.button', (all) => all.filter((b) => b.querySelector('svg.glyph')).map((b) => b.id));
    assert.deepEqual(shown.sort(), glyphs.map(([name]) => name).sort());
  });

  test('a control is bold exactly where the layout says so', async () => {
    await page.click('#BitBtn2');
    await page.fill('#E3_1_1', '500');
    await page.click('#BB_Berechnung_31');  // opens the dry-matter group
    const wrong = await page.$$eval('.n', (all) => all
      .filter((el) => el.offsetParent !== null)
      .filter((el) => (getComputedStyle(el).fontWeight === '700') !== el.classList.contains('bold'))
      .map((el) => el.id || el.textContent));
    assert.deepEqual(wrong, []);
  });
});

describe('the window fits the viewport', () => {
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

  const cases = [
    // [width, height, the window's layout?, its scale]
    [1024, 768, true, 1],
    [1280, 900, true, 1],
    [1009, 768, true, 1009 / 1024],  // a 1024-px screen with a scroll bar
    [1366, 657, true, 657 / 768],  // a laptop's browser
    [999, 800, false, 1],
  ];
  for (const [width, height, wide, scale] of cases) {
    test(`${width} × ${height}: ${wide ? `the window, scaled by ${scale.toFixed(3)}, whole and without scrolling` : 'the phone layout'}`, async () => {
      const page = await browser.newPage({ viewport: { width, height } });
      await page.goto(`${server.origin}/`);
      await page.waitForSelector('#F_Main:not([aria-busy])');
      await page.click('#BitBtn1');
      const seen = await page.evaluate(() => {
        const main = document.getElementById('F_Main').getBoundingClientRect();
        const result = document.getElementById('P2_Ergebnis').getBoundingClientRect();
        return {
          absolute: getComputedStyle(document.getElementById('E2_1_1')).position === 'absolute',
          main: [main.left, main.top, main.width, main.height],
          resultBottom: result.bottom,
          scrolls: document.documentElement.scrollWidth > innerWidth || document.documentElement.scrollHeight > innerHeight,
        };
      });
      assert.equal(seen.absolute, wide);
      if (wide) {
        const [left, top, w, h] = seen.main;
        assert.ok(Math.abs(w - 1024 * scale) < 1 && Math.abs(h - 768 * scale) < 1, `${w} × ${h}`);
        assert.ok(left >= 0 && top >= 0 && left + w <= width + 0.5 && top + h <= height + 0.5, String(seen.main));
        assert.ok(seen.resultBottom <= height, 'the result is in view');
        assert.equal(seen.scrolls, false);
      }
      await page.close();
    });
  }
});
