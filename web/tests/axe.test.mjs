// axe-core's accessibility rules on the phone, at 320 px with the
// browser's text at 200 %, and on a wide screen.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { phoneBrowser, phone, smallPhone, wide, menus, shot, openDryMatterBox } from './lib/phone.mjs';

const env = phoneBrowser();

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

describe('axe-core', () => {
  async function axe(page) {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
    return page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
  }
  const describeViolations = (violations) =>
    violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`).join('\n');

  test('no violations on the phone: every panel, the open box, the undo offer, the error message', async () => {
    const { context, page } = await env.openPage(phone, { bypassCSP: true });
    const states = [
      ['BBErnte', (p) => p.tap('#BBErnte')],
      ['BitBtn1', (p) => p.tap('#BitBtn1')],
      ['BitBtn2', (p) => p.tap('#BitBtn2')],
      ['GB_Trocken2', openDryMatterBox],
      ['BBKorn', (p) => p.tap('#BBKorn')],
      ['Rückgängig', (p) => p.tap('#BB4_Losch')],
      ['Fehler', async (p) => {
        await p.tap('#BB_Rueckgaengig');
        await p.fill('#E4_Reihenabstand', ',');
        await p.tap('#BB4_Berechnen');
      }],
    ];
    for (const [name, reach] of states) {
      await reach(page);
      await page.evaluate(() => window.scrollTo(0, 0));
      if (menus[name]) await shot(page, `web-phone-${menus[name]}`);
      const violations = await axe(page);
      assert.equal(violations.length, 0, `${name}:\n${describeViolations(violations)}`);
    }
    await context.close();
  });

  test('no violations at 320 × 568 with the browser\'s text at 200 %: every panel and the open box', async () => {
    const context = await env.browser.newContext({ ...smallPhone, locale: 'de-DE', bypassCSP: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Page.setFontSizes', { fontSizes: { standard: 32, fixed: 26 } });
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).fontSize), '32px');
    for (const [name, reach] of [['BBErnte', (p) => p.tap('#BBErnte')], ['BitBtn1', (p) => p.tap('#BitBtn1')],
      ['GB_Trocken2', openDryMatterBox], ['BBKorn', (p) => p.tap('#BBKorn')]]) {
      await reach(page);
      await page.evaluate(() => window.scrollTo(0, 0));
      const violations = await axe(page);
      assert.equal(violations.length, 0, `${name}:\n${describeViolations(violations)}`);
    }
    await context.close();
  });

  test('on a wide screen only the specified panel colours fall short of AA contrast', async () => {
    const { context, page } = await env.openPage(wide, { bypassCSP: true });
    const panelColours = ['#008000', '#808000', '#008080'];  // green, olive, teal
    for (const menu of Object.keys(menus)) {
      await page.click(`#${menu}`);
      const violations = await axe(page);
      const others = violations.filter((v) => v.id !== 'color-contrast');
      assert.equal(others.length, 0, describeViolations(others));
      for (const node of violations.flatMap((v) => v.nodes)) {
        const background = node.any[0].data.bgColor;
        assert.ok(panelColours.includes(background), `${node.target}: ${node.any[0].message}`);
      }
    }
    await context.close();
  });
});
